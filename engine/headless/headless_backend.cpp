#include "engine/headless/headless_backend.h"

#include <algorithm>

#include "engine/file_preferences.h"

namespace engine {

HeadlessBackend::HeadlessBackend() : prefs_(std::make_unique<MemoryPreferences>()) {}

void HeadlessBackend::UsePreferenceFile(const std::string& path) { prefs_ = std::make_unique<FilePreferences>(path); }

void HeadlessBackend::QueueFrameTimes(const std::vector<float>& times) {
  queuedTimes_.insert(queuedTimes_.end(), times.begin(), times.end());
}

void HeadlessBackend::TouchDown(int id, Vec2 pixel) { fingers_.push_back({id, pixel}); }

void HeadlessBackend::TouchMove(int id, Vec2 pixel) {
  for (Finger& f : fingers_) {
    if (f.id == id && !f.lifted) {
      f.position = pixel;
      f.moved = true;
    }
  }
}

void HeadlessBackend::TouchUp(int id) {
  for (Finger& f : fingers_) {
    if (f.id == id) f.lifted = true;
  }
}

void HeadlessBackend::DescribeDevice(Input& input) {
  input.SetLanguage(language_);
  input.SetPlatform(platformName_);
}

float HeadlessBackend::BeginFrame(Input& input) {
  ++frame_;
  audio_.frame = frame_;
  std::vector<Touch> touches;
  for (Finger& f : fingers_) {
    TouchPhase phase = f.lifted ? TouchPhase::Ended
                       : f.fresh ? TouchPhase::Began
                       : f.moved ? TouchPhase::Moved
                                 : TouchPhase::Stationary;
    touches.push_back({f.id, f.position, phase});
    f.fresh = false;
    f.moved = false;
  }
  std::erase_if(fingers_, [](const Finger& f) { return f.lifted; });
  input.SetTouches(std::move(touches));
  input.SetAcceleration(acceleration_);
  input.SetBackDown(backPending_);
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
  platform_.drawnWidth = view.screen().width;
  platform_.drawnHeight = view.screen().height;
  platform_.drawnFrame = frame_;
}

}  // namespace engine
