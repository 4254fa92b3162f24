#include "frontend/quillmoth.h"

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "frontend/saved_keys.h"

namespace game {

void quillmoth::Start() {
  timer = 0.0f;
  ztsetValue = Load(engine().preferences(), SavedKeys::ztset);
}

void quillmoth::Update() {
  timer += engine().time().deltaTime();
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

void quillmoth::LoadNext() { engine().LoadScene(ztsetValue != 0 ? "start" : "ztoa"); }

void quillmoth::Register(engine::ClassRegistry& registry) {
  registry.Add<quillmoth>("quillmoth").Field("pb", &quillmoth::pb);
}

}  // namespace game
