#include "frontend/text_ko.h"

#include "engine/class_registry.h"
#include "engine/game_object.h"
#include "frontend/game_start.h"
#include "frontend/test_manager_values.h"

namespace game {

namespace {

// An empty middle line stays when a third follows; trailing empty lines are dropped.
std::string JoinLines(const std::string& l1, const std::string& l2, const std::string& l3) {
  if (l2.empty() && l3.empty()) return l1;
  if (l3.empty()) return l1 + "\n" + l2;
  return l1 + "\n" + l2 + "\n" + l3;
}

}  // namespace

void textKo::Start() { label = gameObject().text ? &*gameObject().text : nullptr; }

void textKo::Update() {
  if (label == nullptr) return;
  // Written every frame, so a line changed meanwhile shows on the next one.
  const bool korean = TestManagerValues::ko == 1 || GameStart::ko == 1;
  label->text = korean ? JoinLines(textKor01, textKor02, textKor03) : JoinLines(textEn01, textEn02, textEn03);
}

void textKo::Register(engine::ClassRegistry& registry) {
  registry.Add<textKo>("textKo")
      .Field("textEn01", &textKo::textEn01)
      .Field("textEn02", &textKo::textEn02)
      .Field("textEn03", &textKo::textEn03)
      .Field("textKor01", &textKo::textKor01)
      .Field("textKor02", &textKo::textKor02)
      .Field("textKor03", &textKo::textKor03);
}

}  // namespace game
