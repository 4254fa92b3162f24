#include "frontend/quillmoth.h"

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "frontend/saved_keys.h"

namespace game {

namespace {
// Past the logo's first frames, which make its pictures.
constexpr float kBuildAheadAfter = 1.0f;
}  // namespace

void quillmoth::Start() {
  timer = 0.0f;
  ztsetValue = Load(engine().preferences(), SavedKeys::ztset);
}

void quillmoth::Update() {
  timer += engine().time().deltaTime();
  if (!aheadAsked && timer > kBuildAheadAfter) BuildAhead();
  if (timer > 5.0f) {
    if (pb != nullptr) pb->SetActive(false);
    if (engine().input().touchCount() > 0) {
      LoadNext();
      timer = 0.0f;
    }
  }
  if (timer > 10.0f) {
    LoadNext();
    timer = 0.0f;
  }
}

void quillmoth::BuildAhead() {
  // The logo stays for seconds: time enough to build the scenes that follow it, so that
  // none of them costs its opening frame a load.
  aheadAsked = true;
  if (ztsetValue == 0) engine().PrepareScene("ztoa");
  engine().PrepareScene("start");
  engine().PrepareScene("testmode");
}

void quillmoth::LoadNext() { engine().LoadScene(ztsetValue != 0 ? "start" : "ztoa"); }

void quillmoth::Register(engine::ClassRegistry& registry) {
  registry.Add<quillmoth>("quillmoth").Field("pb", &quillmoth::pb);
}

}  // namespace game
