#include "sim/sim_run.h"

#include <cmath>
#include <memory>

#include "engine/headless/headless_game.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"

namespace sim {

namespace {

using engine::GameObject;
using engine::Vec2;

// Pooled objects of one tag, watched for showing up from one frame to the next.
struct Watched {
  GameObject* object;
  bool wasActive = false;
  Vec2 last{};
};

class Watch {
 public:
  explicit Watch(std::string tag) : tag_(std::move(tag)) {}
  // The pool may grow during a run: pick up new copies.
  void Refresh(const engine::Scene& scene) {
    const auto& all = scene.objects();
    for (size_t i = scanned_; i < all.size(); ++i) {
      if (all[i]->tag() == tag_) items_.push_back({all[i]});
    }
    scanned_ = all.size();
  }
  std::vector<Watched>& items() { return items_; }

 private:
  std::string tag_;
  size_t scanned_ = 0;
  std::vector<Watched> items_;
};

int SideOf(float x) { return x > 0.0f ? 1 : x < 0.0f ? -1 : 0; }

bool StepFrame(engine::HeadlessGame& game, RunResult& r) {
  bool ok = game.Step(1);
  ++r.frames;
  return ok;
}

// Into the mode through its button, as a finger would; false (with the reason in the
// result) when no run starts.
bool EnterMode(engine::HeadlessGame& game, const RunSetup& setup, RunResult& r) {
  StepFrame(game, r);
  GameObject* button = game.Find(setup.brainTest ? "testButton" : "gameButton");
  if (button == nullptr) {
    r.error = "the game scene has no mode button";
    return false;
  }
  const int tapId = 5;
  game.TouchWorld(tapId, button->WorldPosition().xy());
  StepFrame(game, r);
  game.backend.TouchUp(tapId);
  StepFrame(game, r);
  if (game::TestManager::state != 1) {
    r.error = "the mode button did not start a run";
    return false;
  }
  return true;
}

// The aliens on screen, as the bot sees them before the frame.
BotView Look(const engine::Scene& scene, Watch& aliens, float botTime) {
  BotView view;
  view.time = botTime;
  aliens.Refresh(scene);
  for (Watched& w : aliens.items()) {
    if (scene.IsSeenByCamera(*w.object)) view.aliens.push_back(w.object->WorldPosition().xy());
  }
  return view;
}

// Puts the bot's fingers down, moves or lifts them, as its hands say.
void PlaceFingers(engine::HeadlessGame& game, const BotHands& hands, bool fingerDown[2]) {
  const std::optional<Vec2>* wanted[2] = {&hands.left, &hands.right};
  for (int f = 0; f < 2; ++f) {
    if (wanted[f]->has_value()) {
      Vec2 pixel = game.ToScreen(**wanted[f]);
      if (fingerDown[f]) {
        game.backend.TouchMove(f, pixel);
      } else {
        game.backend.TouchDown(f, pixel);
      }
      fingerDown[f] = true;
    } else if (fingerDown[f]) {
      game.backend.TouchUp(f);
      fingerDown[f] = false;
    }
  }
}

void CountSpawns(Watch& aliens, float t, int phase, RunResult& r) {
  for (Watched& w : aliens.items()) {
    bool active = w.object->activeInHierarchy();
    Vec2 p = active ? w.object->WorldPosition().xy() : w.last;
    // A fresh alien, or one hidden and sent out again within the frame (it jumps out).
    bool spawned = active && (!w.wasActive || std::fabs(p.x) > std::fabs(w.last.x) + 1.0f);
    if (spawned) {
      int side = SideOf(p.x);
      (side < 0 ? r.spawnedLeft : r.spawnedRight) += 1;
      r.events.push_back({t, phase, RunEvent::Kind::Spawn, side});
    }
    w.wasActive = active;
    w.last = p;
  }
}

// Effects that showed up this frame, counted by side while the run is played.
void CountShown(Watch& watch, RunEvent::Kind kind, int& left, int& right, bool playing, float t, int phase,
                RunResult& r) {
  for (Watched& w : watch.items()) {
    bool active = w.object->activeInHierarchy();
    if (active && !w.wasActive && playing) {
      int side = SideOf(w.object->WorldPosition().x);
      if (side < 0) ++left;
      if (side > 0) ++right;
      r.events.push_back({t, phase, kind, side});
    }
    w.wasActive = active;
  }
}

// Frames until the shield is gone or the time is up; false when the engine stopped.
bool PlayUntilOver(engine::HeadlessGame& game, Bot& bot, const RunSetup& setup, RunResult& r) {
  engine::Scene& scene = *game.engine->scene();
  Watch aliens("alien"), hits("FX"), shots("pfx");
  const int playState = setup.brainTest ? 3 : 2;
  bool playing = false;
  bool fingerDown[2] = {false, false};
  float botTime = 0.0f;
  const uint64_t limit = static_cast<uint64_t>(setup.maxSeconds / SimRun::kFrameTime) + 2000;

  for (uint64_t n = 0; n < limit; ++n) {
    // The bot looks and puts its fingers down before the frame, as a player would.
    const BotView view = Look(scene, aliens, botTime);
    BotHands hands;
    if (playing) bot.Act(view, hands);
    PlaceFingers(game, hands, fingerDown);
    if (!StepFrame(game, r)) {
      r.error = game.engine->error().empty() ? "the engine stopped" : game.engine->error();
      return false;
    }
    botTime += SimRun::kFrameTime;
    const int state = game::TestManager::state;
    if (state == playState) playing = true;

    // What came and went on screen this frame.
    const float t = game::TestManager::ti;
    const int phase = SimRun::PhaseAt(t);
    aliens.Refresh(scene);
    hits.Refresh(scene);
    shots.Refresh(scene);
    CountSpawns(aliens, t, phase, r);
    CountShown(hits, RunEvent::Kind::Shock, r.shocksLeft, r.shocksRight, playing, t, phase, r);
    CountShown(shots, RunEvent::Kind::Shot, r.shotLeft, r.shotRight, playing, t, phase, r);

    if (playing && state != playState) break;  // the shield is gone
    if (playing && t > setup.maxSeconds) {
      r.timedOut = true;
      break;
    }
  }
  return true;
}

}  // namespace

int SimRun::PhaseAt(float t) {
  // Cycles start again after each 100 s; the boundaries belong to the lower phase.
  float into = t - 100.0f * std::floor(t / 100.0f);
  if (into == 0.0f && t > 0.0f) into = 100.0f;
  if (into <= 10.0f) return 1;
  if (into <= 20.0f) return 2;
  if (into <= 40.0f) return 3;
  if (into <= 60.0f) return 4;
  if (into <= 80.0f) return 5;
  return 6;
}

RunResult SimRun::Play(const RunSetup& setup) {
  using game::TestManager;
  RunResult r;
  r.setup = setup;
  std::unique_ptr<Bot> bot = Bot::Make(setup.bot, setup.settings, setup.seed);
  if (!bot) {
    r.error = "no bot named '" + setup.bot + "'";
    return r;
  }
  game::ResetSharedState();
  engine::HeadlessGame game(game::RegisterGameClasses, setup.assetRoots, setup.seed);
  game.backend.SetFrameTime(kFrameTime);
  if (!game.Load("testmode")) {
    r.error = game.engine->error();
    return r;
  }
  if (!EnterMode(game, setup, r) || !PlayUntilOver(game, *bot, setup, r)) return r;
  r.survival = TestManager::ti;
  if (setup.brainTest && !r.timedOut) {
    r.brainLeft = TestManager::lBrainFd;
    r.brainRight = TestManager::rBrainFd;
  }
  return r;
}

}  // namespace sim
