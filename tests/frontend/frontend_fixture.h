#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/headless/headless_game.h"
#include "game/game_register.h"
#include "main/shared_state.h"

namespace frontendtest {

// Every test starts from the values the program starts with, on the small scenes of
// tests/frontend/fixtures.
class FrontendTest : public ::testing::Test {
 protected:
  void SetUp() override { game::ResetSharedState(); }

  static std::unique_ptr<engine::HeadlessGame> MakeGame(uint64_t seed = 1) {
    return std::make_unique<engine::HeadlessGame>(game::RegisterGameClasses,
                                                  std::vector<std::string>{TOLVARIN_FRONTEND_FIXTURES}, seed);
  }

  static std::string SceneName(engine::HeadlessGame& play) {
    return play.engine->scene() != nullptr ? play.engine->scene()->name() : "";
  }

  // Steps until the scene `target` is open, at most `maxFrames`; the scenes passed
  // through, in order, starting with the one open now.
  static std::vector<std::string> RunUntilScene(engine::HeadlessGame& play, const std::string& target,
                                                int maxFrames) {
    std::vector<std::string> visited{SceneName(play)};
    for (int i = 0; i < maxFrames && SceneName(play) != target; ++i) {
      if (!play.Step(1)) break;
      if (SceneName(play) != visited.back()) visited.push_back(SceneName(play));
    }
    return visited;
  }

  // A finger down on a world point for one frame, then lifted: one button press.
  static void Press(engine::HeadlessGame& play, engine::Vec2 world) {
    play.TouchWorld(7, world);
    play.Step(1);
    play.backend.TouchUp(7);
    play.Step(1);
  }
};

}  // namespace frontendtest
