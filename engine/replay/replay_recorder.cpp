/*
 * Writes one run through a ReplayWriter. Start saves the header, then installs the recorder as
 * frame tap and wraps the engine's services and legacy store, so their answers become events. Tap
 * opens each frame's record and adds the input, and FrameDone ends the frame, with a digest at a
 * fixed interval. Finish writes the end event and closes the file.
 */
#include "engine/replay/replay_recorder.h"

#include "engine/engine.h"
#include "engine/memory_preferences.h"
#include "engine/replay/field_units.h"

namespace engine {

bool ReplayRecorder::Start(Engine& engine, const std::string& path, const std::string& gameVersion,
                           const std::string& scene, uint64_t seed) {
  ReplayHeader h;
  h.gameVersion = gameVersion;
  h.seed = seed;
  h.scene = scene;
  Input device;
  engine.backend().DescribeDevice(device);
  h.language = device.language();
  h.platform = device.platform();
  h.screenWidth = engine.screen().width;
  h.screenHeight = engine.screen().height;
  h.safeArea = engine.safeArea();
  layout_ = {engine.screen(), h.safeArea};
  h.digestEvery = digestEvery_;
  // The replay starts from the saved data this run starts from.
  const auto* prefs = dynamic_cast<const MemoryPreferences*>(&engine.preferences());
  h.preferences = prefs != nullptr ? prefs->ToJson() : nlohmann::json::object();
  // Opened before the engine is changed, so a failure leaves its services and tap as they were.
  if (!writer_.Open(path, h)) return false;

  auto note = [this](const ReplayEvent& e) { Note(e); };
  // Wraps what the engine holds now, so this must come before UseGameServices replaces it.
  services_ = std::make_unique<ReplayGameServices>(&engine.gameServices(), note);
  legacy_ = std::make_unique<ReplayLegacyStore>(&engine.legacyStore(), note);
  engine.UseGameServices(services_.get());
  engine.UseLegacyStore(legacy_.get());
  engine.SetFrameTap(this);
  started_ = true;
  return true;
}

void ReplayRecorder::Tap(Input& input, float& dt, const View& view) {
  // Comes before the input events, because events are stored without a frame number and follow the
  // frame they belong to.
  writer_.BeginFrame(dt);
  for (const Touch& t : input.touches()) {
    FieldUnits::Point p = FieldUnits::FromPixel(t.position, view);
    ReplayEvent e;
    switch (t.phase) {
      case TouchPhase::Began: e.kind = ReplayEvent::Kind::FingerDown; break;
      case TouchPhase::Moved: e.kind = ReplayEvent::Kind::FingerMove; break;
      case TouchPhase::Ended: e.kind = ReplayEvent::Kind::FingerUp; break;
      case TouchPhase::Stationary: {
        // A finger held still on a screen that changed size is somewhere else on the field.
        auto it = held_.find(t.id);
        // An unchanged still finger is left out, since the player shows it as Stationary by
        // itself. A field x going from 3 to 3.5 is written as a move.
        if (it != held_.end() && it->second.x == p.x && it->second.y == p.y) continue;
        e.kind = ReplayEvent::Kind::FingerMove;
        break;
      }
    }
    if (t.phase == TouchPhase::Ended) {
      held_.erase(t.id);
    } else {
      held_[t.id] = p;
    }
    e.id = t.id;
    e.x = p.x;
    e.y = p.y;
    writer_.Add(e);
  }
  if (input.KeyDown(Key::Back)) writer_.Add({ReplayEvent::Kind::Back});
  Vec3 a = input.acceleration();
  // Recorder and player both start from zero, so a reading that stays at zero writes nothing. The
  // negated test also writes NaN, which equals nothing.
  if (!(a.x == acceleration_.x && a.y == acceleration_.y && a.z == acceleration_.z)) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Acceleration;
    e.x = static_cast<double>(a.x);
    e.y = static_cast<double>(a.y);
    e.z = static_cast<double>(a.z);
    writer_.Add(e);
    acceleration_ = a;
  }
}

void ReplayRecorder::Layout(ScreenLayout& layout) {
  const ScreenLayout& was = layout_;
  // These four numbers are all that the file stores of a layout.
  if (layout.screen.width == was.screen.width && layout.screen.height == was.screen.height &&
      layout.safe.top == was.safe.top && layout.safe.bottom == was.safe.bottom) {
    return;
  }
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::Layout;
  e.layout = layout;
  writer_.Add(e);
  layout_ = layout;
}

void ReplayRecorder::ButtonTapped(const GameObject& button) {
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::ButtonTap;
  e.text = button.name();
  writer_.Add(e);
}

void ReplayRecorder::FrameDone(Engine& engine) {
  // BeginFrame has already counted this frame, so an interval of 60 gives digests on frames 60,
  // 120 and so on; 0 turns them off. It must precede EndFrame, which may write the chunk out.
  if (digestEvery_ != 0 && writer_.frames() % digestEvery_ == 0) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Digest;
    e.value = StateDigest::Of(engine, game_).hash();
    writer_.Add(e);
  }
  writer_.EndFrame();
}

bool ReplayRecorder::Finish(Engine& engine) {
  // A second call writes nothing and only repeats whether an error was met.
  if (!started_) return writer_.error().empty();
  started_ = false;
  StateDigest d = StateDigest::Of(engine, game_);
  summary_ = d.Summary();
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::End;
  e.value = d.hash();
  e.text = summary_;
  writer_.Add(e);
  engine.SetFrameTap(nullptr);
  return writer_.Close();
}

}  // namespace engine
