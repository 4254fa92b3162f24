// The real walkthrough scene, headless: how long a first visit takes, what it shows, and
// the skip button of later visits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/headless/headless_game.h"
#include "frontend/game_start.h"
#include "frontend/saved_keys.h"
#include "game/game_register.h"
#include "main/shared_state.h"

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60.0f;

class RealWalkthrough : public ::testing::Test {
 protected:
  void SetUp() override {
    game::ResetSharedState();
    play.backend.SetFrameTime(kFrame);
  }
  bool InGame() { return play.engine->scene() != nullptr && play.engine->scene()->name() == "testmode"; }
  engine::HeadlessGame play{game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), 4};
};

// What one side's demonstration did, frame by frame.
struct SideTrace {
  std::vector<Vec2> alien;  // positions while the alien is shown
  bool boltWithAlien = false;
  float closest = 1e9f;     // bolt to alien, while both are shown
  bool burst = false;
  bool turret = false;
};

TEST_F(RealWalkthrough, AFirstVisitShowsAnAlienShotDownOnEachSideAndReachesTheGameWithinTenSeconds) {
  ASSERT_TRUE(play.Load("start")) << play.engine->error();
  std::vector<int> steps;
  SideTrace sides[2];
  const char* tags[2] = {"R", "L"};
  int frames = 0;
  for (; frames < static_cast<int>(20.0f / kFrame) && !InGame(); ++frames) {
    ASSERT_TRUE(play.Step(1)) << play.engine->error();
    if (InGame()) break;
    if (game::GameStart::state != 0 && (steps.empty() || steps.back() != game::GameStart::state)) {
      steps.push_back(game::GameStart::state);
    }
    for (int s = 0; s < 2; ++s) {
      SideTrace& t = sides[s];
      GameObject& alien = play.Get(std::string("alien") + tags[s]);
      GameObject& bolt = play.Get(std::string("bolt") + tags[s]);
      if (alien.activeInHierarchy()) t.alien.push_back(alien.WorldPosition().xy());
      if (alien.activeInHierarchy() && bolt.activeInHierarchy()) {
        t.boltWithAlien = true;
        t.closest = std::min(t.closest, (alien.WorldPosition().xy() - bolt.WorldPosition().xy()).Length());
      }
      t.burst = t.burst || play.Get(std::string("burst") + tags[s]).activeInHierarchy();
      t.turret = t.turret || play.Get(std::string("turret") + tags[s]).activeInHierarchy();
    }
  }
  ASSERT_TRUE(InGame());
  EXPECT_LE(static_cast<float>(frames + 1) * kFrame, 10.0f);
  // The steps came in their order, the two that change nothing included.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(play.engine->preferences().GetInt("tm_clear", 0), 1);

  const Vec2 brain{0.0f, 0.3f};
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(tags[s]);
    const SideTrace& t = sides[s];
    ASSERT_GT(t.alien.size(), 10u);
    // It comes from out of view on its side, straight at the brain, and gets close.
    EXPECT_GT((t.alien.front() - brain).Length(), 4.5f);
    EXPECT_EQ(t.alien.front().x > 0.0f, s == 0);
    for (size_t i = 1; i < t.alien.size(); ++i) {
      EXPECT_LT((t.alien[i] - brain).Length(), (t.alien[i - 1] - brain).Length());
      const Vec2 toBrain = (brain - t.alien[i - 1]).Normalized();
      const Vec2 step = (t.alien[i] - t.alien[i - 1]).Normalized();
      EXPECT_GT(toBrain.x * step.x + toBrain.y * step.y, 0.99f) << "not flying at the brain";
    }
    EXPECT_LT((t.alien.back() - brain).Length(), 3.2f);
    EXPECT_TRUE(t.turret);
    EXPECT_TRUE(t.boltWithAlien);
    EXPECT_LT(t.closest, 0.5f) << "the bolt never reaches the alien";
    EXPECT_TRUE(t.burst);
  }
  // Each shot and each burst is heard.
  std::vector<std::string> names = play.backend.recordedAudio().Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "laser.wav"), 2);
  EXPECT_EQ(std::count(names.begin(), names.end(), "explosion2.wav"), 2);
}

TEST_F(RealWalkthrough, FromTheSecondVisitTheSkipButtonIsLargeAndTakesATapNearItsEdge) {
  game::Store(play.backend.preferences(), game::SavedKeys::tmClear, 1);
  ASSERT_TRUE(play.Load("start")) << play.engine->error();
  ASSERT_TRUE(play.Step(1));
  GameObject& skip = play.Get("skipB");
  ASSERT_TRUE(skip.activeSelf());
  // About a quarter of the width and a tenth of the height of a phone's screen.
  const engine::View view = play.engine->scene()->view();
  const Vec2 size = skip.button->size;
  EXPECT_GE(size.x, 0.25f * 2.0f * view.halfWidth());
  EXPECT_GE(size.y, 0.1f * 2.0f * view.halfHeight());
  // Wholly on screen, and its picture covers what it takes.
  const Vec2 c = skip.WorldPosition().xy();
  EXPECT_LE(c.x + size.x / 2.0f, view.halfWidth());
  EXPECT_GE(c.y - size.y / 2.0f, -view.halfHeight());
  EXPECT_EQ(skip.sprite->size.x, size.x);
  EXPECT_EQ(skip.sprite->size.y, size.y);
  // A tap near its upper left corner still skips.
  const Vec2 corner{c.x - 0.45f * size.x, c.y + 0.4f * size.y};
  play.TouchWorld(3, corner);
  ASSERT_TRUE(play.Step(1));
  play.backend.TouchUp(3);
  for (int i = 0; i < static_cast<int>(1.0f / kFrame) && !InGame(); ++i) ASSERT_TRUE(play.Step(1));
  EXPECT_TRUE(InGame());
}

}  // namespace
