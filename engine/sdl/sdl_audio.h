#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <SDL_mixer.h>

#include "engine/audio.h"
#include "engine/sdl/mixer_library.h"

namespace engine {

// One-shot sounds through SDL_mixer. Each playback takes a free channel of its own, so
// playbacks overlap. Without a sound device, or without SDL_mixer, the game goes on
// silent. The mixer library itself is loaded when the device opens.
class SdlAudio : public Audio {
 public:
  static constexpr int kChannels = 32;
  // SDL_mixer tops out at 128. A clip at volume 1 plays at 80 of 128, so louder calls up
  // to 1.6 still sound louder (1.5 plays at 120); above that it clamps.
  static constexpr int kBaseVolume = 80;
  static int MixerVolume(float volume);

  using Log = std::function<void(const std::string&)>;
  // `mixerLibrary` is the SDL_mixer library to load when the device opens.
  explicit SdlAudio(Log log, std::string mixerLibrary = MixerLibrary::kSystemName);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Loads the mixer and opens the sound device; false (logged once) when either fails.
  bool Open();
  // Opens the device when the first sound plays or OpenIfWanted is called, whichever
  // comes first: the first frame need not wait for it (nor a run that plays nothing).
  void OpenLater() { wanted_ = true; }
  void OpenIfWanted() {
    if (wanted_ && !open_ && !tried_) Open();
  }
  bool available() const { return open_; }

  void PlayOneShot(const std::string& assetPath, float volume) override;
  void Pause();
  void Resume();
  // For the end of the program: every sound stops now, and the device is left for the
  // system to close at exit. Closing it here would join SDL's mixing thread, which waits
  // on the device: the largest part of a quit, and all of it when the device stalls.
  void ReleaseForExit();

  int playing() const;
  int loads() const { return loads_; }
  // The channel of the last playback, -1 when it did not play.
  int lastChannel() const { return lastChannel_; }
  // The loaded mixer; nullptr before the device is opened or when it could not be loaded.
  const MixerLibrary* mixer() const { return mixer_.get(); }

 private:
  Log log_;
  std::string mixerLibrary_;
  std::unique_ptr<MixerLibrary> mixer_;
  bool open_ = false;
  bool wanted_ = false;
  bool tried_ = false;
  bool audioStarted_ = false;
  bool released_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, bool> failed_;
  int loads_ = 0;
  int lastChannel_ = -1;
};

}  // namespace engine
