#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/frame_tap.h"
#include "engine/memory_preferences.h"
#include "engine/replay/field_units.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_game_services.h"
#include "engine/replay/replay_legacy_store.h"
#include "engine/replay/state_digest.h"

namespace engine {

// Plays a replay file into an engine: the recorded device, frame times and input take
// the place of the backend's, preferences start from the recorded ones (the player's
// own saved data is never touched), and the services answer as they did. The state
// digest is compared wherever the recording wrote one; the first difference stops it.
class ReplayPlayer : public FrameTap {
 public:
  ReplayPlayer(const ReplayFile& file, StateDigest::Describer game);

  // Before the first scene loads; the engine must have been made with the file's seed.
  void Attach(Engine& engine);
  void Describe(Input& input) override;
  void Tap(Input& input, float& dt, const View& view) override;
  void Layout(ScreenLayout& layout) override { layout = layout_; }
  void ButtonTapped(const GameObject& button) override;
  void FrameDone(Engine& engine) override;

  // Every recorded frame has run, or the run left the recording.
  bool done() const { return played_ >= file_->frames().size() || !divergence_.empty(); }
  size_t played() const { return played_; }
  // "" while the run follows the recording; else where and how it first differed.
  const std::string& divergence() const { return divergence_; }
  // After the last frame: the final digest, checked against the recorded one if the
  // recording was closed properly.
  StateDigest Finish(Engine& engine);

 private:
  struct Finger {
    int id = 0;
    Vec2 pixel;
    bool fresh = true;
    bool moved = false;
    bool lifted = false;
  };
  void Diverge(const std::string& what);
  void PlayEvents(const ReplayFrame& frame, Input& input, const View& view);
  void HandOverTouches(Input& input);

  const ReplayFile* file_;
  StateDigest::Describer game_;
  MemoryPreferences prefs_;
  ReplayGameServices services_;
  ReplayLegacyStore legacy_;
  std::vector<Finger> fingers_;
  std::vector<std::string> taps_;  // the current frame's recorded taps still to come
  Vec3 acceleration_{0.0f, 0.0f, 0.0f};
  ScreenLayout layout_;  // the recorded one at this frame
  size_t played_ = 0;
  std::string divergence_;
};

}  // namespace engine
