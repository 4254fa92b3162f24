#include "engine/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

namespace engine {

int SdlAudio::MixerVolume(float volume) {
  if (!(volume > 0.0f)) return 0;
  long v = std::lround(static_cast<float>(kBaseVolume) * volume);
  return static_cast<int>(std::clamp<long>(v, 0, MIX_MAX_VOLUME));
}

SdlAudio::SdlAudio(Log log) : log_(std::move(log)) {}

SdlAudio::~SdlAudio() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open() {
  if (open_) return true;
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_(std::string("no sound: ") + SDL_GetError());
    return false;
  }
  audioStarted_ = true;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log_(std::string("no sound: ") + Mix_GetError());
    return false;
  }
  Mix_AllocateChannels(kChannels);
  open_ = true;
  return true;
}

void SdlAudio::PlayOneShot(const std::string& assetPath, float volume) {
  lastChannel_ = -1;
  OpenIfWanted();
  if (!open_ || failed_.count(assetPath) != 0) return;
  Mix_Chunk* chunk = nullptr;
  auto it = chunks_.find(assetPath);
  if (it != chunks_.end()) {
    chunk = it->second;
  } else {
    chunk = Mix_LoadWAV(assetPath.c_str());  // WAV and OGG alike
    if (chunk == nullptr) {
      failed_[assetPath] = true;
      log_(assetPath + ": cannot load the sound: " + Mix_GetError());
      return;
    }
    ++loads_;
    chunks_[assetPath] = chunk;
  }
  // Pick the free channel ourselves, so its volume is set before it starts.
  int channel = -1;
  for (int c = 0; c < kChannels; ++c) {
    if (Mix_Playing(c) == 0) {
      channel = c;
      break;
    }
  }
  if (channel < 0) {
    // Every channel busy: the oldest playback gives way to the newest.
    channel = Mix_GroupOldest(-1);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
  }
  Mix_Volume(channel, MixerVolume(volume));
  if (Mix_PlayChannel(channel, chunk, 0) < 0) return;
  lastChannel_ = channel;
}

void SdlAudio::Pause() {
  if (open_) Mix_Pause(-1);
}

void SdlAudio::Resume() {
  if (open_) Mix_Resume(-1);
}

int SdlAudio::playing() const { return open_ ? Mix_Playing(-1) : 0; }

}  // namespace engine
