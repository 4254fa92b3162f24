#include "frontend/sm_state.h"

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "frontend/game_start.h"
#include "frontend/saved_keys.h"

namespace game {

void SMstate::State01() { GameStart::state = 1; }
void SMstate::State02() { GameStart::state = 2; }
void SMstate::State03() { GameStart::state = 3; }
void SMstate::State04() { GameStart::state = 4; }
void SMstate::State05() { GameStart::state = 5; }
void SMstate::State06() { GameStart::state = 6; }
void SMstate::State07() { GameStart::state = 7; }
void SMstate::State08() { GameStart::state = 8; }
void SMstate::State09() { GameStart::state = 9; }
void SMstate::State10() { GameStart::state = 10; }
void SMstate::State11() { GameStart::state = 11; }

void SMstate::MiniBlight() {
  if (miniBlt != nullptr) miniBlt->SetActive(true);
}

void SMstate::GoGame() {
  // From now on the walkthrough offers its skip button. Once it does, the store is not
  // written again: a write waits for the disk, in the frame the game scene opens.
  engine::Preferences& prefs = engine().preferences();
  if (Load(prefs, SavedKeys::tmClear) != 1) Store(prefs, SavedKeys::tmClear, 1);
  engine().LoadScene("testmode");
}

void SMstate::Register(engine::ClassRegistry& registry) {
  registry.Add<SMstate>("SMstate")
      .Field("miniBlt", &SMstate::miniBlt)
      .Op("State01", &SMstate::State01)
      .Op("State02", &SMstate::State02)
      .Op("State03", &SMstate::State03)
      .Op("State04", &SMstate::State04)
      .Op("State05", &SMstate::State05)
      .Op("State06", &SMstate::State06)
      .Op("State07", &SMstate::State07)
      .Op("State08", &SMstate::State08)
      .Op("State09", &SMstate::State09)
      .Op("State10", &SMstate::State10)
      .Op("State11", &SMstate::State11)
      .Op("MiniBlight", &SMstate::MiniBlight)
      .Op("GoGame", &SMstate::GoGame);
}

}  // namespace game
