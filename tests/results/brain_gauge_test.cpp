#include <tuple>
#include <vector>

#include "main/test_manager.h"
#include "results/brain_l_data.h"
#include "results/brain_r_data.h"
#include "tests/results/results_fixture.h"

namespace resultstest {
namespace {

using game::brainLData;
using game::brainRData;
using game::TestManager;

// What one gauge showed over the frames of a fill: each new label text and each new
// picture scale, in order.
struct Trace {
  std::vector<std::string> labels;
  std::vector<float> scales;
  int frames = 0;
  double seconds = 0.0;  // game time until the label first showed its last value
};

// Steps frames until the label has kept `last` for a few frames. The first scale is the
// picture's before the first frame.
Trace Follow(engine::HeadlessGame& play, const std::string& gauge, const std::string& picture,
             const std::string& last, int budget = 1000) {
  Trace t;
  const double start = play.engine->time().time();
  int still = 0;
  t.scales.push_back(play.Get(picture).transform().scale.x);
  for (int i = 0; i < budget && still < 5; ++i) {
    play.Step(1);
    const std::string& text = play.Get(gauge).text->text;
    const float scale = play.Get(picture).transform().scale.x;
    if (t.labels.empty() || t.labels.back() != text) {
      t.labels.push_back(text);
      if (text == last) {
        t.frames = i + 1;
        t.seconds = play.engine->time().time() - start;
      }
    }
    if (t.scales.empty() || t.scales.back() != scale) t.scales.push_back(scale);
    still = text == last ? still + 1 : 0;
  }
  return t;
}

std::vector<std::string> CountTo(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back(std::to_string(i));
  return out;
}

// The picture while the label shows k (k < target) and after: 0.5 + k / 200.
std::vector<float> GrowthTo(int target) {
  std::vector<float> out{0.8f};  // the scene's own scale, before the first frame
  for (int k = 1; k < target; ++k) out.push_back(static_cast<float>(k) * 0.5f * 0.01f + 0.5f);
  return out;
}

struct FillCase {
  int rBrainFd;  // the left gauge's target
  int lBrainFd;  // the right gauge's target
};

class Gauges : public ResultsTest {};

TEST_F(Gauges, EachGaugeCountsOneStepPerWaitToItsSidesPercentageWhileThePictureGrows) {
  const FillCase cases[] = {{30, 70}, {100, 0}, {1, 99}, {2, 98}, {60, 40}};
  for (float frameTime : {0.03f, 1.0f / 60.0f, 0.1f}) {
    for (const FillCase& c : cases) {
      // The left gauge counts to the right-brain share, the right gauge to the left one.
      for (const auto& [gauge, pic, target] :
           {std::tuple{"gaugeL", "picL", c.rBrainFd}, std::tuple{"gaugeR", "picR", c.lBrainFd}}) {
        SCOPED_TRACE(testing::Message() << "frame " << frameTime << ", " << gauge << " to " << target);
        game::ResetSharedState();
        TestManager::rBrainFd = c.rBrainFd;
        TestManager::lBrainFd = c.lBrainFd;
        auto play = LoadScene("panel", frameTime);
        const Trace t = Follow(*play, gauge, pic, std::to_string(target));
        EXPECT_EQ(brainLData::laa, 0);
        EXPECT_EQ(brainRData::raa, 0);
        if (target == 0) {
          EXPECT_EQ(t.labels, std::vector<std::string>{"0"});
          EXPECT_EQ(t.scales, (std::vector<float>{0.8f, 0.5f}));
          EXPECT_EQ(play->Get(pic).transform().scale, (engine::Vec3{0.5f, 0.5f, 1.0f}));
          continue;
        }
        EXPECT_EQ(t.labels, CountTo(target));
        // Target 1 leaves the picture at its scene scale.
        const std::vector<float> expected = GrowthTo(target);
        ASSERT_EQ(t.scales.size(), expected.size());
        for (size_t i = 1; i < expected.size(); ++i) EXPECT_FLOAT_EQ(t.scales[i], expected[i]) << i;
        EXPECT_EQ(play->Get(pic).transform().scale.y, play->Get(pic).transform().scale.x);
        // A wait lasts 0.03 s and at least a frame; the count never skips a number.
        EXPECT_GE(t.seconds + 1e-4, static_cast<double>(target - 1) * 0.03);
        if (frameTime >= 0.03f) {
          EXPECT_EQ(t.frames, target == 1 ? 1 : target + 1);
        }
      }
    }
  }
}

TEST_F(Gauges, TheFinalPicturesAndLabelsOfATypicalResult) {
  struct Case {
    int target;
    float finalScale;
  };
  for (const Case& c : {Case{100, 0.995f}, Case{60, 0.795f}, Case{2, 0.505f}}) {
    SCOPED_TRACE(c.target);
    game::ResetSharedState();
    TestManager::rBrainFd = c.target;
    TestManager::lBrainFd = 100 - c.target;
    auto play = LoadScene("panel", 0.03f);
    play->Step(110);  // both gauges done
    EXPECT_EQ(TextOf(*play, "gaugeL"), std::to_string(c.target));
    EXPECT_NEAR(play->Get("picL").transform().scale.x, c.finalScale, 1e-6f);
    EXPECT_NEAR(play->Get("picL").transform().scale.y, c.finalScale, 1e-6f);
    EXPECT_EQ(play->Get("gaugeL").GetBehaviour<brainLData>()->target, c.target);
    EXPECT_EQ(std::stoi(TextOf(*play, "gaugeL")) + std::stoi(TextOf(*play, "gaugeR")), 100);
  }
}

TEST_F(Gauges, OnlyTheLeftGaugePlaysTheCountSoundOncePerFillEvenForZero) {
  for (int target : {0, 30, 100}) {
    SCOPED_TRACE(target);
    game::ResetSharedState();
    TestManager::rBrainFd = target;
    TestManager::lBrainFd = 100 - target;
    auto play = LoadScene("panel", 0.03f);
    play->Step(1);
    // At once, in the frame the flag is seen.
    EXPECT_EQ(CountNamed(*play, "score.wav"), 1);
    play->Step(120);
    EXPECT_EQ(play->backend.recordedAudio().Names(), std::vector<std::string>{"score.wav"});
    // Raising the flag again fills again, with another count sound; the right one stays idle.
    brainLData::laa = 1;
    play->Step(120);
    EXPECT_EQ(CountNamed(*play, "score.wav"), 2);
    EXPECT_EQ(TextOf(*play, "gaugeL"), std::to_string(target));
  }
}

TEST_F(Gauges, ShownBeforeAnyTestTheGaugesRunOnceAndShowZeroAtHalfSize) {
  auto play = LoadScene("panel");
  play->Step(3);
  EXPECT_EQ(TextOf(*play, "gaugeL"), "0");
  EXPECT_EQ(TextOf(*play, "gaugeR"), "0");
  EXPECT_EQ(play->Get("picL").transform().scale, (engine::Vec3{0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(play->Get("picR").transform().scale, (engine::Vec3{0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(brainLData::laa, 0);
  EXPECT_EQ(brainRData::raa, 0);
}

TEST_F(Gauges, AFlagRaisedWhileTheGaugeIsHiddenWaitsUntilItIsShown) {
  auto play = LoadScene("panel", 0.03f);
  play->Get("brains").SetActive(false);
  play->Step(10);
  // A run's end sets the shares, then the flags.
  TestManager::lBrainFd = 70;
  TestManager::rBrainFd = 30;
  brainLData::laa = 1;
  brainRData::raa = 1;
  play->Step(10);
  EXPECT_EQ(brainLData::laa, 1);
  EXPECT_EQ(brainRData::raa, 1);
  EXPECT_EQ(TextOf(*play, "gaugeL"), "L?");
  EXPECT_EQ(play->Get("picL").transform().scale.x, 0.8f);
  EXPECT_EQ(CountNamed(*play, "score.wav"), 0);

  play->Get("brains").SetActive(true);
  play->Step(80);
  EXPECT_EQ(TextOf(*play, "gaugeL"), "30");
  EXPECT_EQ(TextOf(*play, "gaugeR"), "70");
  EXPECT_EQ(CountNamed(*play, "score.wav"), 1);
}

TEST_F(Gauges, AFillStartedDuringAnotherTakesOverInsteadOfCountingTwiceAsFast) {
  TestManager::rBrainFd = 50;
  auto play = LoadScene("panel", 0.03f);
  play->Step(10);
  ASSERT_EQ(TextOf(*play, "gaugeL"), "9");
  TestManager::rBrainFd = 20;
  brainLData::laa = 1;
  const Trace t = Follow(*play, "gaugeL", "picL", "20");
  EXPECT_EQ(t.labels, CountTo(20));
  EXPECT_EQ(t.frames, 21);
  EXPECT_FLOAT_EQ(play->Get("picL").transform().scale.x, 0.595f);
}

TEST_F(Gauges, ALabelWithoutTextStillGrowsItsPicture) {
  TestManager::rBrainFd = 10;
  TestManager::lBrainFd = 90;
  auto play = LoadScene("bare", 0.03f);
  ASSERT_TRUE(play->Step(20));
  EXPECT_FLOAT_EQ(play->Get("picL").transform().scale.x, 0.545f);
  EXPECT_EQ(play->Get("gaugeL").GetBehaviour<brainLData>()->shown, 10);
  EXPECT_EQ(play->Get("gaugeR").GetBehaviour<brainRData>()->shown, 20);  // still counting to 90
}

TEST_F(Gauges, EachGaugeTakesOnlyItsOwnPictureField) {
  auto play = MakeGame();
  EXPECT_FALSE(play->Load("mixedup"));
  const std::string& error = play->engine->error();
  EXPECT_NE(error.find("mixedup.json"), std::string::npos) << error;
  EXPECT_NE(error.find("brainR"), std::string::npos) << error;
}

}  // namespace
}  // namespace resultstest
