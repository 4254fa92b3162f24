#pragma once

namespace game {

// Flags that the brain gauges, the verdict and the walkthrough share with the game
// scene. They live for the whole process; their classes read and write them here.
struct SharedState {
  static inline int laa = 1;         // left gauge: 1 = run the fill on its next frame
  static inline int raa = 1;         // right gauge: same
  static inline int brainText = 0;   // verdict last picked, 1..7; 0 before any
};

// Puts every shared value (these, the game scene's and the two service pointers) back to
// what it is when the program starts.
void ResetSharedState();

}  // namespace game
