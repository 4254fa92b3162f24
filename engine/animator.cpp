/*
 * Remembers integer parameters and, when one is set, switches the owner's clip player to the
 * matching state's clip.
 */
#include "engine/animator.h"

#include "engine/game_object.h"

namespace engine {

void Animator::SetInteger(GameObject& owner, const std::string& name, int value) {
  params_[name] = value;
  if (!owner.clips) return;
  const State* chosen = nullptr;
  for (const State& s : states_) {
    // With duplicate states the last one added wins.
    if (s.parameter == name && s.value == value) chosen = &s;
  }
  if (chosen == nullptr) return;
  for (const State& s : states_) {
    if (s.parameter == name && &s != chosen) owner.clips->Stop(s.clip);
  }
  owner.clips->Play(chosen->clip);
}

// A parameter never set reads as 0.
int Animator::GetInteger(const std::string& name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0 : it->second;
}

}  // namespace engine
