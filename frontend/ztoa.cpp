#include "frontend/ztoa.h"

#include <cmath>

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "frontend/build_settings.h"
#include "frontend/saved_keys.h"

namespace game {

namespace {

// The earlier version's keys, in its own store; read once here and never written.
constexpr FloatKey kLegacyBrp{"brp", 0.0f};
constexpr FloatKey kLegacyTops{"tops", 0.0f};

// A stored "nan" or "inf" reads as a number but would freeze the best time and the
// fire interval for good; carry it over as unreadable instead.
float ReadLegacy(engine::LegacyStore& store, const FloatKey& key) {
  const float value = store.GetFloat(key.name, key.defaultValue);
  return std::isfinite(value) ? value : key.defaultValue;
}

}  // namespace

void ztoa::Awake() { engine().legacyStore().Initialise(LegacyStorePassword(), LegacyStoreSalt()); }

void ztoa::Start() { StartRoutine(MigrateSavedData()); }

engine::Routine ztoa::MigrateSavedData() {
  // Old data that this start cannot read (its crypto library is missing) must not be
  // replaced by zeros and marked done: nothing is written, and the next start tries again.
  const bool later = engine().legacyStore().unreadableForNow();
  oldBrp = ReadLegacy(engine().legacyStore(), kLegacyBrp);
  oldTops = ReadLegacy(engine().legacyStore(), kLegacyTops);
  co_await engine::WaitSeconds{0.1f};
  engine::Preferences& prefs = engine().preferences();
  if (!later) {
    Store(prefs, SavedKeys::brp2, oldBrp);
    Store(prefs, SavedKeys::tops2, oldTops);
  }
  co_await engine::WaitSeconds{0.1f};
  if (!later) Store(prefs, SavedKeys::ztset, 1);
  engine().LoadScene("start");
}

void ztoa::Register(engine::ClassRegistry& registry) { registry.Add<ztoa>("ztoa"); }

}  // namespace game
