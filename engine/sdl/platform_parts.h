#pragma once

// The parts of the SDL backend that differ between the desktop and the browser build,
// chosen in one place. A browser has no legacy store to carry over, keeps its data
// folder in IndexedDB, shares through the page and opens links in its tabs.
#include "engine/services/encrypted_legacy_store.h"  // the file name, on both

#ifdef __EMSCRIPTEN__
#include "engine/web/absent_legacy_store.h"
#include "engine/web/page_link_opener.h"
#include "engine/web/synced_file_preferences.h"
#include "engine/web/web_share_sheet.h"
namespace engine {
using PlatformLegacyStore = AbsentLegacyStore;
using PlatformPreferences = SyncedFilePreferences;
using PlatformLinkOpener = PageLinkOpener;
}  // namespace engine
#else
#include "engine/file_preferences.h"
#include "engine/sdl/desktop_link_opener.h"
#include "engine/sdl/desktop_share_sheet.h"
namespace engine {
using PlatformLegacyStore = EncryptedLegacyStore;
using PlatformPreferences = FilePreferences;
using PlatformLinkOpener = DesktopLinkOpener;
}  // namespace engine
#endif
