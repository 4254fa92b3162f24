#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/headless/headless_game.h"
#include "game/game_register.h"
#include "main/shared_state.h"

namespace resultstest {

// Every test starts from the values the program starts with, on this folder's scenes
// with the game tests' sounds.
class ResultsTest : public ::testing::Test {
 protected:
  void SetUp() override { game::ResetSharedState(); }

  static std::unique_ptr<engine::HeadlessGame> MakeGame(float frameTime = 1.0f / 60.0f) {
    auto play = std::make_unique<engine::HeadlessGame>(
        game::RegisterGameClasses, std::vector<std::string>{TOLVARIN_RESULTS_FIXTURES, TOLVARIN_GAME_FIXTURES});
    play->backend.SetFrameTime(frameTime);
    return play;
  }

  // The scene loaded, before its first frame.
  static std::unique_ptr<engine::HeadlessGame> LoadScene(const std::string& scene, float frameTime = 1.0f / 60.0f) {
    auto play = MakeGame(frameTime);
    EXPECT_TRUE(play->Load(scene)) << play->engine->error();
    return play;
  }

  static const std::string& TextOf(engine::HeadlessGame& play, const std::string& name) {
    return play.Get(name).text->text;
  }

  static int CountNamed(engine::HeadlessGame& play, const std::string& file) {
    int n = 0;
    for (const std::string& name : play.backend.recordedAudio().Names()) n += name == file ? 1 : 0;
    return n;
  }
};

}  // namespace resultstest
