/*
 * Fills a table of SDL_mixer function pointers in one of two ways, chosen at compile time. Under
 * Emscripten the addresses are taken directly and loading cannot fail. Elsewhere the library is
 * opened by name and each symbol is looked up in turn, and a table is handed out only when all of
 * them were found.
 */
#include "engine/sdl/mixer_library.h"

#include <SDL.h>
#include <SDL_loadso.h>

namespace engine {

#ifdef __EMSCRIPTEN__

// Neither argument is used here, so an error string passed in is left as it was.
std::unique_ptr<MixerLibrary> MixerLibrary::Load(const std::string&, std::string*) {
  std::unique_ptr<MixerLibrary> lib(new MixerLibrary());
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

#else

namespace {

// `Function` is deduced from the table member passed in, so the address is cast to the signature
// SDL_mixer's own header declares.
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

std::unique_ptr<MixerLibrary> MixerLibrary::Load(const std::string& name, std::string* error) {
  void* handle = SDL_LoadObject(name.c_str());
  if (handle == nullptr) {
    *error = "cannot load " + name + " (SDL_mixer 2; Debian: libsdl2-mixer-2.0-0): " + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<MixerLibrary> lib(new MixerLibrary());
  // The && chain stops at the first missing symbol, so `error` names that one and is not
  // overwritten by later lookups.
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
    SDL_UnloadObject(handle);  // never used: nothing of it can be holding state yet
    return nullptr;
  }
  // The table does not keep the handle, so destroying it does not unload the library.
  return lib;
}

#endif

}  // namespace engine
