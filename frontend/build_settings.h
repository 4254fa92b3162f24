#pragma once

#include <string>

namespace game {

// Front-end values fixed when the game is built (frontend/build_settings.cmake).

// The key the earlier version's saved data was stored with. Never log or show them.
const std::string& LegacyStorePassword();
const std::string& LegacyStoreSalt();
// This game's page in the app store, sent along with a shared screenshot.
const std::string& StoreLink();
// The store page of promotion n (1..6); empty for any other n.
const std::string& PromoLink(int n);

}  // namespace game
