#include "engine/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <SDL.h>

#include "engine/data_limits.h"
#include "engine/regular_file.h"

namespace engine {

int SdlAudio::MixerVolume(float volume) {
  if (!(volume > 0.0f)) return 0;
  long v = std::lround(static_cast<float>(kBaseVolume) * volume);
  return static_cast<int>(std::clamp<long>(v, 0, MIX_MAX_VOLUME));
}

SdlAudio::SdlAudio(Log log, std::string mixerLibrary)
    : log_(std::move(log)), mixerLibrary_(std::move(mixerLibrary)) {}

SdlAudio::~SdlAudio() {
  if (open_) {
    mixer_->haltChannel(-1);
    for (auto& [path, chunk] : chunks_) mixer_->freeChunk(chunk);
    if (!released_) mixer_->closeAudio();
  }
  if (audioStarted_ && !released_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // The mixing thread runs the library's code until the process ends: it stays loaded
  // (held from a static, never unloaded).
  static MixerLibrary* keptForExit = nullptr;
  if (released_) keptForExit = mixer_.release();
  (void)keptForExit;
}

void SdlAudio::ReleaseForExit() {
  if (open_) mixer_->haltChannel(-1);
  // Also without a device: ALSA's device watcher, started with the subsystem, would be
  // waited for and would look for devices once more on the way out.
  released_ = true;
}

bool SdlAudio::Open() {
  if (open_) return true;
  tried_ = true;
  std::string missing;
  mixer_ = MixerLibrary::Load(mixerLibrary_, &missing);
  if (!mixer_) {
    log_("no sound: " + missing);
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_(std::string("no sound: ") + SDL_GetError());
    return false;
  }
  audioStarted_ = true;
  if (mixer_->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log_(std::string("no sound: ") + SDL_GetError());
    return false;
  }
  mixer_->allocateChannels(kChannels);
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
    // Decoded whole from memory (WAV and OGG alike): the file is read once, safely.
    std::string why;
    std::optional<std::string> bytes = RegularFile::Read(assetPath, DataLimits::kMediaBytes, &why);
    if (bytes) {
      chunk = mixer_->loadWavRw(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
      if (chunk == nullptr) why = SDL_GetError();
    }
    if (chunk == nullptr) {
      failed_[assetPath] = true;
      log_(assetPath + ": cannot load the sound: " + why);
      return;
    }
    ++loads_;
    chunks_[assetPath] = chunk;
  }
  // Pick the free channel ourselves, so its volume is set before it starts.
  int channel = -1;
  for (int c = 0; c < kChannels; ++c) {
    if (mixer_->playing(c) == 0) {
      channel = c;
      break;
    }
  }
  if (channel < 0) {
    // Every channel busy: the oldest playback gives way to the newest.
    channel = mixer_->groupOldest(-1);
    if (channel < 0) return;
    mixer_->haltChannel(channel);
  }
  mixer_->volume(channel, MixerVolume(volume));
  if (mixer_->playChannelTimed(channel, chunk, 0, -1) < 0) return;
  lastChannel_ = channel;
}

void SdlAudio::Pause() {
  if (open_) mixer_->pause(-1);
}

void SdlAudio::Resume() {
  if (open_) mixer_->resume(-1);
}

int SdlAudio::playing() const { return open_ ? mixer_->playing(-1) : 0; }

}  // namespace engine
