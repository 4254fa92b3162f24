/*
 * Checks which clips the sound player plays, at what volume, and which player instance serves the
 * callers. Each test opens a scene in a headless game, triggers sounds through SEmanager::instance
 * or game::PlaySound, and reads the playbacks the backend recorded. The shared instance is set
 * when a scene is created, but a sound is heard only after the first stepped frame.
 */
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

using game::SEmanager;

class Sounds : public GameTest {};

TEST_F(Sounds, EachOperationPlaysItsClipOnceAtItsVolume) {
  struct Case {
    const char* op;
    const char* file;
    float volume;
  };
  const Case cases[] = {
      {"PlayButtonSE", "button.wav", 1.0f},        {"PlayExplosion1SE", "ex1.wav", 1.0f},
      {"PlayExplosion2SE", "ex2.wav", 1.0f},       {"PlayLaserSE", "laser.wav", 1.0f},
      {"PlayShockWaveSE", "sw.wav", 1.0f},         {"PlayScoreCountSE", "score.wav", 1.0f},
      {"PlayScoreLowScoreSE", "lscore.wav", 1.0f}, {"PlayScoreHighScoreSE", "hscore.wav", 1.5f},
  };
  auto play = OpenGameScene(/*aliens=*/false);
  ASSERT_NE(SEmanager::instance, nullptr);
  SEmanager& player = *SEmanager::instance;
  for (const Case& c : cases) {
    // Called by name with a dummy 0, since these operations take no integer.
    player.classInfo().FindOperation(c.op)->call(player, 0);
    // Stops the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(play->backend.recordedAudio().played.empty()) << c.op;
    EXPECT_EQ(play->backend.recordedAudio().Names().back(), c.file) << c.op;
    EXPECT_EQ(play->backend.recordedAudio().played.back().volume, c.volume) << c.op;
  }
  EXPECT_EQ(play->backend.recordedAudio().played.size(), 8u);
  // Two requests in one frame: two overlapping playbacks.
  player.PlayLaserSE();
  player.PlayLaserSE();
  // One playback from the table plus the two just requested.
  EXPECT_EQ(CountNamed(*play, "laser.wav"), 3);
}

TEST_F(Sounds, NothingPlaysBeforeThePlayersStartStep) {
  auto play = MakeGame();
  ASSERT_TRUE(play->Load("testmode"));
  ASSERT_NE(SEmanager::instance, nullptr);  // set at creation
  SEmanager::instance->PlayLaserSE();
  EXPECT_TRUE(play->backend.recordedAudio().played.empty());
  play->Step(1);
  SEmanager::instance->PlayLaserSE();
  EXPECT_EQ(play->backend.recordedAudio().played.size(), 1u);
}

TEST_F(Sounds, TheFirstPlayerServesUntilItsSceneIsUnloadedThenTheNextScenesPlayerTakesOver) {
  auto play = MakeGame();
  ASSERT_TRUE(play->Load("twoplayers")) << play->engine->error();
  play->Step(1);
  ASSERT_EQ(SEmanager::instance, play->Get("first").GetBehaviour<SEmanager>());
  game::PlaySound(&SEmanager::PlayLaserSE);
  game::PlaySound(&SEmanager::PlayScoreHighScoreSE);
  EXPECT_EQ(play->backend.recordedAudio().Names(), (std::vector<std::string>{"laser.wav", "hscore.wav"}));
  // The scale multiplies the source's own volume.
  EXPECT_EQ(play->backend.recordedAudio().played[0].volume, 0.5f);
  // The source's own volume is 0.5 here, so the high score clip's scale of 1.5 gives 0.75.
  EXPECT_EQ(play->backend.recordedAudio().played[1].volume, 0.75f);

  ASSERT_TRUE(play->Load("testmode"));
  play->Step(1);
  EXPECT_EQ(SEmanager::instance, play->Get("sound").GetBehaviour<SEmanager>());
  game::PlaySound(&SEmanager::PlayLaserSE);
  EXPECT_EQ(play->backend.recordedAudio().played.back().volume, 1.0f);

  // A scene without a player: nobody plays, callers go on.
  ASSERT_TRUE(play->Load("pool"));
  play->Step(1);
  EXPECT_EQ(SEmanager::instance, nullptr);
  const size_t before = play->backend.recordedAudio().played.size();
  // With the instance null the call must return without a playback, so the count taken just before
  // may not move.
  game::PlaySound(&SEmanager::PlayLaserSE);
  EXPECT_EQ(play->backend.recordedAudio().played.size(), before);
}

}  // namespace
}  // namespace gametest
