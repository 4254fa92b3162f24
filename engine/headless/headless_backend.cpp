/*
 * Feeds scripted input and frame times to the engine and notes what was drawn. BeginFrame moves
 * the script on by one frame, and Draw passes the screen size and frame number to the platform for
 * later captures.
 */
#include "engine/headless/headless_backend.h"


#include "engine/file_preferences.h"

namespace engine {

HeadlessBackend::HeadlessBackend() : prefs_(std::make_unique<MemoryPreferences>()) {}

// Destroys the previous preferences object, so call this before anything keeps a reference from
// preferences().
void HeadlessBackend::UsePreferenceFile(const std::string& path) { prefs_ = std::make_unique<FilePreferences>(path); }

void HeadlessBackend::QueueFrameTimes(const std::vector<float>& times) {
  queuedTimes_.insert(queuedTimes_.end(), times.begin(), times.end());
}

// The test's finger id is the engine's id.
void HeadlessBackend::TouchDown(int id, Vec2 pixel) { fingers_.Down({0, id}, id, pixel); }

void HeadlessBackend::TouchMove(int id, Vec2 pixel) { fingers_.Move({0, id}, pixel); }

void HeadlessBackend::TouchUp(int id) { fingers_.Up({0, id}); }

void HeadlessBackend::DescribeDevice(Input& input) {
  input.SetLanguage(language_);
  input.SetPlatform(platformName_);
}

float HeadlessBackend::BeginFrame(Input& input) {
  ++frame_;
  // Stamped before the game runs, so sounds played during this frame carry its number.
  audio_.frame = frame_;
  input.SetTouches(fingers_.TakeFrame());
  input.SetAcceleration(acceleration_);
  input.SetBackDown(backPending_);
  // One press is seen for a single frame.
  backPending_ = false;
  DescribeDevice(input);
  float dt = frameTime_;
  if (!queuedTimes_.empty()) {
    dt = queuedTimes_.front();
    queuedTimes_.pop_front();
  }
  return dt;
}

void HeadlessBackend::Draw(const Scene&, const View& view) {
  ++framesDrawn_;
  // CaptureScreen builds its image from these values, and gives none while the size is still zero.
  platform_.drawnWidth = view.screen().width;
  platform_.drawnHeight = view.screen().height;
  platform_.drawnFrame = frame_;
}

}  // namespace engine
