/*
 * Unless a step is fixed, Tick measures from last_, sleeping out any frame limit first, and clamps
 * the result. Resume moves last_ forward by the time since Pause.
 */
#include "engine/sdl/frame_clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

double FrameClock::SteadyNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

FrameClock::FrameClock()
    : FrameClock(SteadyNow, [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }) {}

FrameClock::FrameClock(Now now, Sleep sleep) : now_(std::move(now)), sleep_(std::move(sleep)) {}

void FrameClock::SetTimeSource(Now now, Sleep sleep) {
  now_ = std::move(now);
  sleep_ = std::move(sleep);
  last_.reset();
}

float FrameClock::Tick() {
  if (fixed_) return *fixed_;
  double now = now_();
  if (!last_) {
    last_ = now;
    return kNominalFrame;
  }
  if (limitFps_ > 0) {
    double due = *last_ + 1.0 / limitFps_;
    if (now < due) {
      sleep_(due - now);
      // Read again because a sleep can overrun; the frame then reports the time really spent.
      now = now_();
    }
  }
  double dt = now - *last_;
  last_ = now;
  return std::clamp(static_cast<float>(dt), 0.0f, kMaxFrame);
}

void FrameClock::Pause() {
  // A repeated Pause must not move pausedAt_, or the earlier part of the pause would count as
  // played.
  if (paused_) return;
  pausedAt_ = now_();
  paused_ = true;
}

void FrameClock::Resume() {
  if (!paused_) return;
  paused_ = false;
  // Shift the last tick by the pause, so the next frame time covers only time played.
  if (last_) *last_ += now_() - pausedAt_;
}

}  // namespace engine
