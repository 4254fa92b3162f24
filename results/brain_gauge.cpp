/*
 * Turns a raised start flag into a counting routine and copies its progress to the label each
 * frame.
 */
#include "results/brain_gauge.h"

#include <string>

#include "engine/game_object.h"

namespace game {

namespace {

void SetPictureScale(engine::GameObject* picture, float s) {
  if (picture != nullptr) picture->transform().scale = {s, s, 1.0f};
}

}  // namespace

void BrainGauge::Start() { label = gameObject().text ? &*gameObject().text : nullptr; }

void BrainGauge::Update() {
  int& flag = StartFlag();
  if (flag == 1) {
    StartRoutine(FillGauge());
    // Lowered at once, so one request starts one fill.
    flag = 0;
  }
  if (label != nullptr) label->text = std::to_string(shown);
}

engine::Routine BrainGauge::FillGauge() {
  const unsigned fill = ++fills_;
  target = Percentage();
  PlayStartSound();
  if (target == 0) {
    SetPictureScale(Picture(), 0.5f);
    shown = 0;
    co_return;
  }
  shown = 1;
  while (shown < target) {
    // Half size plus half the percentage: a count of 50 gives 0.75.
    scale = static_cast<float>(shown) * 0.5f * 0.01f + 0.5f;
    SetPictureScale(Picture(), scale);
    co_await engine::WaitSeconds{0.03f};
    // A newer fill began during the wait; stop before changing its count.
    if (fill != fills_) co_return;
    shown += 1;
  }
}

}  // namespace game
