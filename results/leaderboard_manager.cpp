/*
 * Passes sign-in, score and achievement calls to the engine's game-services client. Awake
 * activates the client and then signs in; the two show methods sign in again before opening their
 * screen, whatever the sign-in's outcome. Only an achievement report carries a handler with an
 * effect: it raises the shared brain power and stores it.
 */
#include "results/leaderboard_manager.h"

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "frontend/saved_keys.h"
#include "frontend/test_manager_values.h"
#include "results/game_services_ids.h"

namespace game {

namespace {

using Completion = engine::GameServices::Completion;

// Sign-in and score outcomes are ignored; one handler each serves every call.
const Completion& SignInHandler() {
  static const Completion handler = [](bool) {};
  return handler;
}

const Completion& ScoreHandler() {
  static const Completion handler = [](bool) {};
  return handler;
}

// What a confirmed report of one achievement earns.
struct AchievementReport {
  int achievementNo;
  // Kept as a plain pointer, so the engine must still exist when the confirmation arrives.
  engine::Engine* engine;
  std::function<void()> confirmed;

  // A failed report changes nothing. On success the shared value is raised first, say from 0.25 to
  // 0.26, and the raised value is what gets stored.
  void operator()(bool success) const {
    if (!success) return;
    TestManagerValues::brainpower = TestManagerValues::brainpower + 0.01f;
    engine::Preferences& prefs = engine->preferences();
    Store(prefs, SavedKeys::brp2, TestManagerValues::brainpower);
    Store(prefs, SavedKeys::Achievement(achievementNo), 1);
    // Calling an empty std::function throws, and the default argument is empty.
    if (confirmed) confirmed();
  }
};

}  // namespace

void LeaderboardManager::Awake() {
  engine().gameServices().Activate();
  AuthenticateToGameCenter(engine());
}

void LeaderboardManager::AuthenticateToGameCenter(engine::Engine& engine) {
  engine.gameServices().Authenticate(SignInHandler());
}

void LeaderboardManager::ShowAchievement() {
  AuthenticateToGameCenter(engine());
  engine().gameServices().ShowAchievements();
}

void LeaderboardManager::ShowLeaderboard() {
  AuthenticateToGameCenter(engine());
  engine().gameServices().ShowLeaderboard();
}

void LeaderboardManager::ReportScore(engine::Engine& engine, int64_t score, const std::string& leaderboardId) {
  engine.gameServices().ReportScore(score, leaderboardId, ScoreHandler());
}

void LeaderboardManager::ReportAchievement(engine::Engine& engine, int n, std::function<void()> confirmed) {
  // Keeps the empty id that AchievementId gives for other numbers from reaching the client.
  if (n < 1 || n > 5) return;
  engine.gameServices().ReportProgress(AchievementId(n), 100.0, AchievementReport{n, &engine, std::move(confirmed)});
}

void LeaderboardManager::Register(engine::ClassRegistry& registry) {
  registry.Add<LeaderboardManager>("LeaderboardManager")
      .Op("ShowAchievement", &LeaderboardManager::ShowAchievement)
      .Op("ShowLeaderboard", &LeaderboardManager::ShowLeaderboard);
}

}  // namespace game
