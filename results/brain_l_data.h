#pragma once

#include "results/brain_gauge.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The left gauge of the test result: counts up to the right-brain percentage and plays
// the count sound as it starts.
class brainLData : public BrainGauge {
 public:
  // 1 = start the fill on the gauge's next frame. Raised by every run end; 1 at program
  // start so the first showing of the gauge fills too.
  static inline thread_local int laa = 1;

  engine::GameObject* brainL = nullptr;  // the picture that grows

  static void Register(engine::ClassRegistry& registry);

 protected:
  int& StartFlag() override { return laa; }
  int Percentage() const override;
  engine::GameObject* Picture() const override { return brainL; }
  void PlayStartSound() override;
};

}  // namespace game
