/*
 * Steps one run of the game scene as a state machine, one state per Update. GameMode or TestMode
 * picks the mode and enters state 1, whose countdown leads to 2 (game) or 3 (test); PlayStep then
 * repeats until the energy is used up and EndRun parks the machine in 0. GoState, GoverMode and
 * ResultDecision lead on to the result states, which show their panel once and wait in 10. The
 * shared flags rB, lB and sh are requests that a play step takes up and clears.
 */
#include "main/test_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "aliens/object_pooler.h"
#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/state_math.h"
#include "frontend/saved_keys.h"
#include "frontend/se_manager.h"
#include "results/brain_l_data.h"
#include "results/brain_r_data.h"
#include "results/game_services_ids.h"
#include "results/leaderboard_manager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Scene references may be left empty; a missing object is simply not shown or moved.
void Show(GameObject* o) {
  if (o != nullptr) o->SetActive(true);
}

void Hide(GameObject* o) {
  if (o != nullptr) o->SetActive(false);
}

void SetScale(GameObject* o, Vec3 scale) {
  if (o != nullptr) o->transform().scale = scale;
}

// An object without clips is skipped as well, so callers need not check for them.
void StopClip(GameObject* o, const std::string& clip) {
  if (o != nullptr && o->clips) o->clips->Stop(clip);
}

void PlayClip(GameObject* o, const std::string& clip) {
  if (o != nullptr && o->clips) o->clips->Play(clip);
}

void SetRotation(GameObject* o, float degrees) {
  if (o != nullptr) o->transform().rotation = degrees;
}

// The score a run must reach for achievements 2 to 5.
struct ScoreAchievement {
  // Must be a number that EarnedFlag knows, because CheckAchievements dereferences the flag
  // without a check.
  int number;
  float seconds;
};
// Keep these in rising order: CheckAchievements stops at the first one reached and not yet earned,
// so the order decides which is reported first.
constexpr std::array<ScoreAchievement, 4> kScoreAchievements{{{2, 50.0f}, {3, 100.0f}, {4, 200.0f}, {5, 400.0f}}};

}  // namespace

void TestManager::Awake() {
  CheckLanguage();
  // ResultDecision lowers this to 2 at its first call in the scene, the value CheckAchievements
  // looks for to grant achievement 1.
  adcount = 3;
}

void TestManager::Start() {
  // Without a marker object the waves are reset around x = 0.
  waves.Reset(alienPosition != nullptr ? alienPosition->WorldPosition().x : 0.0f);
  count = 3.0f;
  Show(shield);
  senergy = 10;
  SetScale(energybar, {10.0f, 1.0f, 1.0f});
  state = 0;
  ti = 0.0f;
  sh = 0;
  shockTallyR = 0;
  SetScale(brainL, {1.0f, 1.0f, 1.0f});
  SetScale(brainR, {1.0f, 1.0f, 1.0f});
  for (GameObject* o : {brain, shield, turretR, turretL, rail, energybar, energybarbox}) Show(o);
  for (GameObject* o : {brpowerText1, brpowerText2, brains}) Hide(o);
  const engine::Preferences& prefs = engine().preferences();
  brainpower = Load(prefs, SavedKeys::brp2);
  topscore = Load(prefs, SavedKeys::tops2);
  // An achievement confirmed in an earlier scene is not reported again.
  for (int n = 1; n <= 5; ++n) *EarnedFlag(n) = Load(prefs, SavedKeys::Achievement(n)) != 0 ? 1 : 0;
}

void TestManager::Update() {
  BGmove();
  switch (state) {
    case 1:
      Show(countText);
      CountDown();
      // Cleared after CountDown, so also on the frame that switches to play; a shock requested
      // before the run cannot carry over into it.
      rB = 0;
      lB = 0;
      lBrainSum = 0.0f;
      break;
    case 2:
      PlayStep(false);
      break;
    case 3:
      PlayStep(true);
      break;
    case 4:
      Show(ScorePanel);
      CheckAchievements();
      PlaySound(&SEmanager::PlayScoreLowScoreSE);
      // State 10 does nothing, which keeps the panel, sound and reports from being repeated on the
      // next frame.
      state = 10;
      break;
    case 5:
      Hide(clear);
      Show(panelTest);
      Show(brains);
      state = 10;
      break;
    case 6:
      Show(recordB);
      state = 10;
      break;
    case 7:
      // A test run stays in this state until something else changes the code; a game run goes on
      // to the result decision on the next frame.
      if (testmode == 1) {
        Show(waitText);
      } else {
        state = 9;
      }
      break;
    case 8:
      Show(HscorePanel);
      CheckAchievements();
      PlaySound(&SEmanager::PlayScoreHighScoreSE);
      // Only the saved value changes here; topscore keeps what Start loaded.
      Store(engine().preferences(), SavedKeys::tops2, ti);
      ReportBestScore();
      state = 10;
      break;
    case 9:
      ResultDecision();
      break;
    default:  // 0, 10 and any other code wait
      break;
  }
}

void TestManager::BGmove() {
  const Vec3 a = engine().input().acceleration();
  if (bg == nullptr) return;
  // The background moves against the tilt and stops at 1.2 units: an acceleration of 1 gives -0.5,
  // while 3 would give -1.5 and is held at -1.2.
  bg->transform().position = {-engine::Clamp(0.5f * a.x, -1.2f, 1.2f), -engine::Clamp(0.5f * a.y, -1.2f, 1.2f), 2.0f};
}

void TestManager::CheckLanguage() { ko = engine().input().IsKorean() ? 1 : 0; }

void TestManager::GameMode() {
  testmode = 0;
  // Past a brain power of 1 the interval would drop below the touch step's floor and
  // the turrets would never fire again; hold it at the floor instead.
  const float interval = std::max(0.1f, 0.2f - 0.1f * brainpower);
  // A brainpower of 0 gives 0.2 s between bolts, 0.5 gives 0.15 s.
  fireIntervalL = interval;
  fireIntervalR = interval;
  textcount2text += 1;
  Show(toptextOj);
  Show(brtextOj);
  state = 1;
}

// Brainpower is left out of the interval, so tests run at the same fire rate whatever the player
// has gained.
void TestManager::TestMode() {
  testmode = 1;
  fireIntervalL = 0.2f;
  fireIntervalR = 0.2f;
  Hide(toptextOj);
  Hide(brtextOj);
  state = 1;
}

// Makes the same choice as ResultDecision but leaves adcount alone. A time equal to the best is
// not a record and goes to 4.
void TestManager::GoverMode() { state = ti > topscore ? 8 : 4; }

void TestManager::GoState(int code) { state = code; }

void TestManager::ReStartApp() { engine().LoadScene("quillmoth"); }

void TestManager::CountDown() {
  count -= engine().time().deltaTime();
  if (count > 0.0f) return;
  // Made ready for the next countdown, since the state change below ends this one.
  count = 3.0f;
  Hide(countText);
  if (testmode == 1) {
    Hide(clear);
    state = 3;
  } else {
    Show(clear);
    state = 2;
  }
}

void TestManager::PlayStep(bool brainTest) {
  // An interval of exactly 0.1 still passes, which the floor set in GameMode relies on.
  if (fireIntervalL >= 0.1f && fireIntervalR >= 0.1f) HandleTouches();
  // Runs after the touches, so the rotation applied in HandleTouches is the angle worked out in an
  // earlier step.
  AimTurrets();
  if (brainTest) {
    AlienSetT();
  } else {
    AlienSet();
  }
  // Comes before the energy check, so a right-half shock pending on the last frame still counts in
  // the test result.
  BrainShock();
  SetScale(energybar, {static_cast<float>(senergy), 1.0f, 1.0f});
  if (senergy <= 0) EndRun(brainTest);
  // Added after EndRun: GrantBrainPower judges the time without this last frame, while the result
  // states see it included.
  ti += engine().time().deltaTime();
  if (sh == 1) {
    PlayClip(cam, "cam_shake");
    sh = 0;
  }
}

// Swaps the playing field for the closing burst and settles what the run earned: the two
// percentages in a test, a possible brainpower gain in a game.
void TestManager::EndRun(bool brainTest) {
  for (GameObject* o : {shield, turretR, turretL, rail, brain, energybar, energybarbox}) Hide(o);
  StopClip(brainR, "brainColor");
  StopClip(brainL, "brainColor");
  if (!brainTest) Hide(clear);
  if (vanish != nullptr) {
    // The halves' ghosts leave at the size the shocks have shrunk them to.
    for (auto [half, ghost] : {std::pair{brainL, "ghostL"}, std::pair{brainR, "ghostR"}}) {
      GameObject* g = vanish->FindDescendant(ghost);
      if (half != nullptr && g != nullptr) g->transform().scale = half->transform().scale;
    }
    Show(vanish);
  }
  Show(shockwave);
  PlaySound(&SEmanager::PlayShockWaveSE);
  if (brainTest) {
    // Six right-half shocks make a tally of 60, so lBrainFd becomes 60 and rBrainFd 40. Taking one
    // from 100 keeps their sum at 100.
    lBrainSum += static_cast<float>(shockTallyR);
    lBrainFd = static_cast<int>(lBrainSum);
    rBrainFd = 100 - lBrainFd;
  } else {
    GrantBrainPower();
  }
  // Asks both gauges to fill; the left one reads rBrainFd when its fill starts, by which time the
  // value above is set.
  brainRData::raa = 1;
  brainLData::laa = 1;
  state = 0;
}

void TestManager::GrantBrainPower() {
  // The 30 s minimum outweighs a low best: with a topscore of 20 the 90% mark is 18 s, yet 30 must
  // be passed. With 100, anything over 90 s is enough, so a run need not be a record.
  if (!(brainpower < 1.0f && ti > 30.0f && ti > topscore * 0.9f)) return;
  Show(brpowerText1);
  Show(brpowerText2);
  // Each gain shortens the next GameMode interval by 0.001 s.
  brainpower = brainpower + 0.01f;
  Store(engine().preferences(), SavedKeys::brp2, brainpower);
}

void TestManager::ResultDecision() {
  // Goes 3, 2, 1 over the scene's decisions and then stays at 1.
  if (adcount >= 2) {
    adcount -= 1;
    engine().platform().Log("adcount = " + std::to_string(adcount));
  }
  state = ti > topscore ? 8 : 4;
}

void TestManager::HandleTouches() {
  const auto& touches = engine().input().touches();
  const engine::View view = scene().view();
  const float dt = engine().time().deltaTime();
  for (size_t i = 0; i < touches.size(); ++i) {
    const Vec2 p = view.ScreenToWorld(touches[i].position);
    // Done before the finger limit, so touchHit ends up with the result for the last finger, even
    // a third one.
    touchHit = scene().physics().OverlapPoint(p);
    if (i >= 2) continue;  // a third finger steers nothing
    if (touchHit == nullptr) continue;
    if (touchHit->name() == "Rscreen") {
      // Time gathers only while a finger is on this side. With an interval of 0.2 and frames of
      // 0.03 s, the seventh frame reaches 0.21 and fires; the 0.01 left over is dropped.
      fireTimerR += dt;
      if (fireTimerR > fireIntervalR) {
        fireTimerR = 0.0f;
        FireR();
      }
      touchPointR = p;
      SetRotation(turretR, angleR);
    }
    if (touchHit->name() == "Lscreen") {
      fireTimerL += dt;
      if (fireTimerL > fireIntervalL) {
        fireTimerL = 0.0f;
        FireL();
      }
      touchPointL = p;
      SetRotation(turretL, angleL);
    }
  }
}

void TestManager::AimTurrets() {
  const Vec2 vL = Vec2{0.0f, 0.0f} - touchPointL;
  // Degrees of the line from the touch to the world origin, turned a quarter for the sprite. A
  // left touch at (-3, 0) gives 0 + 90 = 90; a right touch at (3, 0) gives 180 - 90 = 90.
  angleL = engine::Atan2(vL.y, vL.x) * 57.29578f + 90.0f;
  const Vec2 vR = Vec2{0.0f, 0.0f} - touchPointR;
  angleR = engine::Atan2(vR.y, vR.x) * 57.29578f - 90.0f;
}

void TestManager::FireL() { Fire(turretLpoint, turretL, targetL, fireDirL); }

void TestManager::FireR() { Fire(turretRpoint, turretR, targetR, fireDirR); }

void TestManager::Fire(GameObject* muzzle, GameObject* turret, GameObject* target, Vec2& fireDir) {
  ObjectPooler* pool = ObjectPooler::SharedInstance;
  GameObject* bolt = pool != nullptr ? pool->GetPooledObject("laser") : nullptr;
  // With no pool or no bolt to be had the shot is dropped, and the caller's timer has already
  // restarted.
  if (bolt == nullptr) return;
  // Placed and turned before it is activated, so that it does not go live where its last flight
  // ended.
  if (muzzle != nullptr) bolt->SetWorldPosition(muzzle->WorldPosition());
  if (turret != nullptr) bolt->transform().rotation = turret->WorldRotation();
  bolt->SetActive(true);
  // The target's position itself serves as the direction, measured from the origin and not from
  // the muzzle. A target at (6, 8) normalises to (0.6, 0.8), which at speed 5 gives a velocity of
  // (3, 4).
  fireDir = target != nullptr ? target->WorldPosition().xy() : Vec2{};
  if (bolt->body) bolt->body->velocity = fireDir.Normalized() * laserSpeed;
  PlaySound(&SEmanager::PlayLaserSE);
}

// Deactivates the objects and keeps them in existence, also when called through the Destroy
// operations.
void TestManager::HideAllWithTag(const std::string& tag) {
  for (GameObject* o : scene().FindActiveWithTag(tag)) o->SetActive(false);
}

void TestManager::DestroyLaser() { HideAllWithTag("laser"); }

void TestManager::DestroyAlien() { HideAllWithTag("alien"); }

void TestManager::DestroyFX() { HideAllWithTag("FX"); }

void TestManager::AlienSet() {
  // The state is passed along because this is also a named operation and can be called outside
  // play.
  waves.Step(WaveMode::Game, state == 2, ti, engine().time().deltaTime(), engine().random());
}

void TestManager::AlienSetT() {
  waves.Step(WaveMode::Test, state == 3, ti, engine().time().deltaTime(), engine().random());
}

void TestManager::AdvanceCycle() { waves.AdvanceCycle(ti); }

void TestManager::BrainShock() {
  // One shock a frame, the right half first.
  GameObject* half = nullptr;
  // If both flags are up, the right half goes now and lB stays set for the next play step.
  const bool right = rB == 1;
  if (right) {
    half = brainR;
  } else if (lB == 1) {
    half = brainL;
  } else {
    return;
  }
  if (half != nullptr) {
    PlayClip(half, "brainColor");
    Vec3& s = half->transform().scale;
    // Five shocks take a half from 1 to 0.55, ten to 0.1.
    s = {s.x - 0.09f, s.y - 0.09f, 1.0f};
  }
  if (right) {
    shockTallyR += 10;
    rB = 0;
  } else {
    lB = 0;
  }
}

// Valid for 1 to 5 only; callers dereference the result directly, so any other number would crash
// them.
int* TestManager::EarnedFlag(int n) {
  switch (n) {
    case 1: return &achEarned1;
    case 2: return &achEarned2;
    case 3: return &achEarned3;
    case 4: return &achEarned4;
    case 5: return &achEarned5;
    default: return nullptr;
  }
}

// Reports at most one achievement per call. At 120 s with 2 and 3 both open, 2 goes first and 3
// waits for a later run end. A flag is raised only on confirmation, so an unconfirmed report can
// be repeated.
void TestManager::CheckAchievements() {
  int earned = 0;
  if (adcount == 2 && achEarned1 == 0) {
    earned = 1;  // the scene's first run end, whatever the score
  } else {
    for (const ScoreAchievement& a : kScoreAchievements) {
      if (ti >= a.seconds && *EarnedFlag(a.number) == 0) {
        earned = a.number;
        break;
      }
    }
  }
  if (earned == 0) return;
  std::weak_ptr<bool> alive = alive_;
  LeaderboardManager::ReportAchievement(engine(), earned, [alive, this, earned] {
    // The confirmation may come after the scene has closed; the weak pointer must be tested before
    // this is touched.
    if (!alive.expired()) *EarnedFlag(earned) = 1;
  });
}

void TestManager::ReportBestScore() {
  // 12.5 s becomes 12500000. Above 16777216, about 16.8 s, a float can no longer hold every whole
  // number, so the last digits are rounded.
  const float scaled = ti * 1000000.0f;  // single precision, as the leaderboard always had it
  LeaderboardManager::ReportScore(engine(), static_cast<int64_t>(scaled), LeaderboardId());
}

void TestManager::Register(engine::ClassRegistry& registry) {
  // Scenes bind by these strings, so they must stay as they are even if a member is renamed.
  registry.Add<TestManager>("TestManager")
      .Field("toptextOj", &TestManager::toptextOj)
      .Field("brtextOj", &TestManager::brtextOj)
      .Field("countText", &TestManager::countText)
      .Field("clear", &TestManager::clear)
      .Field("shield", &TestManager::shield)
      .Field("turretR", &TestManager::turretR)
      .Field("turretL", &TestManager::turretL)
      .Field("rail", &TestManager::rail)
      .Field("brain", &TestManager::brain)
      .Field("energybar", &TestManager::energybar)
      .Field("energybarbox", &TestManager::energybarbox)
      .Field("brainR", &TestManager::brainR)
      .Field("brainL", &TestManager::brainL)
      .Field("shockwave", &TestManager::shockwave)
      .Field("vanish", &TestManager::vanish)
      .Field("brpowerText1", &TestManager::brpowerText1)
      .Field("brpowerText2", &TestManager::brpowerText2)
      .Field("brains", &TestManager::brains)
      .Field("waitText", &TestManager::waitText)
      .Field("panelTest", &TestManager::panelTest)
      .Field("ScorePanel", &TestManager::ScorePanel)
      .Field("HscorePanel", &TestManager::HscorePanel)
      .Field("recordB", &TestManager::recordB)
      .Field("cam", &TestManager::cam)
      .Field("bg", &TestManager::bg)
      .Field("alienPosition", &TestManager::alienPosition)
      .Field("turretLpoint", &TestManager::turretLpoint)
      .Field("turretRpoint", &TestManager::turretRpoint)
      .Field("targetL", &TestManager::targetL)
      .Field("targetR", &TestManager::targetR)
      .Op("GameMode", &TestManager::GameMode)
      .Op("TestMode", &TestManager::TestMode)
      .Op("GoverMode", &TestManager::GoverMode)
      .Op("GoState", &TestManager::GoState)
      .Op("ReStartApp", &TestManager::ReStartApp)
      .Op("DestroyLaser", &TestManager::DestroyLaser)
      .Op("DestroyAlien", &TestManager::DestroyAlien)
      .Op("DestroyFX", &TestManager::DestroyFX)
      .Op("BGmove", &TestManager::BGmove)
      .Op("AlienSet", &TestManager::AlienSet)
      .Op("AlienSetT", &TestManager::AlienSetT)
      .Op("BrainShock", &TestManager::BrainShock);
}

}  // namespace game
