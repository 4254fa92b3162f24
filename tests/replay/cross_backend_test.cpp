// A run recorded on the real SDL backend (offscreen, with touches pushed into SDL's
// queue like a player's) replays headless to the very same state, and a recording cut
// short anywhere replays up to its last whole chunk.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/engine.h"
#include "engine/headless/headless_game.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_recorder.h"
#include "engine/replay/replay_writer.h"
#include "engine/sdl/sdl_backend.h"
#include "game/game_register.h"
#include "main/run_digest.h"
#include "main/shared_state.h"
#include "main/test_manager.h"
#include "sim/headless_replay.h"
#include "tests/common/temp_dir.h"

namespace {

using game::TestManager;

// Turns a pixel into a fraction of the window, which is how SDL's finger events carry positions:
// on a window 540 wide, x = 270 is sent as 0.5. The event only waits in SDL's queue, so it has to
// be pushed before the engine.Frame() call that should see it.
void PushFinger(Uint32 type, SDL_FingerID id, engine::Vec2 pixel, engine::ScreenSize screen) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = pixel.x / static_cast<float>(screen.width);
  e.tfinger.y = pixel.y / static_cast<float>(screen.height);
  SDL_PushEvent(&e);
}

// What one recorded run leaves behind for comparison. runTime and brainLeft keep their zeros if
// the run never reached its end.
struct Recording {
  std::string path;
  std::string summary;
  int frames = 0;
  float runTime = 0.0f;
  int brainLeft = 0;
};

// Plays one run on the SDL backend through pushed finger events: taps the mode's button,
// then holds both halves with fingers that sweep, lift and come back; records all of it.
Recording RecordOnSdl(const std::string& dir, bool brainTest, uint64_t seed) {
  Recording rec;
  rec.path = dir + "/run.trp";
  // The game's state lives in statics that outlive a run, and one test process records several
  // runs, so each must begin from a reset.
  game::ResetSharedState();
  engine::SdlBackendOptions o;
  o.font = TOLVARIN_TEST_FONT;
  // Each run keeps its data under its own directory, so nothing stored by an earlier run can
  // change the start of this one.
  o.dataDir = dir + "/data";
  // With a fixed frame time the frame number stands for game time, whatever the speed of the
  // machine: 60 frames are one second of play.
  o.fixedFrameTime = 1.0f / 60.0f;
  o.pauseWhenInactive = false;
  o.assetRoots = engine::HeadlessGame::DefaultAssetRoots();
  std::string error;
  auto backend = engine::SdlBackend::Create(o, &error);
  // ASSERT_* needs a function returning void, so here a failure is noted with EXPECT and the
  // half-filled Recording goes back. The callers that go on to compare summaries check that it
  // isn't empty.
  EXPECT_TRUE(backend) << error;
  if (!backend) return rec;
  // Events already waiting in the queue would otherwise be taken as input of this run.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  engine::ClassRegistry registry;
  game::RegisterGameClasses(registry);
  engine::EngineConfig config;
  config.assetRoots = engine::HeadlessGame::DefaultAssetRoots();
  config.seed = seed;
  engine::ReplayRecorder recorder(game::RunDigest::Describe);
  engine::Engine engine(*backend, registry, config);
  // The recorder starts before the scene is loaded and is given the same seed as the engine's
  // config, because a replay can only repeat the run's random choices from the seed in the file.
  EXPECT_TRUE(recorder.Start(engine, rec.path, "test", "testmode", seed)) << recorder.error();
  EXPECT_TRUE(engine.LoadSceneNow("testmode")) << engine.error();

  const engine::ScreenSize screen = backend->screen();
  // Asks the scene's view at each call, so a point is placed by the view as it stands in that
  // frame.
  auto pixelOf = [&](engine::Vec2 world) { return engine.scene()->view().WorldToScreen(world); };
  // State 1 comes before play in both modes; after it, the brain test plays in state 3 and game
  // mode in state 2.
  const int playState = brainTest ? 3 : 2;
  int endedAt = -1;
  // The bound is 30000 / 60 = 500 seconds of game time. A run still going by then leaves endedAt
  // at -1, which fails the check after the loop.
  for (int f = 0; f < 30000; ++f) {
    if (f == 5) {
      engine::GameObject* button = engine.scene()->Find(brainTest ? "testButton" : "gameButton");
      EXPECT_NE(button, nullptr);
      if (button == nullptr) break;
      PushFinger(SDL_FINGERDOWN, 100, pixelOf(button->WorldPosition().xy()), screen);
    }
    // The button is held for three frames, from 5 to 8. Finger 100 is apart from fingers 1 and 2,
    // which do the aiming later.
    if (f == 8) PushFinger(SDL_FINGERUP, 100, pixelOf(engine.scene()->Find(brainTest ? "testButton" : "gameButton")->WorldPosition().xy()), screen);
    if (f >= 200 && endedAt < 0) {
      // Both halves, aimed along a slow sweep; every second the fingers lift for a moment.
      const int phase = (f - 200) % 60;
      // The angle swings between -0.8 and 0.8 radians, once in about 126 frames. The left finger
      // follows only 0.7 of it, so the two sides are not mirror images. Within each 60 frames the
      // fingers go down at phase 0, move at every third phase up to 48, lift at 50 and stay away
      // for ten frames.
      const float a = 0.8f * std::sin(static_cast<float>(f) * 0.05f);
      const engine::Vec2 right{3.0f * std::cos(a), 3.0f * std::sin(a)};
      const engine::Vec2 left{-3.0f * std::cos(a * 0.7f), 3.0f * std::sin(a * 0.7f)};
      if (phase == 0) {
        PushFinger(SDL_FINGERDOWN, 1, pixelOf(left), screen);
        PushFinger(SDL_FINGERDOWN, 2, pixelOf(right), screen);
      } else if (phase == 50) {
        PushFinger(SDL_FINGERUP, 1, pixelOf(left), screen);
        PushFinger(SDL_FINGERUP, 2, pixelOf(right), screen);
      } else if (phase < 50 && phase % 3 == 0) {
        PushFinger(SDL_FINGERMOTION, 1, pixelOf(left), screen);
        PushFinger(SDL_FINGERMOTION, 2, pixelOf(right), screen);
      }
    }
    // Falls between the tap and the first sweep at frame 200, so the run gets a key press as well
    // as touches.
    if (f == 150) {
      SDL_Event key{};
      key.type = SDL_KEYDOWN;
      key.key.keysym.sym = SDLK_ESCAPE;
      SDL_PushEvent(&key);
    }
    EXPECT_TRUE(engine.Frame()) << engine.error();
    ++rec.frames;
    // The menu's state is neither 1 nor the play state, so without the f > 200 guard the run would
    // count as ended before it began. The values are copied in the first frame after play, for
    // comparison with the replay.
    if (endedAt < 0 && f > 200 && TestManager::state != playState && TestManager::state != 1) {
      endedAt = f;
      rec.runTime = TestManager::ti;
      rec.brainLeft = TestManager::lBrainFd;
    }
    // On past the shockwave and the result panel, so the reports and their answers are in.
    if (endedAt >= 0 && f > endedAt + 600) break;
  }
  EXPECT_GE(endedAt, 0) << "the run never ended";
  EXPECT_TRUE(recorder.Finish(engine)) << recorder.error();
  rec.summary = recorder.summary();
  return rec;
}

class CrossBackend : public ::testing::TestWithParam<bool> {};

TEST_P(CrossBackend, ARunRecordedOnSdlReplaysHeadlessToTheSameDigest) {
  const bool brainTest = GetParam();
  std::string dir = testutil::FreshTempDir("tolvarin-replay-test-", brainTest ? "sdl-brain" : "sdl-game");
  Recording rec = RecordOnSdl(dir, brainTest, 77);
  ASSERT_FALSE(rec.summary.empty());
  EXPECT_GT(rec.runTime, 3.0f);
  if (brainTest) {
    EXPECT_NE(rec.summary.find("testmode=1"), std::string::npos) << rec.summary;
  }

  engine::ReplayFile file;
  ASSERT_TRUE(file.Read(rec.path)) << file.error();
  EXPECT_TRUE(file.ended());
  EXPECT_EQ(file.frames().size(), static_cast<size_t>(rec.frames));
  sim::HeadlessReplay::Outcome out = sim::HeadlessReplay::Run(file, engine::HeadlessGame::DefaultAssetRoots());
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.divergence, "");
  EXPECT_EQ(out.played, file.frames().size());
  EXPECT_EQ(out.summary, rec.summary);
  // The replay ran in this same process and left its results in the statics, while rec holds the
  // copies taken during the recording.
  EXPECT_EQ(TestManager::ti, rec.runTime);
  if (brainTest) {
    EXPECT_EQ(TestManager::lBrainFd, rec.brainLeft);
  }

  // The same run with another seed is another run: the digest tells them apart.
  std::string other = testutil::FreshTempDir("tolvarin-replay-test-", brainTest ? "sdl-brain-2" : "sdl-game-2");
  Recording rec2 = RecordOnSdl(other, brainTest, 78);
  EXPECT_NE(rec2.summary, rec.summary);
}

INSTANTIATE_TEST_SUITE_P(Modes, CrossBackend, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "BrainTest" : "GameMode"; });

TEST(CutRecording, ReplaysUpToItsLastWholeChunkWhereverItWasCut) {
  std::string dir = testutil::FreshTempDir("tolvarin-replay-test-", "sdl-cut");
  Recording rec = RecordOnSdl(dir, true, 5);  // a brain test: the shorter run
  std::ifstream in(rec.path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(bytes.size(), 1000u);
  std::mt19937 rng(2024);
  // The upper bound drops at least the last byte. The closing record sits in the last chunk, so
  // that chunk is always broken and ended() must be false.
  std::uniform_int_distribution<size_t> at(400, bytes.size() - 1);  // past the header
  for (int i = 0; i < 4; ++i) {
    const size_t cut = at(rng);
    const std::string path = dir + "/cut.trp";
    {
      // The inner scope closes the stream, so all bytes are written before the file is read back.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(cut));
    }
    engine::ReplayFile file;
    ASSERT_TRUE(file.Read(path)) << file.error();
    EXPECT_FALSE(file.ended());
    EXPECT_NE(file.notice().find("cut off"), std::string::npos) << file.notice();
    // Whole chunks of frames only: a multiple of the chunk size.
    EXPECT_EQ(file.frames().size() % engine::ReplayWriter::kFramesPerChunk, 0u) << "cut at " << cut;
    sim::HeadlessReplay::Outcome out = sim::HeadlessReplay::Run(file, engine::HeadlessGame::DefaultAssetRoots());
    EXPECT_EQ(out.divergence, "") << "cut at " << cut;
    EXPECT_EQ(out.played, file.frames().size()) << "cut at " << cut;
  }
}

}  // namespace

namespace {

// Runs a shell command and returns its standard output; error output is left to the command's own
// redirection. The code becomes -1 if the command did not exit normally, and is not touched if the
// pipe can't be opened.
std::string RunCapture(const std::string& cmd, int* code) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(ReplayPrograms, TolvarinRecordsAndBothProgramsReplayToTheSameDigest) {
  std::string dir = testutil::FreshTempDir("tolvarin-replay-test-", "programs");
  const std::string file = dir + "/boot.trp";
  int code = -1;
  std::string recorded = RunCapture(std::string("'") + TOLVARIN_EXE + "' --data-dir '" + dir + "/data' --seed 3 --frames 240 --record '" +
                                        file + "' 2>/dev/null",
                                    &code);
  ASSERT_EQ(code, 0) << recorded;
  ASSERT_EQ(recorded.rfind("recorded " + file + ": ", 0), 0u) << recorded;
  // Takes everything after the first ": ", line end included, which is why the expected replay
  // lines below add no "\n".
  const std::string digest = recorded.substr(recorded.find(": ") + 2);
  // A second data directory keeps the replay from finding what the recording run stored in the
  // first.
  std::string sdl = RunCapture(std::string("'") + TOLVARIN_EXE + "' --data-dir '" + dir + "/data2' --replay '" + file + "' 2>/dev/null", &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(sdl, "replayed 240 of 240 frames: " + digest);
  std::string headless = RunCapture(std::string("'") + TOLVARIN_SIM_EXE + "' --replay '" + file + "' 2>/dev/null", &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(headless, "replayed 240 of 240 frames: " + digest);
}

}  // namespace

namespace {

// Touches are kept in field units: a replay in another window, taller or wider than the
// one it was recorded in, puts every finger on the same place of the field.
TEST(ReplayPrograms, AReplayInAWindowOfAnotherSizeKeepsTheTouchesInTheirPlaces) {
  std::string dir = testutil::FreshTempDir("tolvarin-replay-test-", "window");
  Recording rec = RecordOnSdl(dir, false, 31);
  ASSERT_FALSE(rec.summary.empty());
  for (const char* size : {"720x1280", "900x960"}) {
    int code = -1;
    std::string out = RunCapture(std::string("'") + TOLVARIN_EXE + "' --windowed " + size + " --replay '" + rec.path +
                                     "' 2>/dev/null",
                                 &code);
    EXPECT_EQ(code, 0) << size;
    // rec.summary comes straight from the recorder, not from printed output, so the line end has
    // to be added here.
    EXPECT_EQ(out, "replayed " + std::to_string(rec.frames) + " of " + std::to_string(rec.frames) +
                       " frames: " + rec.summary + "\n")
        << size;
  }
}

}  // namespace
