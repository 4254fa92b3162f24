// The browser's platform parts: the page's share sheet, the data folder kept in
// IndexedDB, no legacy store (a browser never had the earlier version), links opened in
// the browser's tabs, and SDL_mixer linked in.
#include <SDL.h>

#include "engine/sdl/mixer_library.h"
#include "engine/sdl/platform_parts.h"
#include "engine/web/absent_legacy_store.h"
#include "engine/web/page_link_opener.h"
#include "engine/web/synced_file_preferences.h"
#include "engine/web/web_share_sheet.h"

namespace engine {

// Only the second callback, the one for downloads, reaches the sheet; the first and the string are
// ignored.
std::unique_ptr<ShareSheet> PlatformParts::MakeShareSheet(Log log, Told, Told downloaded, const std::string&) {
  return std::make_unique<WebShareSheet>(std::move(log), std::move(downloaded));
}

// The caller holds the base type, yet destroying the object still runs the derived destructor,
// which flushes the last changes.
std::unique_ptr<FilePreferences> PlatformParts::MakePreferences(const std::string& path,
                                                                FilePreferences::WriteReport report) {
  return std::make_unique<SyncedFilePreferences>(path, std::move(report));
}

// Clears the caller's string, so no earlier file name lingers in it; the pointer must not be null.
std::unique_ptr<LegacyStore> PlatformParts::MakeLegacyStore(const std::string&, Log, std::string* file) {
  file->clear();
  return std::make_unique<AbsentLegacyStore>();
}

// The template wraps PageLinkOpener, which has no base class of its own, as a LinkOpener.
std::unique_ptr<PlatformParts::LinkOpener> PlatformParts::MakeLinkOpener(Log log) {
  return std::make_unique<LinkOpenerOf<PageLinkOpener>>(std::move(log));
}

std::string PlatformParts::Name() { return "Browser"; }

std::uint32_t PlatformParts::WindowFlags() { return SDL_WINDOW_OPENGL; }

bool PlatformParts::WarmShadersAtStart() { return false; }

std::string PlatformParts::PictureCacheDir(const std::string&) { return std::string(); }

// The mixer is linked into the program, so there is no library to open: both arguments go unused,
// the error string is left as it was, and the result is not null.
std::unique_ptr<MixerLibrary> MixerLibrary::Load(const std::string&, std::string*) {
  std::unique_ptr<MixerLibrary> lib(new MixerLibrary());
  // The table is filled by hand, so a function pointer added to MixerLibrary needs its own
  // assignment here.
  lib->openAudio = &Mix_OpenAudio;
  lib->closeAudio = &Mix_CloseAudio;
  lib->allocateChannels = &Mix_AllocateChannels;
  lib->loadWavRw = &Mix_LoadWAV_RW;
  lib->freeChunk = &Mix_FreeChunk;
  lib->playChannelTimed = &Mix_PlayChannelTimed;
  lib->haltChannel = &Mix_HaltChannel;
  lib->playing = &Mix_Playing;
  lib->groupOldest = &Mix_GroupOldest;
  lib->volume = &Mix_Volume;
  lib->pause = &Mix_Pause;
  lib->resume = &Mix_Resume;
  lib->paused = &Mix_Paused;
  return lib;
}

}  // namespace engine
