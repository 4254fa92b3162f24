/*
 * Feeds recorded frames to the engine as its frame tap. Tap loads frame played_ and turns its
 * events into touches, back key, acceleration, layout, expected taps and due answers. ButtonTapped
 * ticks off the expected taps, and FrameDone checks leftovers, stray flags and digests before it
 * moves played_ on. The first mismatch stays in divergence_, which makes done() true, and Finish
 * compares the closing digest.
 */
#include "engine/replay/replay_player.h"

#include "engine/engine.h"

namespace engine {

// Keeps a pointer to the file, so the file must outlive the player.
ReplayPlayer::ReplayPlayer(const ReplayFile& file, StateDigest::Describer game)
    : file_(&file),
      game_(std::move(game)),
      prefs_(MemoryPreferences::FromJson(file.header().preferences)),
      legacy_(file.legacyReads()),
      layout_{{file.header().screenWidth, file.header().screenHeight}, file.header().safeArea} {}

// The engine receives pointers to members, so the player must stay in place while the engine uses
// them.
void ReplayPlayer::Attach(Engine& engine) {
  engine.UsePreferences(&prefs_);
  engine.UseGameServices(&services_);
  engine.UseLegacyStore(&legacy_);
  engine.SetFrameTap(this);
}

// played_ counts finished frames, so a difference in the first frame is reported as frame 1. Later
// differences are dropped, as they may only follow from the first.
void ReplayPlayer::Diverge(const std::string& what) {
  if (divergence_.empty()) divergence_ = "frame " + std::to_string(played_ + 1) + ": " + what;
}

void ReplayPlayer::Describe(Input& input) {
  input.SetLanguage(file_->header().language);
  input.SetPlatform(file_->header().platform);
}

void ReplayPlayer::Tap(Input& input, float& dt, const View& view) {
  taps_.clear();
  if (played_ >= file_->frames().size()) {
    // Past the end: nothing touches the screen any more.
    for (Finger& f : fingers_) f.lifted = true;
    input.SetBackDown(false);
  } else {
    const ReplayFrame& frame = file_->frames()[played_];
    dt = frame.dt;
    PlayEvents(frame, input, view);
  }
  // Set on every frame, because the file holds an acceleration only where it changed.
  input.SetAcceleration(acceleration_);
  HandOverTouches(input);
}

void ReplayPlayer::PlayEvents(const ReplayFrame& frame, Input& input, const View& view) {
  bool back = false;
  std::vector<ReplayEvent> due;
  // Skips lifted fingers, so an id that goes up and down again within one frame reaches the new
  // finger.
  auto live = [&](int id) -> Finger* {
    for (Finger& f : fingers_) {
      if (f.id == id && !f.lifted) return &f;
    }
    return nullptr;
  };
  for (const ReplayEvent& e : frame.events) {
    Vec2 pixel = FieldUnits::ToPixel({e.x, e.y}, view);
    switch (e.kind) {
      case ReplayEvent::Kind::FingerDown: fingers_.push_back({e.id, pixel}); break;
      case ReplayEvent::Kind::FingerMove:
        if (Finger* f = live(e.id)) {
          f->pixel = pixel;
          f->moved = true;
        }
        break;
      case ReplayEvent::Kind::FingerUp:
        if (Finger* f = live(e.id)) {
          f->pixel = pixel;
          f->lifted = true;
        }
        break;
      case ReplayEvent::Kind::Back: back = true; break;
      case ReplayEvent::Kind::Acceleration:
        acceleration_ = {static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.z)};
        break;
      case ReplayEvent::Kind::ButtonTap: taps_.push_back(e.text); break;
      case ReplayEvent::Kind::Layout: layout_ = e.layout; break;
      case ReplayEvent::Kind::ServiceDone: due.push_back(e); break;
      // Digests wait for FrameDone, and legacy reads were given to legacy_ in the constructor.
      default: break;
    }
  }
  input.SetBackDown(back);
  services_.SetDue(std::move(due));
}

// Each finger once in its phase; lifted ones are dropped after their last showing.
void ReplayPlayer::HandOverTouches(Input& input) {
  std::vector<Touch> touches;
  std::vector<Finger> kept;
  for (Finger& f : fingers_) {
    // Lifted wins over fresh, and fresh over moved: a finger that goes down and moves in one frame
    // shows as Began at the moved position.
    TouchPhase phase = f.lifted ? TouchPhase::Ended
                       : f.fresh ? TouchPhase::Began
                       : f.moved ? TouchPhase::Moved
                                 : TouchPhase::Stationary;
    touches.push_back({f.id, f.pixel, phase});
    f.fresh = false;
    f.moved = false;
    if (!f.lifted) kept.push_back(f);
  }
  fingers_ = std::move(kept);
  input.SetTouches(std::move(touches));
}

void ReplayPlayer::ButtonTapped(const GameObject& button) {
  if (taps_.empty()) {
    Diverge("the button '" + button.name() + "' was tapped; the recording tapped none");
  } else if (taps_.front() != button.name()) {
    Diverge("the button '" + button.name() + "' was tapped; the recording tapped '" + taps_.front() + "'");
  } else {
    // Taps must match by name and in order; one left over is reported by FrameDone.
    taps_.erase(taps_.begin());
  }
}

void ReplayPlayer::FrameDone(Engine& engine) {
  if (played_ >= file_->frames().size()) return;
  if (!taps_.empty()) Diverge("the recording tapped the button '" + taps_.front() + "'; the replay did not");
  if (services_.strayAnswer()) Diverge("a game-services answer came for a call the replay never made");
  if (legacy_.strayRead()) Diverge("the game read the earlier version's store where the recording did not");
  // Compared before played_ moves on, in the same callback where the recorder took its digest.
  for (const ReplayEvent& e : file_->frames()[played_].events) {
    if (e.kind != ReplayEvent::Kind::Digest) continue;
    uint64_t now = StateDigest::Of(engine, game_).hash();
    if (now != e.value) {
      Diverge("the state digest is " + StateDigest::Hex(now) + ", the recording's " + StateDigest::Hex(e.value));
    }
  }
  ++played_;
}

StateDigest ReplayPlayer::Finish(Engine& engine) {
  StateDigest d = StateDigest::Of(engine, game_);
  // A run that stopped early has no state to compare with the end digest.
  if (divergence_.empty() && file_->ended() && played_ == file_->frames().size() && d.hash() != file_->endDigest()) {
    divergence_ = "at the end: the state digest is " + StateDigest::Hex(d.hash()) + ", the recording's " +
                  StateDigest::Hex(file_->endDigest()) + " (" + file_->endSummary() + ")";
  }
  return d;
}

}  // namespace engine
