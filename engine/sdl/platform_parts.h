#pragma once

// The parts of the SDL backend that differ between the desktop and the browser build,
// chosen in one place. A browser has no legacy store to carry over, keeps its data
// folder in IndexedDB and shares through the page.
#include "engine/services/encrypted_legacy_store.h"  // the file name, on both

#ifdef __EMSCRIPTEN__
#include "engine/web/absent_legacy_store.h"
#include "engine/web/synced_file_preferences.h"
#include "engine/web/web_share_sheet.h"
namespace engine {
using PlatformLegacyStore = AbsentLegacyStore;
using PlatformPreferences = SyncedFilePreferences;
}  // namespace engine
#else
#include "engine/file_preferences.h"
#include "engine/sdl/desktop_share_sheet.h"
namespace engine {
using PlatformLegacyStore = EncryptedLegacyStore;
using PlatformPreferences = FilePreferences;
}  // namespace engine
#endif
