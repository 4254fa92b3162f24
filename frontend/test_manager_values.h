#pragma once

namespace game {

// The game scene's values that the other classes read and write. They sit at the bottom
// of the game so the aliens, the results and the labels reach them without seeing the
// controller; `TestManager` inherits them, so they are spelled `TestManager::state`
// there. They live as long as the game's thread (one game per thread, so the simulator
// can run many at once); the scene's start step resets most of them.
class TestManagerValues {
 public:
  // What each value is when the program starts.
  struct StartValues {
    int senergy = 10;          // shield hits still to take
    int state = 0;             // state code 0..10
    int sh = 0;                // 1 = shake the camera once
    float ti = 0.0f;           // run time: the score
    float topscore = 0.0f;     // best as stored when the scene opened
    int adcount = 0;           // 3, 2, 1 over the scene's run ends
    int testmode = 0;          // 1 = brain test
    int rB = 0;                // 1 = show a right-half shock
    int lB = 0;                // 1 = show a left-half shock
    int rBrainFd = 0;          // last test's right-brain percentage
    int lBrainFd = 0;          // last test's left-brain percentage
    float brainpower = 0.0f;   // speed bonus, in steps of 0.01
    float count = 0.0f;        // countdown seconds
    int textcount2text = 0;    // game-mode starts since the hint wrapped
    int ko = 0;                // 1 = Korean device
  };
  static thread_local StartValues shared;

  static inline thread_local int& senergy = shared.senergy;
  static inline thread_local int& state = shared.state;
  static inline thread_local int& sh = shared.sh;
  static inline thread_local float& ti = shared.ti;
  static inline thread_local float& topscore = shared.topscore;
  static inline thread_local int& adcount = shared.adcount;
  static inline thread_local int& testmode = shared.testmode;
  static inline thread_local int& rB = shared.rB;
  static inline thread_local int& lB = shared.lB;
  static inline thread_local int& rBrainFd = shared.rBrainFd;
  static inline thread_local int& lBrainFd = shared.lBrainFd;
  static inline thread_local float& brainpower = shared.brainpower;
  static inline thread_local float& count = shared.count;
  static inline thread_local int& textcount2text = shared.textcount2text;
  static inline thread_local int& ko = shared.ko;
};

// Out of the class: the start values are only complete once the class is.
inline thread_local TestManagerValues::StartValues TestManagerValues::shared{};

}  // namespace game
