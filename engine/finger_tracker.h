#pragma once

#include <cstdint>
#include <vector>

#include "engine/input.h"

namespace engine {

// Fingers between two frames: downs, moves and ups become each frame's touches with
// their phases. A finger that goes down and up between two frames is still seen: Began
// in one frame, Ended in the next, so a quick tap is never lost.
class FingerTracker {
 public:
  // How the caller names a finger: a kind (touch, mouse, ...) and its own handle.
  struct Key {
    int kind = 0;
    int64_t handle = 0;
    friend bool operator==(Key a, Key b) { return a.kind == b.kind && a.handle == b.handle; }
  };

  // A finger already down under this key is left as it is.
  void Down(Key key, int id, Vec2 position);
  void Move(Key key, Vec2 position);
  void Up(Key key);
  void LiftAll();
  // The lowest id no finger holds, as phones number their fingers.
  int FreeId() const;
  // This frame's touches, in the order the fingers went down; ends the frame.
  std::vector<Touch> TakeFrame();

 private:
  struct Finger {
    Key key;
    int id = 0;
    Vec2 position;
    bool fresh = true;
    bool moved = false;
    bool lifted = false;
  };
  Finger* Find(Key key);
  std::vector<Finger> fingers_;
};

}  // namespace engine
