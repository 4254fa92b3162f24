/*
 * Refreshes a one- or two-line caption on the object's text display each frame, in the language
 * read from the device at Awake.
 */
#include "frontend/text_ko_warning.h"

#include "engine/class_registry.h"
#include "engine/engine.h"

namespace game {

void textKoWarning::Awake() { isKorean = engine().input().IsKorean() ? 1 : 0; }

void textKoWarning::Start() { label = gameObject().text ? &*gameObject().text : nullptr; }

void textKoWarning::Update() {
  if (label == nullptr) return;
  const std::string& l1 = isKorean == 1 ? textKor01 : textEn01;
  const std::string& l2 = isKorean == 1 ? textKor02 : textEn02;
  // An empty second line adds no newline: "A" and "" show as "A", "A" and "B" as two lines.
  label->text = l2.empty() ? l1 : l1 + "\n" + l2;
}

void textKoWarning::Register(engine::ClassRegistry& registry) {
  registry.Add<textKoWarning>("textKoWarning")
      .Field("textEn01", &textKoWarning::textEn01)
      .Field("textEn02", &textKoWarning::textEn02)
      .Field("textKor01", &textKoWarning::textKor01)
      .Field("textKor02", &textKoWarning::textKor02);
}

}  // namespace game
