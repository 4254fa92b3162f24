// The desktop's platform parts: the share sheet that keeps a copy in Pictures, the
// preferences file, the earlier version's encrypted store, links opened by xdg-open,
// and SDL_mixer loaded when the sound device opens.
#include <SDL.h>
#include <SDL_loadso.h>

#include "engine/sdl/desktop_link_opener.h"
#include "engine/sdl/desktop_share_sheet.h"
#include "engine/sdl/mixer_library.h"
#include "engine/sdl/platform_parts.h"
#include "engine/services/encrypted_legacy_store.h"

namespace engine {

// The second Told callback is left unnamed and unused here; the desktop sheet reports both success
// and failure through `saved`.
std::unique_ptr<ShareSheet> PlatformParts::MakeShareSheet(Log log, Told saved, Told, const std::string& picturesDir) {
  return std::make_unique<DesktopShareSheet>(std::move(log), std::move(saved), picturesDir);
}

std::unique_ptr<FilePreferences> PlatformParts::MakePreferences(const std::string& path,
                                                                FilePreferences::WriteReport report) {
  return std::make_unique<FilePreferences>(path, std::move(report));
}

std::unique_ptr<LegacyStore> PlatformParts::MakeLegacyStore(const std::string& dataDir, Log log, std::string* file) {
  // No folder (a replay's memory-only saved data): a store that reads nothing.
  *file = dataDir.empty() ? std::string() : JoinPath(dataDir, std::string(EncryptedLegacyStore::kFileName));
  // The path is also handed back through `file`, which must not be null, so the caller and the
  // store work from the same string.
  return std::make_unique<EncryptedLegacyStore>(*file, std::move(log));
}

// DesktopLinkOpener does not itself derive from LinkOpener, so a LinkOpenerOf made for it is
// returned. Only the log is passed, which leaves the program at its default, xdg-open.
std::unique_ptr<PlatformParts::LinkOpener> PlatformParts::MakeLinkOpener(Log log) {
  return std::make_unique<LinkOpenerOf<DesktopLinkOpener>>(std::move(log));
}

// SDL's own name for the system, such as "Linux".
std::string PlatformParts::Name() { return SDL_GetPlatform(); }

// Zero adds no SDL window flags.
std::uint32_t PlatformParts::WindowFlags() { return 0; }

bool PlatformParts::WarmShadersAtStart() { return true; }

std::string PlatformParts::PictureCacheDir(const std::string& cacheDir) { return JoinPath(cacheDir, "pictures"); }

namespace {

// Function is deduced from the member that `out` points to, so each symbol is cast to that
// member's own type. The cast checks nothing: the types declared in MixerLibrary must match the
// library's functions. On failure `out` is left as it was and `error` names the symbol.
template <typename Function>
bool Find(void* handle, const char* symbol, Function* out, const std::string& name, std::string* error) {
  void* address = SDL_LoadFunction(handle, symbol);
  if (address == nullptr) {
    *error = name + " has no " + symbol + " (not SDL_mixer 2)";
    return false;
  }
  *out = reinterpret_cast<Function>(address);
  return true;
}

}  // namespace

// Gives back a library with every listed function found, or null with the reason in `error`; a
// partly filled one is never returned.
std::unique_ptr<MixerLibrary> MixerLibrary::Load(const std::string& name, std::string* error) {
  // A bare file name is looked up along the system loader's search path.
  void* handle = SDL_LoadObject(name.c_str());
  if (handle == nullptr) {
    *error = "cannot load " + name + " (SDL_mixer 2; Debian: libsdl2-mixer-2.0-0): " + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<MixerLibrary> lib(new MixerLibrary());
  // The && chain stops at the first missing symbol, so `error` names that one and is not
  // overwritten by later lookups. If Mix_Playing is absent, Mix_GroupOldest and those after it are
  // not tried.
  const bool ok = Find(handle, "Mix_OpenAudio", &lib->openAudio, name, error) &&
                  Find(handle, "Mix_CloseAudio", &lib->closeAudio, name, error) &&
                  Find(handle, "Mix_AllocateChannels", &lib->allocateChannels, name, error) &&
                  Find(handle, "Mix_LoadWAV_RW", &lib->loadWavRw, name, error) &&
                  Find(handle, "Mix_FreeChunk", &lib->freeChunk, name, error) &&
                  Find(handle, "Mix_PlayChannelTimed", &lib->playChannelTimed, name, error) &&
                  Find(handle, "Mix_HaltChannel", &lib->haltChannel, name, error) &&
                  Find(handle, "Mix_Playing", &lib->playing, name, error) &&
                  Find(handle, "Mix_GroupOldest", &lib->groupOldest, name, error) &&
                  Find(handle, "Mix_Volume", &lib->volume, name, error) &&
                  Find(handle, "Mix_Pause", &lib->pause, name, error) &&
                  Find(handle, "Mix_Resume", &lib->resume, name, error) &&
                  Find(handle, "Mix_Paused", &lib->paused, name, error);
  if (!ok) {
    // Pointers found so far become invalid here, but lib goes out of scope at the return and none
    // of them reaches the caller.
    SDL_UnloadObject(handle);  // never used: nothing of it can be holding state yet
    return nullptr;
  }
  // The handle is not unloaded on success, because the function pointers in lib are valid only
  // while the library stays loaded.
  return lib;
}

}  // namespace engine
