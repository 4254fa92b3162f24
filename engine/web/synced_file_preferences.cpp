/*
 * Passes each reported write on to IndexedDB through BrowserStorage.
 */
#include "engine/web/synced_file_preferences.h"

#include "engine/web/browser_storage.h"

namespace engine {

void SyncedFilePreferences::Wrote() { BrowserStorage::Save(); }

}  // namespace engine
