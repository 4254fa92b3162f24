/*
 * Destroys a coroutine with the Routine that still owns it, and passes a waiting one to the
 * scheduler named in its promise.
 */
#include "engine/routine.h"

#include "engine/routine_scheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// The promise's scheduler must be set before the first resume; initial_suspend leaves time for
// that.
void WaitSeconds::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->WaitFor(h, seconds);
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->WaitEndOfFrame(h); }

}  // namespace engine
