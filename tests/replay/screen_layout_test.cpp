// The screen and its safe area place the anchored objects (the buttons, the top display),
// so they are part of a run: a recording made on a phone with a notch, and turned round
// halfway, replays to the same state on a plain desktop screen, and the same recording
// without its layout does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/headless/headless_game.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_player.h"
#include "engine/replay/replay_recorder.h"
#include "engine/replay/replay_writer.h"
#include "game/game_register.h"
#include "main/run_digest.h"
#include "main/shared_state.h"
#include "sim/headless_replay.h"
#include "tests/common/temp_dir.h"

namespace {

using engine::ReplayEvent;

constexpr engine::ScreenSize kPhone{1080, 2400};
constexpr engine::SafeArea kNotch{150, 120};

struct Recorded {
  std::string path;
  std::string summary;
  engine::Vec2 buttonWorld;  // where the tapped button stood
};

// Taps GAME on a notched phone, plays with both thumbs, and halfway through the phone
// turns its notch away (another safe area) and the page loses a few rows (another screen).
Recorded RecordOnAPhone(const std::string& dir) {
  Recorded rec;
  rec.path = dir + "/phone.trp";
  game::ResetSharedState();
  engine::HeadlessGame play(game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), 12);
  play.backend.SetScreen(kPhone);
  play.backend.SetSafeArea(kNotch);
  engine::ReplayRecorder recorder(game::RunDigest::Describe);
  EXPECT_TRUE(recorder.Start(*play.engine, rec.path, "test", "testmode", 12)) << recorder.error();
  EXPECT_TRUE(play.Load("testmode"));
  EXPECT_TRUE(play.Step(3));
  rec.buttonWorld = play.Get("gameButton").WorldPosition().xy();
  play.TouchWorld(1, rec.buttonWorld);
  EXPECT_TRUE(play.Step(2));
  play.backend.TouchUp(1);
  EXPECT_TRUE(play.Step(200));
  play.TouchWorld(2, {-2.5f, 1.0f});
  play.TouchWorld(3, {2.5f, 1.5f});
  EXPECT_TRUE(play.Step(120));
  play.backend.SetSafeArea({0, 200});
  play.backend.SetScreen({1080, 2340});
  EXPECT_TRUE(play.Step(120));
  play.backend.TouchUp(2);
  play.backend.TouchUp(3);
  EXPECT_TRUE(play.Step(60));
  EXPECT_TRUE(recorder.Finish(*play.engine)) << recorder.error();
  rec.summary = recorder.summary();
  return rec;
}

// Replays on the headless backend in a window of `screen` with no safe area, as a
// desktop window is; "" when it followed the recording to its end, else where it left.
std::string ReplayIn(const engine::ReplayFile& file, engine::ScreenSize screen, std::string* summary) {
  game::ResetSharedState();
  engine::ReplayPlayer player(file, game::RunDigest::Describe);
  engine::HeadlessGame play(game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), file.header().seed);
  play.backend.SetScreen(screen);
  player.Attach(*play.engine);
  if (!play.Load(file.header().scene)) return "no scene";
  while (!player.done() && play.engine->Frame()) {
  }
  *summary = player.Finish(*play.engine).Summary();
  play.engine->SetFrameTap(nullptr);
  if (player.played() != file.frames().size() && player.divergence().empty()) return "stopped early";
  return player.divergence();
}

// The same recording as an older game wrote it: no safe area, no layout records.
void WriteWithoutLayout(const engine::ReplayFile& file, const std::string& path) {
  engine::ReplayHeader h = file.header();
  h.safeArea = {};
  engine::ReplayWriter out;
  ASSERT_TRUE(out.Open(path, h)) << out.error();
  for (const engine::ReplayFrame& f : file.frames()) {
    out.BeginFrame(f.dt);
    for (const ReplayEvent& e : f.events) {
      if (e.kind != ReplayEvent::Kind::Layout) out.Add(e);
    }
    out.EndFrame();
  }
  ReplayEvent end;
  end.kind = ReplayEvent::Kind::End;
  end.value = file.endDigest();
  end.text = file.endSummary();
  out.Add(end);
  ASSERT_TRUE(out.Close()) << out.error();
}

TEST(ScreenLayout, ARecordingFromANotchedPhoneReplaysOnAPlainScreenToTheSameState) {
  const std::string dir = testutil::FreshTempDir("tolvarin-replay-test-", "layout");
  const Recorded rec = RecordOnAPhone(dir);
  ASSERT_FALSE(rec.summary.empty());

  engine::ReplayFile file;
  ASSERT_TRUE(file.Read(rec.path)) << file.error();
  EXPECT_EQ(file.header().safeArea.top, kNotch.top);
  EXPECT_EQ(file.header().safeArea.bottom, kNotch.bottom);
  std::vector<engine::ScreenLayout> changes;
  bool tapped = false;
  for (const engine::ReplayFrame& f : file.frames()) {
    for (const ReplayEvent& e : f.events) {
      if (e.kind == ReplayEvent::Kind::Layout) changes.push_back(e.layout);
      tapped = tapped || (e.kind == ReplayEvent::Kind::ButtonTap && e.text == "gameButton");
    }
  }
  EXPECT_TRUE(tapped) << "the recording never started a run";
  ASSERT_EQ(changes.size(), 1u) << "one change of layout, noted once";
  EXPECT_EQ(changes[0].screen.width, 1080);
  EXPECT_EQ(changes[0].screen.height, 2340);
  EXPECT_EQ(changes[0].safe.top, 0);
  EXPECT_EQ(changes[0].safe.bottom, 200);

  // The simulator's replayer has no safe area, like a desktop window.
  sim::HeadlessReplay::Outcome out = sim::HeadlessReplay::Run(file, engine::HeadlessGame::DefaultAssetRoots());
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.divergence, "");
  EXPECT_EQ(out.played, file.frames().size());
  EXPECT_EQ(out.summary, rec.summary);
  // Nor does a window of another size (of the recorded shape, where touches come back to
  // the very same spot on the field).
  for (engine::ScreenSize screen : {engine::ScreenSize{540, 1200}, engine::ScreenSize{2160, 4800}}) {
    std::string summary;
    EXPECT_EQ(ReplayIn(file, screen, &summary), "") << screen.width << "x" << screen.height;
    EXPECT_EQ(summary, rec.summary) << screen.width << "x" << screen.height;
  }

  // Without its layout the buttons sit elsewhere: the run is not the same.
  const std::string bare = dir + "/bare.trp";
  WriteWithoutLayout(file, bare);
  engine::ReplayFile old;
  ASSERT_TRUE(old.Read(bare)) << old.error();
  EXPECT_EQ(old.header().safeArea.top, 0);
  std::string summary;
  EXPECT_NE(ReplayIn(old, kPhone, &summary), "");
}

}  // namespace
