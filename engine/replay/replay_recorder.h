#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/frame_tap.h"
#include "engine/replay/field_units.h"
#include "engine/replay/replay_game_services.h"
#include "engine/replay/replay_legacy_store.h"
#include "engine/replay/replay_writer.h"
#include "engine/replay/state_digest.h"

namespace engine {

// Records a run into a replay file: the device, seed, scene and saved preferences at the
// start, then every frame's time and input, button taps, the services' answers, and a
// state digest every few frames. Lives longer than the engine it records.
class ReplayRecorder : public FrameTap {
 public:
  explicit ReplayRecorder(StateDigest::Describer game) : game_(std::move(game)) {}

  // Writes the header and starts listening; before the first scene loads. False with
  // error() when the file cannot be written.
  bool Start(Engine& engine, const std::string& path, const std::string& gameVersion, const std::string& scene,
             uint64_t seed);
  void Tap(Input& input, float& dt, const View& view) override;
  void Layout(ScreenLayout& layout) override;
  void ButtonTapped(const GameObject& button) override;
  void FrameDone(Engine& engine) override;
  // Ends the file with the final state digest. False with error() on a write problem.
  bool Finish(Engine& engine);

  const std::string& error() const { return writer_.error(); }
  // The final digest's summary, after Finish.
  const std::string& summary() const { return summary_; }

 private:
  void Note(const ReplayEvent& e) { writer_.Add(e); }
  StateDigest::Describer game_;
  ReplayWriter writer_;
  std::unique_ptr<ReplayGameServices> services_;
  std::unique_ptr<ReplayLegacyStore> legacy_;
  uint32_t digestEvery_ = 60;
  Vec3 acceleration_{0.0f, 0.0f, 0.0f};
  ScreenLayout layout_;  // the last one noted
  std::map<int, FieldUnits::Point> held_;  // where each finger down was last noted
  bool started_ = false;
  std::string summary_;
};

}  // namespace engine
