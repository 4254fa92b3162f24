/*
 * Test behaviours that write what happens to them into one journal, so the order of steps across
 * objects can be read back as strings. MakeGame empties the journal and builds a headless game
 * that knows both classes. Probe notes its lifecycle steps and operations, and Waiter notes the
 * frame around each co_await.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/game_object.h"
#include "engine/headless/headless_game.h"
#include "engine/routine.h"

namespace enginetest {

// Every step of every Probe lands here, as "name:Step".
inline std::vector<std::string>& Journal() {
  // A static inside an inline function, so all source files that include this header share one
  // list.
  static std::vector<std::string> journal;
  return journal;
}

class Probe : public engine::Behaviour {
 public:
  void Awake() override { Log("Awake"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void OnTriggerEnter(engine::GameObject& other) override {
    // Noted before hiding, so this entry stands ahead of anything SetActive leads to.
    Log("Enter:" + other.name());
    if (hideOnContact) gameObject().SetActive(false);
  }
  void Show() { if (target) target->SetActive(true); }
  void Hide() { if (target) target->SetActive(false); }
  void Mark(int n) { Log("Mark" + std::to_string(n)); }
  void Ping() { Log("Ping"); }
  void Log(const std::string& step) { Journal().push_back(label + ":" + step); }

  std::string label = "probe";
  engine::GameObject* target = nullptr;
  bool hideOnContact = false;
  float speed = 0.0f;
  int count = 0;
};

// Runs routines on request and notes when each part of them runs.
class Waiter : public engine::Behaviour {
 public:
  // Lives in the coroutine's frame, so the count also drops when a suspended routine is destroyed
  // without being resumed.
  struct Guard {
    int* alive;
    explicit Guard(int* a) : alive(a) { ++*alive; }
    ~Guard() { --*alive; }
  };
  static inline int liveGuards = 0;

  engine::Routine WaitFor(float seconds) {
    Guard guard(&liveGuards);
    Note("before");
    co_await engine::WaitSeconds{seconds};
    Note("after");
  }
  engine::Routine WaitFrameEnd() {
    Note("before");
    co_await engine::WaitEndOfFrame{};
    Note("end");
    // Begins after the first wait has resumed, so the numbers in "end2" show which frame's end
    // answers a wait made at that point.
    co_await engine::WaitEndOfFrame{};
    Note("end2");
  }
  void Note(const std::string& what) {
    // "before@3/2" means frame count 3 with 2 frames drawn. The unchecked cast needs the engine to
    // run on a HeadlessBackend.
    Journal().push_back(what + "@" + std::to_string(engine().time().frameCount()) + "/" +
                        std::to_string(static_cast<engine::HeadlessBackend&>(engine().backend()).framesDrawn()));
  }
};

inline void RegisterTestClasses(engine::ClassRegistry& r) {
  r.Add<Waiter>("Waiter");
  r.Add<Probe>("Probe")
      .Field("label", &Probe::label)
      .Field("target", &Probe::target)
      .Field("hideOnContact", &Probe::hideOnContact)
      .Field("speed", &Probe::speed)
      .Field("count", &Probe::count)
      .Op("Show", &Probe::Show)
      .Op("Hide", &Probe::Hide)
      .Op("Ping", &Probe::Ping)
      .Op("Mark", &Probe::Mark);
}

inline engine::HeadlessGame MakeGame() {
  // Cleared before the game is built, so entries from an earlier game are gone and any made during
  // construction stay.
  Journal().clear();
  return engine::HeadlessGame(RegisterTestClasses, {TOLVARIN_ENGINE_FIXTURES});
}

}  // namespace enginetest
