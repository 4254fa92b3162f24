#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// Integer parameters that pick which clip of the object's clip player plays.
class Animator {
 public:
  struct State {
    std::string parameter;
    int value = 0;
    std::string clip;
  };

  void AddState(State state) { states_.push_back(std::move(state)); }
  const std::vector<State>& states() const { return states_; }

  // Sets the parameter; if a state matches the new value its clip starts (the clips of
  // the other states stop).
  void SetInteger(GameObject& owner, const std::string& name, int value);
  int GetInteger(const std::string& name) const;

 private:
  std::vector<State> states_;
  std::map<std::string, int> params_;
};

}  // namespace engine
