// The game scene's menu, headless: the promotion button and the menu's idle motion.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/headless/headless_game.h"
#include "frontend/build_settings.h"
#include "game/game_register.h"
#include "main/shared_state.h"

namespace {

// Loads the game scene headless under forty seeds, reads from the button's picture which game it
// advertises, taps it and compares the recorded link with that game's page. The counts gathered
// over the seeds then show which pictures came up.
class RealSceneMenu : public ::testing::Test {
 protected:
  void SetUp() override { game::ResetSharedState(); }
  // Press and release go in separate steps, so the engine runs a frame with the finger down.
  static void Tap(engine::HeadlessGame& play, const std::string& name) {
    play.TouchWorld(7, play.Get(name).WorldPosition().xy());
    ASSERT_TRUE(play.Step(1)) << play.engine->error();
    play.backend.TouchUp(7);
    ASSERT_TRUE(play.Step(1)) << play.engine->error();
  }
};

TEST_F(RealSceneMenu, ThePromotionButtonOpensThePageOfTheGameItShows) {
  std::map<int, int> shown;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    engine::HeadlessGame play{game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), seed};
    ASSERT_TRUE(play.Load("testmode")) << play.engine->error();
    ASSERT_TRUE(play.Step(1));
    const std::string& image = play.Get("promoButton").sprite->image;
    const size_t at = image.rfind("promo_");
    ASSERT_NE(at, std::string::npos) << image;
    // "promo_" has six characters, so the digits start at at + 6, and stoi stops at the first
    // non-digit: "promo_5.png" would give 5.
    const int number = std::stoi(image.substr(at + 6));
    ++shown[number];
    Tap(play, "promoButton");
    EXPECT_EQ(play.backend.recordedPlatform().links, (std::vector<std::string>{game::PromoLink(number)}));
  }
  // All three pictures that can show came up, and each opened its own page.
  EXPECT_EQ(shown.size(), 3u);
  // Indexing a map adds missing keys with a zero count, so the size check has to come before these
  // two lines.
  EXPECT_GT(shown[2], 0);
  EXPECT_GT(shown[5], 0);
}

}  // namespace
