// Sound through SDL_mixer on the dummy driver: overlapping one-shots, volume, caching.
#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "engine/sdl/sdl_audio.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

using engine::SdlAudio;

// A half-second 440 Hz tone as a 16-bit mono WAV.
std::string WriteTone(const std::string& dir) {
  // Half a second at 22050 samples a second is 11025 samples, or 22050 bytes of sound. The numbers
  // are written as they lie in memory, which gives WAV's little-endian order on a little-endian
  // machine.
  const int rate = 22050;
  const int samples = rate / 2;
  std::vector<int16_t> pcm(samples);
  for (int i = 0; i < samples; ++i) {
    pcm[static_cast<size_t>(i)] =
        static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate));
  }
  std::string path = dir + "/tone.wav";
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t bytes = static_cast<uint32_t>(samples * 2);
  out.write("RIFF", 4);
  // The size in the RIFF header leaves out the first eight bytes of the file: 36 bytes of header
  // remain, plus the samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  // The format block is 16 bytes long: PCM, one channel, the sample rate, bytes per second, bytes
  // per sample frame and bits per sample. The rate times two and the 2 both follow from 16-bit
  // mono and have to change with it.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
  // The stream closes as the function returns, so the file is complete before a caller can play
  // it.
  return path;
}

// The base volume lies below the mixer's maximum, which leaves room for sounds louder than 1. A
// factor of 1.5 giving 120 fits a base of 80; ten times the base is past the top and is held at
// MIX_MAX_VOLUME.
TEST(SdlAudio, LouderThanOneIsLouderAndTheTopClamps) {
  EXPECT_EQ(SdlAudio::MixerVolume(1.0f), SdlAudio::kBaseVolume);
  EXPECT_GT(SdlAudio::MixerVolume(1.5f), SdlAudio::MixerVolume(1.0f));
  EXPECT_EQ(SdlAudio::MixerVolume(1.5f), 120);
  EXPECT_LT(SdlAudio::MixerVolume(0.5f), SdlAudio::MixerVolume(1.0f));
  EXPECT_EQ(SdlAudio::MixerVolume(0.0f), 0);
  EXPECT_EQ(SdlAudio::MixerVolume(10.0f), MIX_MAX_VOLUME);
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts SDL without any subsystem, so bringing up the sound is left to Open.
    ASSERT_EQ(SDL_Init(0), 0);
    audio_ = std::make_unique<SdlAudio>([this](const std::string& line) { log_.push_back(line); });
    ASSERT_TRUE(audio_->Open()) << (log_.empty() ? "" : log_.front());
    tone_ = WriteTone(sdltest::TempDir("audio"));
  }
  void TearDown() override {
    // The sound object goes first, while SDL is still up. Its log callback also writes to log_,
    // which is declared after audio_ and would be destroyed before it if the fixture's own
    // destructor did this.
    audio_.reset();
    SDL_Quit();
  }
  std::unique_ptr<SdlAudio> audio_;
  std::vector<std::string> log_;
  std::string tone_;
};

// The half-second tone outlasts the three calls, so all three are still playing when they are
// counted. One load for three shots shows that the file is kept after the first.
TEST_F(SdlAudioTest, OneShotsOverlapOnTheirOwnChannelsAndLoadOnce) {
  audio_->PlayOneShot(tone_, 1.0f);
  int first = audio_->lastChannel();
  audio_->PlayOneShot(tone_, 1.5f);
  int second = audio_->lastChannel();
  audio_->PlayOneShot(tone_, 1.0f);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(audio_->playing(), 3);
  EXPECT_EQ(audio_->loads(), 1);
  // A volume of -1 asks the mixer for the channel's volume without changing it. The second shot
  // was played at 1.5, so its channel must be the louder one.
  EXPECT_GT(audio_->mixer()->volume(second, -1), audio_->mixer()->volume(first, -1));
}

TEST_F(SdlAudioTest, MoreShotsThanChannelsReplaceTheOldest) {
  // Five shots more than there are channels: each must still get one, so the count stays at the
  // limit and the last shot has a valid channel.
  for (int i = 0; i < SdlAudio::kChannels + 5; ++i) audio_->PlayOneShot(tone_, 1.0f);
  EXPECT_EQ(audio_->playing(), SdlAudio::kChannels);
  EXPECT_GE(audio_->lastChannel(), 0);
}

TEST_F(SdlAudioTest, PauseAndResumeHoldEveryChannel) {
  audio_->PlayOneShot(tone_, 1.0f);
  audio_->Pause();
  // Channel -1 stands for all channels, and the mixer answers with how many are paused: the one
  // playing, then none.
  EXPECT_EQ(audio_->mixer()->paused(-1), 1);
  audio_->Resume();
  EXPECT_EQ(audio_->mixer()->paused(-1), 0);
}

TEST_F(SdlAudioTest, AFileThatDoesNotLoadIsLoggedOnceAndSkipped) {
  // Missing, or a FIFO (which would block a plain open) or a folder in the sound's place.
  const std::string dir = sdltest::TempDir("sounds-special");
  ASSERT_EQ(::mkfifo((dir + "/fifo.wav").c_str(), 0600), 0);
  std::filesystem::create_directories(dir + "/folder.wav");
  const std::pair<std::string, std::string> cases[] = {
      {sdltest::Fixtures() + "/sounds/none.wav", "No such file"},
      {dir + "/fifo.wav", "not a regular file but a FIFO"},
      {dir + "/folder.wav", "not a regular file but a folder"},
  };
  for (const auto& [file, why] : cases) {
    // The log is emptied for each file, so the single line expected after two plays belongs to
    // this one and the second play must have added nothing.
    log_.clear();
    audio_->PlayOneShot(file, 1.0f);
    audio_->PlayOneShot(file, 1.0f);
    EXPECT_EQ(audio_->lastChannel(), -1);
    ASSERT_EQ(log_.size(), 1u) << file;
    EXPECT_NE(log_[0].find(file + ": cannot load the sound: "), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(why), std::string::npos) << log_[0];
  }
}

TEST(SdlAudioNoDevice, TheGameGoesOnSilent) {
  // The driver name is read when the sound opens, so it is set before that, and put back to dummy
  // at the end for the tests that follow in this process.
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  ASSERT_EQ(SDL_Init(0), 0);
  std::vector<std::string> log;
  {
    SdlAudio audio([&](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(audio.Open());
    audio.PlayOneShot("/nowhere.wav", 1.0f);
    audio.Pause();
    audio.Resume();
    EXPECT_EQ(audio.playing(), 0);
  }
  SDL_Quit();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Only the failed opening is reported; the shot, the pause and the resume after it stay quiet.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("no sound"), std::string::npos);
}

// The sound system started but the device did not open (here: the disk driver cannot
// write its file). At exit the subsystem is left to the system as an open device is: ALSA's
// device watcher would otherwise be joined, after one more look for devices.
TEST(SdlAudioNoDevice, AtExitTheSoundSystemIsLeftToTheSystemEvenWithoutADevice) {
  const std::string dir = sdltest::TempDir("audio-nodevice");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", dir.c_str(), 1);  // a folder: no file can be written there
  ASSERT_EQ(SDL_Init(0), 0);
  std::vector<std::string> log;
  {
    SdlAudio audio([&](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(audio.Open());
    // Open failed, yet the audio subsystem is up: this is the state between nothing started and a
    // device open that the test needs.
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    audio.ReleaseForExit();
  }
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  // The object was destroyed and left the subsystem running, so the test shuts it down itself
  // before the next one starts.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_Quit();
  unsetenv("SDL_DISKAUDIOFILE");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("no sound"), std::string::npos);
}

TEST(SdlAudioOpening, TheDeviceAndTheMixerOpenAfterTheFirstFrameOrAtTheFirstSound) {
  const std::string tone = WriteTone(sdltest::TempDir("audio-opening"));
  for (bool soundFirst : {false, true}) {
    SCOPED_TRACE(soundFirst ? "a sound in the first frame" : "no sound");
    auto backend = sdltest::MakeBackend(soundFirst ? "audio-first" : "audio-later");
    ASSERT_TRUE(backend);
    EXPECT_FALSE(backend->sdlAudio().available());  // not before the first frame
    EXPECT_EQ(backend->sdlAudio().mixer(), nullptr);
    engine::Input input;
    backend->BeginFrame(input);
    if (soundFirst) backend->audio().PlayOneShot(tone, 1.0f);
    // The first frame alone opens nothing, but a sound played in it opens the device at once.
    // Without a sound the second BeginFrame does it.
    EXPECT_EQ(backend->sdlAudio().available(), soundFirst);
    EXPECT_EQ(backend->sdlAudio().mixer() != nullptr, soundFirst);
    backend->BeginFrame(input);
    EXPECT_TRUE(backend->sdlAudio().available());
    // The mixer loaded on the way plays the game's sounds.
    backend->audio().PlayOneShot(tone, 1.0f);
    EXPECT_GE(backend->sdlAudio().lastChannel(), 0);
    // The tone from the first frame is still sounding beside the new one, so that case counts two.
    EXPECT_EQ(backend->sdlAudio().playing(), soundFirst ? 2 : 1);
  }
}

TEST(SdlAudioNoMixer, OneLineNamesWhatIsMissingAndTheGameGoesOnSilent) {
  struct Case {
    const char* name;
    const char* library;
    const char* said;
  };
  // Two different failures: a library that cannot be found, and one that loads but lacks the
  // mixer's functions. Each must name its own cause.
  const Case cases[] = {
      {"not installed", "libtolvarin-no-such-mixer.so.0", "cannot load libtolvarin-no-such-mixer.so.0"},
      {"another library", "libm.so.6", "libm.so.6 has no Mix_OpenAudio"},
  };
  ASSERT_EQ(SDL_Init(0), 0);
  const std::string tone = WriteTone(sdltest::TempDir("audio-nomixer"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    SdlAudio audio([&](const std::string& line) { log.push_back(line); }, c.library);
    audio.OpenLater();
    // The first shot meets the missing mixer and the later ones must not report it again, so three
    // shots leave one line in the log.
    for (int i = 0; i < 3; ++i) audio.PlayOneShot(tone, 1.0f);  // as the game plays them
    EXPECT_FALSE(audio.available());
    EXPECT_EQ(audio.mixer(), nullptr);
    EXPECT_EQ(audio.lastChannel(), -1);
    audio.Pause();
    audio.Resume();
    EXPECT_EQ(audio.playing(), 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("no sound: ", 0), 0u) << log[0];
    EXPECT_NE(log[0].find(c.said), std::string::npos) << log[0];
  }
  SDL_Quit();
}

}  // namespace
