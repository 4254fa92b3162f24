#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/test_classes.h"

namespace enginetest {
namespace {

long Count(const std::string& entry) { return std::count(Journal().begin(), Journal().end(), entry); }

TEST(ClipAutoplay, PlaysWhenShownAtLoadAndOnEveryLaterShowing) {
  auto game = MakeGame();
  ASSERT_TRUE(game.Load("autoplay")) << game.engine->error();
  game.Step(5);
  // Only the autoplay clip runs by itself; the plain one waits for Play.
  EXPECT_EQ(Count("shown:Ping"), 1);
  EXPECT_EQ(Count("shown:Mark1"), 0);
  EXPECT_EQ(Count("panel:Ping"), 0);

  engine::GameObject& holder = game.Get("holder");
  for (int showing = 1; showing <= 2; ++showing) {
    holder.SetActive(true);  // the child below becomes active with its parent
    game.Step(5);
    EXPECT_EQ(Count("panel:Ping"), showing);
    holder.SetActive(false);
    game.Step(1);
  }
}

TEST(ClipAutoplay, NonBooleanValueIsALoadErrorNamingTheKey) {
  auto game = MakeGame();
  EXPECT_FALSE(game.Load("bad_autoplay"));
  EXPECT_NE(game.engine->error().find("bad_autoplay.json"), std::string::npos) << game.engine->error();
  EXPECT_NE(game.engine->error().find("autoplay"), std::string::npos) << game.engine->error();
}

}  // namespace
}  // namespace enginetest
