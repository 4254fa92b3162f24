/*
 * Collects finger events as they come in and turns them into one list of touches per frame. Down,
 * Move and Up only change the stored fingers; TakeFrame reads their flags, picks each phase and
 * clears the flags for the next frame. A lifted finger stays stored, and keeps its id, until its
 * Ended has been handed out.
 */
#include "engine/finger_tracker.h"

#include <algorithm>

namespace engine {

FingerTracker::Finger* FingerTracker::Find(Key key) {
  for (Finger& f : fingers_) {
    // A lifted finger no longer answers to its key, so the key can go down again before the old
    // lift is reported.
    if (f.key == key && !f.lifted) return &f;
  }
  return nullptr;
}

void FingerTracker::Down(Key key, int id, Vec2 position) {
  if (Find(key) != nullptr) return;
  Finger f;
  f.key = key;
  f.id = id;
  f.position = position;
  fingers_.push_back(f);
}

void FingerTracker::Move(Key key, Vec2 position) {
  if (Finger* f = Find(key)) {
    // The flag lasts until the frame is taken, so a finger that moves away and back still reports
    // Moved.
    if (!(f->position == position)) f->moved = true;
    f->position = position;
  }
}

void FingerTracker::Up(Key key) {
  if (Finger* f = Find(key)) f->lifted = true;
}

void FingerTracker::LiftAll() {
  for (Finger& f : fingers_) f.lifted = true;
}

int FingerTracker::FreeId() const {
  for (int id = 0;; ++id) {
    // Lifted fingers still stored count as used: with ids 0 and 2 held, the result is 1.
    bool used = std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    if (!used) return id;
  }
}

std::vector<Touch> FingerTracker::TakeFrame() {
  std::vector<Touch> touches;
  std::vector<Finger> kept;
  for (Finger& f : fingers_) {
    if (f.lifted && f.fresh) {
      // Down and up between two frames: the press now, the lift next frame.
      touches.push_back({f.id, f.position, TouchPhase::Began});
      f.fresh = false;
      f.moved = false;
      kept.push_back(f);
      continue;
    }
    TouchPhase phase = f.lifted ? TouchPhase::Ended
                       : f.fresh ? TouchPhase::Began
                       : f.moved ? TouchPhase::Moved
                                 : TouchPhase::Stationary;
    touches.push_back({f.id, f.position, phase});
    f.fresh = false;
    f.moved = false;
    if (!f.lifted) kept.push_back(f);
  }
  fingers_ = std::move(kept);
  return touches;
}

}  // namespace engine
