/*
 * Plays the opening scenes in a headless game: the logo "quillmoth", the carry-over "ztoa", the
 * walkthrough "start" and the game scene "testmode". The preference ztset decides the path:
 * without it the logo leads to ztoa, which turns the old store's brp and tops into brp2 and tops2
 * and then sets ztset; with it the logo leads straight to start. BootAcrossLaunches keeps the
 * preferences in a file, so several games in one test act as successive launches.
 */
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontend/build_settings.h"
#include "frontend/saved_keys.h"
#include "main/test_manager.h"
#include "tests/frontend/frontend_fixture.h"

namespace frontendtest {
namespace {

using game::Load;
using game::SavedKeys;

class Boot : public FrontendTest {
 protected:
  // The legacy fake decodes only with the key the earlier version used.
  static void ExpectBuildKey(engine::HeadlessGame& play) {
    play.backend.fakeLegacy().expectedPassword = game::LegacyStorePassword();
    play.backend.fakeLegacy().expectedSalt = game::LegacyStoreSalt();
  }
};

// Frames of 0.5 s are exact in binary, so frame 10 ends at exactly 5 s and frame 20 at exactly 10
// s. Both limits have to be passed, not just reached: a held finger loads on frame 11 (5.5 s), and
// with no touch the scene changes on frame 21 (10.5 s).
TEST_F(Boot, LogoShowsFiveSecondsThenATouchOrTenSecondsLoadsTheNextScene) {
  struct Finger {
    int frame;  // applied before this frame; frame f ends at f * 0.5 s
    int id;
    bool down;
  };
  struct Case {
    const char* name;
    std::optional<int> ztset;
    std::vector<Finger> fingers;
    int loadFrame;
    const char* next;
  };
  const Case cases[] = {
      {"no touch: first frame past 10 s", std::nullopt, {}, 21, "ztoa"},
      {"no touch, already carried over", 1, {}, 21, "start"},
      {"touch at 3 s lifted before 5 s has no effect", std::nullopt, {{6, 1, true}, {8, 1, false}}, 21, "ztoa"},
      {"touch held past 5 s loads on the first frame past 5 s", 1, {{6, 1, true}}, 11, "start"},
      {"two fingers after 5 s load like one", std::nullopt, {{14, 1, true}, {14, 2, true}}, 14, "ztoa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not once per case, so each case clears the shared values itself.
    game::ResetSharedState();
    auto play = MakeGame();
    if (c.ztset) game::Store(play->backend.preferences(), SavedKeys::ztset, *c.ztset);
    play->backend.SetFrameTime(0.5f);
    ASSERT_TRUE(play->Load("quillmoth")) << play->engine->error();
    int loaded = 0;
    // 25 leaves room after the latest expected frame, 21. If the scene never changes, loaded stays
    // 0 and the comparison below fails.
    for (int frame = 1; frame <= 25 && loaded == 0; ++frame) {
      // Touches go in before the step, so the frame they are listed for already sees them.
      for (const Finger& f : c.fingers) {
        if (f.frame != frame) continue;
        if (f.down) {
          play->TouchWorld(f.id, {0.0f, 0.0f});
        } else {
          play->backend.TouchUp(f.id);
        }
      }
      ASSERT_TRUE(play->Step(1));
      if (SceneName(*play) != "quillmoth") {
        loaded = frame;
        break;
      }
      // At exactly 5 s the logo still shows.
      EXPECT_EQ(play->Get("logo").activeSelf(), frame <= 10) << "frame " << frame;
    }
    EXPECT_EQ(loaded, c.loadFrame);
    EXPECT_EQ(SceneName(*play), c.next);
    // Behind the logo the scenes after it were built: the one opened took its own, the
    // later ones wait for their turn.
    const engine::ScenePreparer& ahead = play->engine->preparer();
    EXPECT_FALSE(ahead.waiting());
    EXPECT_FALSE(ahead.ready(c.next));
    // Opening ztoa leaves start prepared for later; opening start has used it up.
    EXPECT_EQ(ahead.ready("start"), std::string(c.next) == "ztoa");
    EXPECT_TRUE(ahead.ready("testmode"));
  }
}

// Loading ztoa directly passes by the logo's look at ztset, so the carry-over runs even over
// stored values. With an empty old store, 0.3 and 99 become 0, which is why the mark has to keep
// it from running twice.
TEST_F(Boot, CarryOverMovesTheLegacyValuesAndMarksItselfDone) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> legacy;
    std::optional<float> brp2Before;
    std::optional<float> tops2Before;
    float brp2;
    float tops2;
  };
  const Case cases[] = {
      {"fresh install without legacy data", {}, std::nullopt, std::nullopt, 0.0f, 0.0f},
      {"legacy brain power and best", {{"brp", "0.05"}, {"tops", "42.5"}}, std::nullopt, std::nullopt, 0.05f, 42.5f},
      {"absent key and unreadable number read as 0", {{"tops", "forty"}}, std::nullopt, std::nullopt, 0.0f, 0.0f},
      {"stored values are replaced", {{"brp", "0.07"}, {"tops", "12"}}, 0.3f, 99.0f, 0.07f, 12.0f},
      {"stored values are replaced by 0 without legacy data", {}, 0.3f, 99.0f, 0.0f, 0.0f},
      {"non-finite numbers are unreadable", {{"brp", "nan"}, {"tops", "inf"}}, std::nullopt, std::nullopt, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto play = MakeGame();
    ExpectBuildKey(*play);
    play->backend.fakeLegacy().texts = c.legacy;
    engine::Preferences& prefs = play->backend.preferences();
    if (c.brp2Before) game::Store(prefs, SavedKeys::brp2, *c.brp2Before);
    if (c.tops2Before) game::Store(prefs, SavedKeys::tops2, *c.tops2Before);
    ASSERT_TRUE(play->Load("ztoa")) << play->engine->error();
    EXPECT_EQ(RunUntilScene(*play, "start", 60), (std::vector<std::string>{"ztoa", "start"}));
    EXPECT_EQ(play->backend.fakeLegacy().initialiseCalls, 1);
    // Shows that a wanted 0 was really written, which the value alone might not tell from a
    // missing key.
    EXPECT_TRUE(prefs.HasKey("brp2"));
    EXPECT_TRUE(prefs.HasKey("tops2"));
    EXPECT_EQ(Load(prefs, SavedKeys::brp2), c.brp2);
    EXPECT_EQ(Load(prefs, SavedKeys::tops2), c.tops2);
    EXPECT_EQ(Load(prefs, SavedKeys::ztset), 1);
  }
}

// Preferences in a file, so a second HeadlessGame is the next launch of the same device.
class BootAcrossLaunches : public Boot {
 protected:
  // The test's name keeps the folders of different tests apart. Removing the folder first clears
  // what a run that stopped before TearDown left behind, so a test never starts with stored
  // preferences.
  void SetUp() override {
    Boot::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("tolvarin-boot-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Each launch is a new game with a new fake old store, but on the same preference file. The old
  // values are offered every time, so whether they are taken depends on what the file already
  // holds.
  std::unique_ptr<engine::HeadlessGame> Launch() {
    auto play = MakeGame();
    play->backend.UsePreferenceFile((dir_ / "prefs").string());
    ExpectBuildKey(*play);
    play->backend.fakeLegacy().texts = {{"brp", "0.05"}, {"tops", "42.5"}};
    return play;
  }

  // The next launch runs the carry-over through and the old values are the game's.
  void ExpectTheNextLaunchCarriesOver() {
    auto next = Launch();
    // A failed ASSERT leaves only this helper, not the test that called it, so the tests call it
    // last.
    ASSERT_TRUE(next->Load("quillmoth"));
    EXPECT_EQ(RunUntilScene(*next, "start", 1000), (std::vector<std::string>{"quillmoth", "ztoa", "start"}));
    const engine::Preferences& prefs = next->backend.preferences();
    EXPECT_EQ(Load(prefs, SavedKeys::ztset), 1);
    EXPECT_EQ(Load(prefs, SavedKeys::brp2), 0.05f);
    EXPECT_EQ(Load(prefs, SavedKeys::tops2), 42.5f);
  }

  std::filesystem::path dir_;
};

TEST_F(BootAcrossLaunches, FirstLaunchCarriesOverOnceAndTheGameSeesTheOldBest) {
  {
    // The inner scope destroys the first game before the second one opens the same file.
    auto play = Launch();
    ASSERT_TRUE(play->Load("quillmoth"));
    EXPECT_EQ(RunUntilScene(*play, "start", 1000), (std::vector<std::string>{"quillmoth", "ztoa", "start"}));
    // The walkthrough runs out and opens the game scene, which starts from the carried values.
    EXPECT_EQ(RunUntilScene(*play, "testmode", 1000), (std::vector<std::string>{"start", "testmode"}));
    // Gives the newly opened scene a frame before the static values are read.
    play->Step(1);
    EXPECT_EQ(game::TestManager::topscore, 42.5f);
    EXPECT_EQ(game::TestManager::brainpower, 0.05f);
  }
  // Static values outlive a game object; clearing them makes the second launch depend on the file
  // alone, as a new process would.
  game::ResetSharedState();
  auto again = Launch();
  again->backend.fakeLegacy().texts = {{"brp", "0.9"}, {"tops", "999"}};  // must not be read again
  ASSERT_TRUE(again->Load("quillmoth"));
  EXPECT_EQ(RunUntilScene(*again, "start", 1000), (std::vector<std::string>{"quillmoth", "start"}));
  EXPECT_EQ(again->backend.fakeLegacy().reads, 0);
  EXPECT_EQ(Load(again->backend.preferences(), SavedKeys::tops2), 42.5f);
}

// The mark has to be written in a later frame than the two values. Were it written first, a launch
// ended in between would leave ztset set, the next one would skip ztoa, and the old values would
// be lost.
TEST_F(BootAcrossLaunches, ALaunchEndedDuringTheCarryOverRunsItAgainNextTime) {
  {
    auto play = Launch();
    ASSERT_TRUE(play->Load("ztoa"));
    // Stops on the first frame that has brp2; tops2 must be there by then as well.
    for (int i = 0; i < 60 && !play->backend.preferences().HasKey("brp2"); ++i) play->Step(1);
    // Both values are written, the mark not yet: the application ends here.
    ASSERT_TRUE(play->backend.preferences().HasKey("tops2"));
    EXPECT_FALSE(play->backend.preferences().HasKey("ztset"));
    EXPECT_EQ(SceneName(*play), "ztoa");
  }
  ExpectTheNextLaunchCarriesOver();
}

TEST_F(BootAcrossLaunches, AnOldStoreThatCannotBeReadYetIsCarriedOverAtALaterLaunch) {
  {
    auto play = Launch();
    // Set on this game's fake only, so the next launch finds a readable store.
    play->backend.fakeLegacy().unavailable = true;  // as without the crypto library
    ASSERT_TRUE(play->Load("quillmoth"));
    EXPECT_EQ(RunUntilScene(*play, "start", 1000), (std::vector<std::string>{"quillmoth", "ztoa", "start"}));
    const engine::Preferences& prefs = play->backend.preferences();
    // An unreadable store differs from an empty one: no zeros are written and no mark is set, yet
    // the game still goes on to start. The missing mark sends the next launch through ztoa again.
    EXPECT_FALSE(prefs.HasKey("brp2"));
    EXPECT_FALSE(prefs.HasKey("tops2"));
    EXPECT_FALSE(prefs.HasKey("ztset"));
  }
  game::ResetSharedState();
  ExpectTheNextLaunchCarriesOver();
}

}  // namespace
}  // namespace frontendtest
