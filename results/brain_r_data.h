#pragma once

#include "results/brain_gauge.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The right gauge of the test result: counts up to the left-brain percentage, silently
// (the left gauge's sound covers both).
class brainRData : public BrainGauge {
 public:
  // 1 = start the fill on the gauge's next frame; same life as brainLData::laa.
  struct StartValues {
    int raa = 1;
  };
  static thread_local StartValues shared;
  static inline thread_local int& raa = shared.raa;

  engine::GameObject* brainR = nullptr;  // the picture that grows

  static void Register(engine::ClassRegistry& registry);

 protected:
  int& StartFlag() override { return raa; }
  int Percentage() const override;
  engine::GameObject* Picture() const override { return brainR; }
};

// Out of the class: the start values are only complete once the class is.
inline thread_local brainRData::StartValues brainRData::shared{};

}  // namespace game
