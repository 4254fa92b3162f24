/*
 * Checks when a scene's behaviours hear Awake, Start and Update, by comparing the shared Journal
 * of "name:Event" entries with the expected order. Both tests load the same scene, then step
 * frames and clear the journal between stages, so that each comparison sees only what happened
 * since the last clear.
 */
#include <gtest/gtest.h>

#include "tests/engine/test_classes.h"

namespace enginetest {
namespace {

using engine::GameObject;

TEST(Lifecycle, CreationStepsBeforeStartsThenUpdatesInSceneOrder) {
  auto game = MakeGame();
  ASSERT_TRUE(game.Load("lifecycle")) << game.engine->error();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a:Awake", "b:Awake"}));
  Journal().clear();
  ASSERT_TRUE(game.Step(2));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a:Start", "b:Start", "a:Update", "b:Update", "a:Update", "b:Update"}));
}

TEST(Lifecycle, ChildUnderHiddenParentIsInactiveUntilParentShows) {
  auto game = MakeGame();
  ASSERT_TRUE(game.Load("lifecycle")) << game.engine->error();
  GameObject& child = game.Get("hiddenChild");
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  game.Step(1);
  Journal().clear();
  game.Get("b").GetBehaviour<Probe>()->Show();  // shows "parent"
  EXPECT_TRUE(child.activeInHierarchy());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"child:Awake"}));
  Journal().clear();
  game.Step(1);
  // Start runs once, in the first frame the object is active, before any update.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"child:Start", "a:Update", "child:Update", "b:Update"}));
  Journal().clear();
  game.Get("b").GetBehaviour<Probe>()->Hide();
  game.Step(1);
  game.Get("b").GetBehaviour<Probe>()->Show();
  game.Step(1);
  // The child had its Start in the earlier frame, so hiding and showing it must not add another.
  // The count looks at that entry alone and leaves the others unchecked.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "child:Start"), 0);
}

}  // namespace
}  // namespace enginetest
