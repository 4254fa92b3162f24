#include <map>
#include <set>
#include <string>
#include <vector>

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
  auto play = MakeGame(/*seed=*/7);
  std::map<std::string, int> seen;
  const int openings = 500;
  for (int i = 0; i < openings; ++i) {
    ASSERT_TRUE(play->Load("promo"));
    play->Step(1);
    const auto& ui = *play->Get("ui").GetBehaviour<game::SetUI>();
    const std::string& image = play->Get("linkB").sprite->image;
    EXPECT_EQ(image, ui.linkSprite.path);
    if (image == ui.promo1.path) ++seen["promo1"];
    else if (image == ui.promo2.path) ++seen["promo2"];
    else if (image == ui.promo3.path) ++seen["promo3"];
    else if (image == ui.promo4.path) ++seen["promo4"];
    else if (image == ui.promo5.path) ++seen["promo5"];
    else if (image == ui.promo6.path) ++seen["promo6"];
    else ++seen["other"];
  }
  EXPECT_EQ(seen["promo1"] + seen["promo2"] + seen["promo5"], openings);
  // 300, 100 and 100 expected; the bounds are more than four standard deviations wide.
  EXPECT_GT(seen["promo1"], 250);
  EXPECT_LT(seen["promo1"], 350);
  for (const char* rare : {"promo2", "promo5"}) {
    EXPECT_GT(seen[rare], 60) << rare;
    EXPECT_LT(seen[rare], 140) << rare;
  }
}

}  // namespace
}  // namespace frontendtest
