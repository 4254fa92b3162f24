/*
 * Checks the alien streams on three levels: the schedule alone, the flight velocity alone, and
 * spawning inside a running scene. AdvanceCycle moves the start of the current 100 second cycle
 * and raises the bonuses; ApplySchedule then turns the time within that cycle into intervals,
 * speeds, sizes and spread. The spawn calls draw from those ranges, so a schedule must be applied
 * before them. The scene tests use frame times that are exact in binary to hit the limits
 * precisely.
 */
#include <cmath>
#include <limits>

#include "aliens/alien_waves.h"
#include "engine/random.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

using game::AlienWaves;
using game::WaveMode;

// The stream parameters a phase sets.
struct Params {
  // The tables fill this by position, so the order matters: right comes before left, and each
  // minimum before its maximum. The single spread is expected on both sides.
  float intervalR, intervalL, speedR, speedL, minR, maxR, minL, maxL, spread;
};

struct ScheduleCase {
  WaveMode mode;
  int cycle;       // 1 = the first 100 s of a run
  float t;         // seconds into the cycle
  // Applied to the absolute run time, not to t.
  bool justPast;   // the next float above t
  Params expected;
};

// Waves whose cycle check has started `cycle` - 1 further cycles.
AlienWaves AtCycle(int cycle) {
  AlienWaves w;
  w.Reset(2.8125f);
  // One call moves at most one cycle, hence the loop. Cycle 6 takes five calls, at 100.5 to 500.5
  // s, each half a second past the next boundary, and ends with a cycle start of 500.
  for (int k = 1; k < cycle; ++k) w.AdvanceCycle(100.0f * static_cast<float>(k) + 0.5f);
  return w;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr WaveMode G = WaveMode::Game;
constexpr WaveMode T = WaveMode::Test;

// Each further cycle adds 0.1 to the size cut a, 0.5 to the speed bonus g and 1 to the spread
// bonus d, up to 0.5, 20 and 5. Slow streams and their sizes take only a tenth: in game mode's
// cycle 2, just past 20 s, the right speed is 1.2 + 0.05 = 1.25 and its minimum size 2.5 - 0.01 =
// 2.49, while the left gets 4 + 0.5 = 4.5 and 1 - 0.1 = 0.9.
const ScheduleCase kScheduleCases[] = {
    // Game mode, first cycle: each boundary and the first time past it.
    {G, 1, 10.0f, false, {1.0f, 1.0f, 2.0f, 2.0f, 2.0f, 2.5f, 2.0f, 2.5f, 4.0f}},
    {G, 1, 10.0f, true, {0.8f, 0.8f, 3.0f, 3.0f, 2.0f, 2.5f, 2.0f, 2.5f, 5.0f}},
    {G, 1, 20.0f, false, {0.8f, 0.8f, 3.0f, 3.0f, 2.0f, 2.5f, 2.0f, 2.5f, 5.0f}},
    {G, 1, 20.0f, true, {0.3f, 0.8f, 1.2f, 4.0f, 2.5f, 3.0f, 1.0f, 1.5f, 8.0f}},
    {G, 1, 40.0f, false, {0.3f, 0.8f, 1.2f, 4.0f, 2.5f, 3.0f, 1.0f, 1.5f, 8.0f}},
    {G, 1, 40.0f, true, {0.8f, 0.3f, 4.0f, 1.2f, 1.0f, 1.5f, 2.5f, 3.0f, 8.0f}},
    {G, 1, 60.0f, false, {0.8f, 0.3f, 4.0f, 1.2f, 1.0f, 1.5f, 2.5f, 3.0f, 8.0f}},
    {G, 1, 60.0f, true, {0.2f, 0.2f, 1.4f, 1.4f, 2.5f, 3.5f, 2.5f, 3.0f, 10.0f}},
    {G, 1, 80.0f, false, {0.2f, 0.2f, 1.4f, 1.4f, 2.5f, 3.5f, 2.5f, 3.0f, 10.0f}},
    {G, 1, 80.0f, true, {0.3f, 0.3f, 4.0f, 4.0f, 1.0f, 2.0f, 1.0f, 2.0f, 8.0f}},
    {G, 1, 100.0f, false, {0.3f, 0.3f, 4.0f, 4.0f, 1.0f, 2.0f, 1.0f, 2.0f, 8.0f}},
    // Just past 100 s the cycle check starts cycle 2: a = 0.1, g = 0.5, d = 1.
    {G, 1, 100.0f, true, {1.0f, 1.0f, 2.5f, 2.5f, 1.9f, 2.4f, 1.9f, 2.4f, 5.0f}},
    {G, 2, 20.0f, true, {0.3f, 0.8f, 1.25f, 4.5f, 2.49f, 2.99f, 0.9f, 1.4f, 9.0f}},
    // Sixth cycle: a = 0.5, g = 2.5, d = 5.
    {G, 6, 20.0f, true, {0.3f, 0.8f, 1.45f, 6.5f, 2.45f, 2.95f, 0.5f, 1.0f, 13.0f}},
    {G, 6, 80.0f, true, {0.3f, 0.3f, 6.5f, 6.5f, 0.5f, 1.5f, 0.5f, 1.5f, 13.0f}},
    // 41st cycle: g has stopped at 20.
    {G, 41, 5.0f, false, {1.0f, 1.0f, 22.0f, 22.0f, 1.5f, 2.0f, 1.5f, 2.0f, 9.0f}},
    {G, 41, 60.0f, true, {0.2f, 0.2f, 3.4f, 3.4f, 2.45f, 3.45f, 2.45f, 2.95f, 15.0f}},
    // Brain test: both sides alike in every phase.
    {T, 1, 10.0f, false, {1.0f, 1.0f, 2.0f, 2.0f, 2.0f, 2.5f, 2.0f, 2.5f, 4.0f}},
    {T, 1, 20.0f, false, {0.8f, 0.8f, 3.0f, 3.0f, 2.0f, 2.5f, 2.0f, 2.5f, 5.0f}},
    {T, 1, 20.0f, true, {0.6f, 0.6f, 4.0f, 4.0f, 1.5f, 2.0f, 1.5f, 2.0f, 6.0f}},
    {T, 1, 40.0f, false, {0.6f, 0.6f, 4.0f, 4.0f, 1.5f, 2.0f, 1.5f, 2.0f, 6.0f}},
    {T, 1, 40.0f, true, {0.4f, 0.4f, 5.0f, 5.0f, 1.5f, 2.0f, 1.5f, 2.0f, 8.0f}},
    {T, 1, 60.0f, false, {0.4f, 0.4f, 5.0f, 5.0f, 1.5f, 2.0f, 1.5f, 2.0f, 8.0f}},
    {T, 1, 60.0f, true, {0.2f, 0.2f, 1.4f, 1.4f, 2.5f, 3.5f, 2.5f, 3.0f, 10.0f}},
    {T, 1, 80.0f, true, {0.3f, 0.3f, 6.0f, 6.0f, 1.0f, 2.0f, 1.0f, 2.0f, 8.0f}},
    {T, 2, 10.0f, true, {0.8f, 0.8f, 3.5f, 3.5f, 1.9f, 2.4f, 1.9f, 2.4f, 6.0f}},
    {T, 6, 30.0f, false, {0.6f, 0.6f, 6.5f, 6.5f, 1.45f, 1.95f, 1.0f, 1.5f, 11.0f}},
    {T, 41, 90.0f, false, {0.3f, 0.3f, 26.0f, 26.0f, 0.5f, 1.5f, 0.5f, 1.5f, 13.0f}},
};

TEST(WaveSchedule, PhasesAtAndJustPastEachBoundaryWithTheCycleBonuses) {
  for (const ScheduleCase& c : kScheduleCases) {
    AlienWaves w = AtCycle(c.cycle);
    float ti = w.cycleStart + c.t;
    // Stepped after the sum: in cycle 41 the run time is above 4000, where floats lie so far apart
    // that a tiny step added to t alone would be rounded away.
    if (c.justPast) ti = std::nextafter(ti, kInf);
    // Must precede ApplySchedule. Just past 100 s it opens the next cycle, so the first phase
    // applies with its new bonuses instead of the old cycle's last phase.
    w.AdvanceCycle(ti);
    w.ApplySchedule(c.mode, ti);
    SCOPED_TRACE(::testing::Message() << (c.mode == G ? "game" : "test") << " cycle " << c.cycle << " t " << c.t
                                      << (c.justPast ? "+" : ""));
    const Params& e = c.expected;
    EXPECT_NEAR(w.spawnIntervalR, e.intervalR, 1e-5f);
    EXPECT_NEAR(w.spawnIntervalL, e.intervalL, 1e-5f);
    EXPECT_NEAR(w.alienSpeedR, e.speedR, 1e-4f);
    EXPECT_NEAR(w.alienSpeedL, e.speedL, 1e-4f);
    EXPECT_NEAR(w.sizeMinR, e.minR, 1e-5f);
    EXPECT_NEAR(w.sizeMaxR, e.maxR, 1e-5f);
    EXPECT_NEAR(w.sizeMinL, e.minL, 1e-5f);
    EXPECT_NEAR(w.sizeMaxL, e.maxL, 1e-5f);
    // Spreads are whole numbers throughout the table, so they compare exactly; the other values
    // carry rounded fractions.
    EXPECT_EQ(w.spawnSpreadR, e.spread);
    EXPECT_EQ(w.spawnSpreadL, e.spread);
  }
}

TEST(WaveSchedule, BonusesStopAtTheirCapsAndTheCycleStepsByHundreds) {
  AlienWaves w = AtCycle(6);
  EXPECT_EQ(w.sizeCut, 0.5f);
  EXPECT_EQ(w.spreadBonus, 5.0f);
  EXPECT_EQ(w.cycleStart, 500.0f);
  EXPECT_EQ(w.nextCycle, 600.0f);
  // The 49 steps would give a speed bonus of 24.5, so 20 proves the cap.
  w = AtCycle(50);
  EXPECT_EQ(w.sizeCut, 0.5f);
  EXPECT_EQ(w.speedBonus, 20.0f);
  EXPECT_EQ(w.spreadBonus, 5.0f);
  // At most one cycle per check, and none while the run time has not passed the next.
  w = AtCycle(1);
  // Exactly on the boundary is not past it, so the cycle stays.
  w.AdvanceCycle(100.0f);
  EXPECT_EQ(w.cycleStart, 0.0f);
  // 350 s lies beyond three boundaries, yet one check moves the start only from 0 to 100.
  w.AdvanceCycle(350.0f);
  EXPECT_EQ(w.cycleStart, 100.0f);
}

TEST(WaveFlight, TheDepthPartOfTheUnitDirectionIsDropped) {
  // Spawned at x = 5 on y = 0, aimed at the origin, speed 2.
  engine::Vec2 flat = AlienWaves::FlightVelocity({5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 2.0f);
  EXPECT_FLOAT_EQ(flat.Length(), 2.0f);
  EXPECT_FLOAT_EQ(flat.x, -2.0f);
  // The direction is (-5, 0, 6) with length sqrt(61), about 7.81. Dropping its depth after
  // normalising leaves 2 * 5 / 7.81 = 1.28, so an alien that starts deeper crosses the screen more
  // slowly.
  engine::Vec2 deep = AlienWaves::FlightVelocity({5.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 0.0f}, 2.0f);
  EXPECT_NEAR(deep.Length(), 2.0f * 5.0f / std::sqrt(61.0f), 1e-5f);
  EXPECT_NEAR(deep.Length(), 1.2804f, 1e-4f);
}

class WaveSpawn : public GameTest {};

TEST_F(WaveSpawn, DrawsInOrderAngleSizeHeightDepthThenAimAndPlacesTheAlien) {
  auto play = OpenGameScene();
  game::AlienWaves& w = Manager(*play).waves;
  EXPECT_EQ(w.spawnX, 2.8125f + 2.5f);
  // Time 0 selects the first phase: speed 2, sizes 2 to 2.5 and spread 4, the numbers used in the
  // hand-made draws below.
  w.ApplySchedule(WaveMode::Game, 0.0f);
  for (int side = 0; side < 2; ++side) {
    const bool right = side == 0;
    // A copy, taken before the spawn, so both start from the same point and drawing here does not
    // advance the game's generator. Any added, removed or reordered draw in the spawn code breaks
    // the match.
    engine::Random expected = play->engine->random();  // the same sequence, drawn here by hand
    if (right) {
      w.SpawnRight(play->engine->random());
    } else {
      w.SpawnLeft(play->engine->random());
    }
    const int angle = expected.Range(0, 360);
    const float s = expected.Range(2.0f, 2.5f);
    const float y = expected.Range(-4.0f, 4.0f);
    const float z = expected.Range(-6.0f, 0.0f);
    const float ax = expected.Range(-1.3f, 1.3f);
    const float ay = expected.Range(-1.3f, 1.3f);
    const float x = right ? w.spawnX : -w.spawnX;
    // The aim point lies at depth 0, within 1.3 of the origin on each axis.
    const float dx = ax - x, dy = ay - y, dz = 0.0f - z;
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);

    auto shown = play->engine->scene()->FindActiveWithTag("alien");
    ASSERT_EQ(shown.size(), static_cast<size_t>(side + 1));
    // The newest alien is expected last in the list.
    engine::GameObject& alien = *shown.back();
    SCOPED_TRACE(right ? "right" : "left");
    EXPECT_EQ(alien.transform().position, (engine::Vec3{x, y, z}));
    EXPECT_EQ(alien.transform().rotation, static_cast<float>(angle));
    EXPECT_EQ(alien.transform().scale, (engine::Vec3{s, s, 1.0f}));
    EXPECT_EQ(right ? w.lastSizeR : w.lastSizeL, s);
    EXPECT_NEAR(alien.body->velocity.x, dx / len * 2.0f, 1e-6f);
    EXPECT_NEAR(alien.body->velocity.y, dy / len * 2.0f, 1e-6f);
  }
}

// Aliens still standing on a spawn line: spawned in the frame just stepped.
int FreshAliens(engine::HeadlessGame& play, float x) {
  int n = 0;
  // Exact comparison works because a new alien is placed on the line itself, and leaves it once it
  // has moved.
  for (engine::GameObject* a : play.engine->scene()->FindActiveWithTag("alien")) n += a->transform().position.x == x ? 1 : 0;
  return n;
}

TEST_F(WaveSpawn, FirstAliensComeOncePlayTimeExceedsOneSecondAndALongFrameSpawnsOnePerStream) {
  auto play = OpenGameScene();
  play->backend.SetFrameTime(1.0f / 64.0f);  // exact in binary: 64 frames are exactly 1 s
  StartPlay(*play, /*brainTest=*/false);
  const float x = Manager(*play).waves.spawnX;
  play->Step(64);
  EXPECT_TRUE(play->engine->scene()->FindActiveWithTag("alien").empty());
  // The interval is 1 s and must be exceeded, so frame 65 is the first to spawn.
  play->Step(1);
  EXPECT_EQ(FreshAliens(*play, x), 1);
  EXPECT_EQ(FreshAliens(*play, -x), 1);

  // Four intervals pass in this one frame, but each stream still spawns once and its timer
  // restarts from 0 without keeping the remainder.
  play->backend.QueueFrameTimes({4.0f});
  play->Step(1);
  EXPECT_EQ(FreshAliens(*play, x), 1);
  EXPECT_EQ(FreshAliens(*play, -x), 1);
  EXPECT_EQ(Manager(*play).waves.spawnTimerR, 0.0f);
}

TEST_F(WaveSpawn, WavesStandStillOutsidePlay) {
  auto play = OpenGameScene();
  // Longer than the first interval, so a timer running outside play would show up as aliens.
  play->Step(120);  // idle
  EXPECT_EQ(Manager(*play).waves.spawnTimerR, 0.0f);
  EXPECT_TRUE(play->engine->scene()->FindActiveWithTag("alien").empty());
}

}  // namespace
}  // namespace gametest
