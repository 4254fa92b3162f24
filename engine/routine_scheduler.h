#pragma once

#include <cstdint>
#include <vector>

#include "engine/routine.h"

namespace engine {

class GameObject;

// Resumes waiting routines at their point of the frame. Owned by a scene; destroying it
// destroys every routine still suspended.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  void Start(Routine routine, GameObject& owner);
  // Ends every suspended routine.
  void Clear();

  // Called by the awaitables.
  void WaitFor(Routine::Handle h, float seconds);
  void WaitEndOfFrame(Routine::Handle h);

  // `now` is the game time of this frame, `frame` its number.
  void BeginFrame(double now, uint64_t frame) {
    now_ = now;
    frame_ = frame;
  }
  void ResumeTimed();
  void ResumeEndOfFrame();
  size_t pending() const { return waiting_.size(); }

 private:
  enum class Kind { Timed, EndOfFrame };
  struct Waiting {
    Routine::Handle handle;
    Kind kind;
    double wakeTime;
    uint64_t frame;  // frame in which the wait began
  };
  void Resume(Routine::Handle h);
  void Run(Kind kind);
  std::vector<Waiting> waiting_;
  double now_ = 0.0;
  uint64_t frame_ = 0;
};

}  // namespace engine
