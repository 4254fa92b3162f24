/*
 * Drives the frame clock with a hand-moved time source and a recorded sleep, so no test really
 * waits and the step each Tick returns can be worked out exactly.
 */
#include "engine/sdl/frame_clock.h"

#include <gtest/gtest.h>

namespace {

using engine::FrameClock;

// Sleeping moves the time on, as a real wait would. The clock's callbacks point into this object,
// so it must outlive the clock.
struct FakeTime {
  double now = 100.0;
  std::vector<double> sleeps;
  FrameClock Make() {
    return FrameClock([this] { return now; },
                      [this](double s) {
                        sleeps.push_back(s);
                        now += s;
                      });
  }
};

TEST(FrameClock, MeasuresTheTimeBetweenTicks) {
  FakeTime t;
  FrameClock c = t.Make();
  // The first tick has no earlier one to measure from and returns the nominal frame.
  EXPECT_FLOAT_EQ(c.Tick(), FrameClock::kNominalFrame);
  t.now += 0.02;
  EXPECT_NEAR(c.Tick(), 0.02f, 1e-5f);
  t.now += 0.005;
  EXPECT_NEAR(c.Tick(), 0.005f, 1e-5f);
}

TEST(FrameClock, AStallCountsAsATenthOfASecond) {
  FakeTime t;
  FrameClock c = t.Make();
  c.Tick();
  t.now += 3.0;
  // The rest of the three seconds is dropped, not carried into the next tick.
  EXPECT_FLOAT_EQ(c.Tick(), 0.1f);
  t.now += 0.01;
  EXPECT_NEAR(c.Tick(), 0.01f, 1e-5f);
}

TEST(FrameClock, TimeInThePauseDoesNotCount) {
  FakeTime t;
  FrameClock c = t.Make();
  c.Tick();
  t.now += 0.01;
  c.Pause();
  t.now += 30.0;
  c.Resume();
  t.now += 0.005;
  // 0.01 before the pause plus 0.005 after it; the 30 seconds between are left out.
  EXPECT_NEAR(c.Tick(), 0.015f, 1e-5f);
}

TEST(FrameClock, TheLimiterWaitsOutTheRestOfTheFrame) {
  FakeTime t;
  FrameClock c = t.Make();
  c.SetFrameLimit(60);
  c.Tick();
  t.now += 0.004;
  EXPECT_NEAR(c.Tick(), 1.0f / 60.0f, 1e-4f);
  ASSERT_EQ(t.sleeps.size(), 1u);
  // A 60 Hz frame lasts about 16.67 ms and 4 are used, so the clock sleeps about 12.67, and the
  // step returned includes that sleep.
  EXPECT_NEAR(t.sleeps[0], 1.0 / 60.0 - 0.004, 1e-6);
  // A slow frame is not made slower.
  t.now += 0.03;
  EXPECT_NEAR(c.Tick(), 0.03f, 1e-5f);
  EXPECT_EQ(t.sleeps.size(), 1u);
}

TEST(FrameClock, AFixedStepIgnoresTheWallClock) {
  FakeTime t;
  FrameClock c = t.Make();
  c.SetFixedStep(0.02f);
  t.now += 5.0;
  EXPECT_FLOAT_EQ(c.Tick(), 0.02f);
  EXPECT_FLOAT_EQ(c.Tick(), 0.02f);
}

}  // namespace
