#pragma once

#include <memory>
#include <string>

#include <SDL_mixer.h>

namespace engine {

// SDL_mixer, loaded when the sound device opens rather than when the program starts:
// with its decoders (MIDI, tracker, FLAC, MP3, Opus...) it maps some thirty libraries,
// which a start that has not shown its first frame yet has no use for. Holds the mixer
// functions the game uses. In the browser the mixer is linked in and the table points
// at it directly. Load is one of the platform parts (platform_parts.h): desktop_parts.cpp
// here, engine/web/web_parts.cpp in the browser.
class MixerLibrary {
 public:
  // SDL_mixer 2's library name on Linux.
  static constexpr const char* kSystemName = "libSDL2_mixer-2.0.so.0";

  // nullptr with `error` naming the library and what is wrong (not installed, or a
  // function missing from it). The library stays loaded until the program ends: its
  // decoders' libraries keep state of their own that must not vanish under them.
  static std::unique_ptr<MixerLibrary> Load(const std::string& name, std::string* error);
  MixerLibrary(const MixerLibrary&) = delete;
  MixerLibrary& operator=(const MixerLibrary&) = delete;

  decltype(&::Mix_OpenAudio) openAudio = nullptr;
  decltype(&::Mix_CloseAudio) closeAudio = nullptr;
  decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&::Mix_LoadWAV_RW) loadWavRw = nullptr;
  decltype(&::Mix_FreeChunk) freeChunk = nullptr;
  decltype(&::Mix_PlayChannelTimed) playChannelTimed = nullptr;
  decltype(&::Mix_HaltChannel) haltChannel = nullptr;
  decltype(&::Mix_Playing) playing = nullptr;
  decltype(&::Mix_GroupOldest) groupOldest = nullptr;
  decltype(&::Mix_Volume) volume = nullptr;
  decltype(&::Mix_Pause) pause = nullptr;
  decltype(&::Mix_Resume) resume = nullptr;
  decltype(&::Mix_Paused) paused = nullptr;

 private:
  MixerLibrary() = default;
};

}  // namespace engine
