#include "engine/routine_scheduler.h"

#include "engine/game_object.h"

namespace engine {

// Waits are given as floats; forgive their rounding so 3 frames of 0.1 s meet a 0.3 s wait.
constexpr double kTolerance = 1e-5;

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& w : waiting) w.handle.destroy();
}

void RoutineScheduler::Start(Routine routine, GameObject& owner) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  h.promise().scheduler = this;
  h.promise().owner = &owner;
  Resume(h);
}

void RoutineScheduler::WaitFor(Routine::Handle h, float seconds) {
  waiting_.push_back({h, Kind::Timed, now_ + static_cast<double>(seconds), frame_});
}

void RoutineScheduler::WaitEndOfFrame(Routine::Handle h) { waiting_.push_back({h, Kind::EndOfFrame, 0.0, frame_}); }

void RoutineScheduler::Resume(Routine::Handle h) {
  h.resume();
  // A routine that ran to its end is not waiting on anything any more.
  if (h.done()) h.destroy();
}

void RoutineScheduler::Run(Kind kind) {
  // Take the due ones out first: resuming may add new waits to the list.
  std::vector<Routine::Handle> due;
  for (size_t i = 0; i < waiting_.size();) {
    const Waiting& w = waiting_[i];
    bool ready = w.kind == kind &&
                 (kind == Kind::EndOfFrame ? true : (w.frame < frame_ && w.wakeTime <= now_ + kTolerance));
    if (ready) {
      due.push_back(w.handle);
      waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (Routine::Handle h : due) {
    GameObject* owner = h.promise().owner;
    if (owner != nullptr && !owner->activeInHierarchy()) {
      h.destroy();
      continue;
    }
    Resume(h);
  }
}

void RoutineScheduler::ResumeTimed() { Run(Kind::Timed); }

void RoutineScheduler::ResumeEndOfFrame() { Run(Kind::EndOfFrame); }

}  // namespace engine
