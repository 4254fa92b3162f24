/*
 * Plays the promo scene on the headless game and checks what its SetUI behaviour opens and shows.
 * Opened links are read from the recording platform's list, the picture from the button's sprite.
 * The picture test predicts each random choice with a generator of its own, so it relies on each
 * opening of the scene drawing exactly one number.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/random.h"
#include "frontend/build_settings.h"
#include "frontend/set_ui.h"
#include "tests/frontend/frontend_fixture.h"

namespace frontendtest {
namespace {

class Promo : public FrontendTest {};

TEST_F(Promo, LinkOpensTheStorePageOfItsNumberAndNothingForOthers) {
  auto play = MakeGame();
  ASSERT_TRUE(play->Load("promo")) << play->engine->error();
  play->Step(1);
  auto& ui = *play->Get("ui").GetBehaviour<game::SetUI>();
  std::vector<std::string>& links = play->backend.recordedPlatform().links;
  std::set<std::string> distinct;
  for (int n : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 100}) {
    SCOPED_TRACE(n);
    // The reference is to the backend's live list, so emptying it here makes a size of 1 mean one
    // link from this call.
    links.clear();
    ui.Link(n);
    if (n >= 1 && n <= 6) {
      ASSERT_EQ(links.size(), 1u);
      EXPECT_EQ(links[0], game::PromoLink(n));
      EXPECT_FALSE(links[0].empty());
      distinct.insert(links[0]);
    } else {
      EXPECT_TRUE(links.empty());
    }
  }
  EXPECT_EQ(distinct.size(), 6u);

  // The button passes its own number (6), whatever picture it shows.
  links.clear();
  Press(*play, play->Get("linkB").WorldPosition().xy());
  EXPECT_EQ(links, (std::vector<std::string>{game::PromoLink(6)}));
}

TEST_F(Promo, ButtonShowsPromotionOneThreeTimesInFiveAndTwoAndFiveOnceEach) {
  // The draw r in 1..5 decides: 2 and 5 show their own promotion, 1, 3 and 4 show the
  // first; 3, 4 and 6 never show. A second generator with the game's seed tells r.
  const std::map<int, std::string> pictureOf = {
      {1, "promo1.svg"}, {2, "promo2.svg"}, {3, "promo1.svg"}, {4, "promo1.svg"}, {5, "promo5.svg"}};
  const uint64_t seed = 7;
  auto play = MakeGame(seed);
  // Both generators are seeded once, outside the loop, so an extra draw in one opening would shift
  // the comparisons after it.
  engine::Random mirror(seed);
  std::map<int, int> draws;
  std::map<std::string, int> seen;
  const int openings = 500;
  for (int i = 0; i < openings; ++i) {
    ASSERT_TRUE(play->Load("promo"));
    play->Step(1);
    // The upper bound is exclusive: this gives 1 to 5, the keys of pictureOf.
    const int r = mirror.Range(1, 6);
    ++draws[r];
    const std::string& image = play->Get("linkB").sprite->image;
    EXPECT_EQ(image, play->Get("ui").GetBehaviour<game::SetUI>()->linkSprite.path);
    const std::string file = image.substr(image.rfind('/') + 1);
    ++seen[file];
    EXPECT_EQ(file, pictureOf.at(r)) << "r = " << r;
  }
  for (int r = 1; r <= 5; ++r) EXPECT_GT(draws[r], 0) << r;
  EXPECT_EQ(seen["promo1.svg"] + seen["promo2.svg"] + seen["promo5.svg"], openings);
  // Of 500 openings about 300 should show the first picture and 100 each of the others; asking for
  // more than double leaves room for an uneven run.
  EXPECT_GT(seen["promo1.svg"], 2 * seen["promo2.svg"]);
  EXPECT_GT(seen["promo1.svg"], 2 * seen["promo5.svg"]);
}

}  // namespace
}  // namespace frontendtest
