#pragma once

#include <atomic>
#include <functional>
#include <optional>

namespace engine {

// Frame times from a monotonic clock. A stall (a breakpoint, a slow disk) counts as at
// most kMaxFrame, and time spent paused in the background does not count at all.
class FrameClock {
 public:
  using Now = std::function<double()>;             // seconds, never going back
  using Sleep = std::function<void(double)>;       // sleeps about that many seconds
  static constexpr float kMaxFrame = 0.1f;
  static constexpr float kNominalFrame = 1.0f / 60.0f;

  FrameClock();
  FrameClock(Now now, Sleep sleep);
  // Another clock from now on (tests); the next tick starts over.
  void SetTimeSource(Now now, Sleep sleep);

  // Every frame takes exactly this long, whatever the wall clock says (reproducible runs).
  void SetFixedStep(std::optional<float> seconds) { fixed_ = seconds; }
  // Holds frames at least 1/fps apart; 0 turns it off. Only for drivers without vsync.
  void SetFrameLimit(int fps) { limitFps_ = fps; }
  int frameLimit() const { return limitFps_; }

  // Waits for the frame limit if there is one, then returns the time since the last tick.
  float Tick();
  void Pause();
  void Resume();
  // Safe to read from another thread (a test watching the game wait in the background).
  bool paused() const { return paused_.load(); }

  static double SteadyNow();

 private:
  Now now_;
  Sleep sleep_;
  std::optional<float> fixed_;
  int limitFps_ = 0;
  std::optional<double> last_;
  std::atomic<bool> paused_{false};
  double pausedAt_ = 0.0;
};

}  // namespace engine
