#pragma once

#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
class GameObject;
}  // namespace engine

namespace game {

// The brain-type verdict of the last test: shows the matching figure's picture and
// publishes the verdict's number for the sentence label.
class brainTest : public engine::Behaviour {
 public:
  // Verdict last picked, 1..7; 0 until the first. Kept across scenes.
  struct StartValues {
    int brainText = 0;
  };
  static thread_local StartValues shared;
  static inline thread_local int& brainText = shared.brainText;

  // One picture per verdict, 1..7 in this order.
  engine::GameObject* Varesco = nullptr;
  engine::GameObject* Holbrecht = nullptr;
  engine::GameObject* Quendry = nullptr;
  engine::GameObject* Pelladon = nullptr;
  engine::GameObject* Sorvanti = nullptr;
  engine::GameObject* Drummelin = nullptr;
  engine::GameObject* man50 = nullptr;  // the even split

  void Update() override;

  // Picks the verdict from lBrainFd and rBrainFd; percentages that match no verdict
  // (before the first test) leave pictures and number as they are.
  void PickVerdict();
  // Shows each picture whose flag is set and hides the others.
  void ShowPictures(bool varesco, bool holbrecht, bool quendry, bool pelladon, bool sorvanti, bool drummelin,
                    bool even);

  static void Register(engine::ClassRegistry& registry);
};

// Out of the class: the start values are only complete once the class is.
inline thread_local brainTest::StartValues brainTest::shared{};

}  // namespace game
