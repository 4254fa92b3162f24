/*
 * Rewrites a score label every frame from the shared run values. Start caches the text and the
 * object's name, Update asks TextFor what that name shows now, and the label is assigned only when
 * TextFor knows the name.
 */
#include "results/score1.h"

#include "engine/class_registry.h"
#include "engine/game_object.h"
#include "frontend/test_manager_values.h"
#include "results/number_text.h"

namespace game {

void score1::Start() {
  label = gameObject().text ? &*gameObject().text : nullptr;
  objName = gameObject().name();
}

void score1::Update() {
  if (label == nullptr) return;
  std::string text;
  if (TextFor(objName, text)) label->text = std::move(text);
}

bool score1::TextFor(const std::string& name, std::string& out) {
  const float ti = TestManagerValues::ti;
  const float topscore = TestManagerValues::topscore;
  if (name == "TextCount") {
    // Blank until the run's clock has started.
    out = ti == 0.0f ? std::string() : FloatText(ti);
  } else if (name == "TextHscore") {
    out = FloatText(topscore);
  } else if (name == "TextRecord" || name == "TextRecordS") {
    out = FloatText(ti);
  } else if (name == "TextAddRecord") {
    // A run of 12.5 against a best of 10 shows "+2.5".
    out = "+" + FloatText(ti - topscore);
  } else if (name == "TextAddRecordS") {
    const float gap = topscore - ti;
    // A run that ties the best shows no gap rather than "-0".
    out = gap == 0.0f ? std::string() : "-" + FloatText(gap);
  } else if (name == "TextCount2") {
    // The cast drops the fraction before one is added, so 2.7 shows as 3.
    out = std::to_string(static_cast<int>(TestManagerValues::count) + 1);
  } else {
    return false;
  }
  return true;
}

void score1::Register(engine::ClassRegistry& registry) { registry.Add<score1>("score1"); }

}  // namespace game
