/*
 * Lets the engine run without a window, with a test in the place of the device. The test sets
 * input, screen and frame times between frames, and BeginFrame hands them to the engine. The
 * engine reaches the fakes and recorders through the Backend interface, while the test reaches the
 * same objects through their concrete types. Apart from the preferences, these are plain members,
 * so references to them hold for as long as the backend lives.
 */
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/finger_tracker.h"
#include "engine/headless/fake_game_services.h"
#include "engine/headless/fake_legacy_store.h"
#include "engine/headless/headless_platform.h"
#include "engine/headless/recording_audio.h"
#include "engine/headless/recording_share_sheet.h"
#include "engine/memory_preferences.h"

namespace engine {

// A backend without a window: scripted frame times and input, recorded output.
class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  // Preferences in a file instead of memory (for durability tests).
  void UsePreferenceFile(const std::string& path);

  // Returns the time step for the frame: the next queued time if there is one, otherwise the fixed
  // frame time.
  float BeginFrame(Input& input) override;
  // Also runs inside every BeginFrame, so a language or platform changed between frames reaches
  // the next one.
  void DescribeDevice(Input& input) override;
  ScreenSize screen() const override { return screen_; }
  SafeArea safeArea() const override { return safeArea_; }
  void Draw(const Scene& scene, const View& view) override;
  void Present() override {}

  Audio& audio() override { return audio_; }
  Platform& platform() override { return platform_; }
  // Refers to the current object only; UsePreferenceFile puts another in its place.
  Preferences& preferences() override { return *prefs_; }
  GameServices& gameServices() override { return services_; }
  LegacyStore& legacyStore() override { return legacy_; }
  ShareSheet& shareSheet() override { return share_; }

  // Script.
  void SetScreen(ScreenSize s) { screen_ = s; }
  void SetSafeArea(SafeArea s) { safeArea_ = s; }
  void SetFrameTime(float dt) { frameTime_ = dt; }
  // Adds to the times already queued, and each frame uses up one entry.
  void QueueFrameTimes(const std::vector<float>& times);
  void TouchDown(int id, Vec2 pixel);
  void TouchMove(int id, Vec2 pixel);
  void TouchUp(int id);
  void SetAcceleration(Vec3 a) { acceleration_ = a; }
  // Waits for the next BeginFrame; several presses before it count as one.
  void PressBack() { backPending_ = true; }
  void SetLanguage(std::string lang) { language_ = std::move(lang); }
  void SetPlatform(std::string p) { platformName_ = std::move(p); }

  RecordingAudio& recordedAudio() { return audio_; }
  HeadlessPlatform& recordedPlatform() { return platform_; }
  FakeGameServices& fakeServices() { return services_; }
  FakeLegacyStore& fakeLegacy() { return legacy_; }
  RecordingShareSheet& recordedShares() { return share_; }
  int framesDrawn() const { return framesDrawn_; }

 private:
  ScreenSize screen_{540, 960};
  SafeArea safeArea_;
  float frameTime_ = 1.0f / 60.0f;
  std::deque<float> queuedTimes_;
  FingerTracker fingers_;
  Vec3 acceleration_{0.0f, 0.0f, 0.0f};
  bool backPending_ = false;
  std::string language_ = "en";
  std::string platformName_ = "Android";
  RecordingAudio audio_;
  HeadlessPlatform platform_;
  std::unique_ptr<MemoryPreferences> prefs_;
  FakeGameServices services_;
  FakeLegacyStore legacy_;
  RecordingShareSheet share_;
  // Counts calls to Draw, not frames begun.
  int framesDrawn_ = 0;
  // Raised at the start of BeginFrame, so the first frame is 1.
  uint64_t frame_ = 0;
};

}  // namespace engine
