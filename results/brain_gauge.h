#pragma once

#include "engine/behaviour.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
struct Text;
}  // namespace engine

namespace game {

// What the two brain gauges have in common: a number label that counts up to a
// percentage while a brain picture grows from half size, started by a class-level flag.
// brainLData and brainRData say which flag, percentage, picture and sound are theirs.
class BrainGauge : public engine::Behaviour {
 public:
  engine::Text* label = nullptr;  // the object's own text; null when it has none
  int target = 0;                 // what the fill counts up to
  int shown = 0;                  // what the label shows
  float scale = 0.0f;             // the picture's size factor last set by the fill

  void Start() override;
  void Update() override;

  // Counts `shown` from 1 to `target`, one step per 0.03 s, growing the picture.
  engine::Routine FillGauge();

 protected:
  virtual int& StartFlag() = 0;
  virtual int Percentage() const = 0;
  virtual engine::GameObject* Picture() const = 0;
  virtual void PlayStartSound() {}

 private:
  // A fill started while an earlier one still counts takes over from it, so the two
  // never step `shown` together.
  unsigned fills_ = 0;
};

}  // namespace game
