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
  struct StartValues {
    int laa = 1;
  };
  static thread_local StartValues shared;
  static inline thread_local int& laa = shared.laa;

  engine::GameObject* brainL = nullptr;  // the picture that grows

  static void Register(engine::ClassRegistry& registry);

 protected:
  int& StartFlag() override { return laa; }
  int Percentage() const override;
  engine::GameObject* Picture() const override { return brainL; }
  void PlayStartSound() override;
};

// Out of the class: the start values are only complete once the class is.
inline thread_local brainLData::StartValues brainLData::shared{};

}  // namespace game
