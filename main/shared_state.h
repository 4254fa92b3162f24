#pragma once

namespace game {

// Flags that the walkthrough shares with the game scene. They live for the whole
// process; their classes read and write them here.
struct SharedState {
  static inline int startKo = 0;     // the start scene found the device in Korean
  static inline int startState = 0;  // pending walkthrough event, 0 = none
};

// Puts every shared value (these, the game scene's and the two service pointers) back to
// what it is when the program starts.
void ResetSharedState();

}  // namespace game
