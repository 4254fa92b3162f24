#pragma once

#include <memory>
#include <string>

#include "aliens/alien_waves.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "frontend/test_manager_values.h"

namespace engine {
class ClassRegistry;
class GameObject;
}  // namespace engine

namespace game {

// The game scene's controller: the state machine of a run in either mode, the turrets,
// the waves, the brain shock and the reports at the end. Its shared values are
// `TestManagerValues`.
class TestManager : public engine::Behaviour, public TestManagerValues {
 public:
  // Scene objects.
  engine::GameObject* toptextOj = nullptr;
  engine::GameObject* brtextOj = nullptr;
  engine::GameObject* countText = nullptr;
  engine::GameObject* clear = nullptr;
  engine::GameObject* shield = nullptr;
  engine::GameObject* turretR = nullptr;
  engine::GameObject* turretL = nullptr;
  engine::GameObject* rail = nullptr;
  engine::GameObject* brain = nullptr;
  engine::GameObject* energybar = nullptr;
  engine::GameObject* energybarbox = nullptr;
  engine::GameObject* brainR = nullptr;
  engine::GameObject* brainL = nullptr;
  engine::GameObject* shockwave = nullptr;
  engine::GameObject* vanish = nullptr;  // the burst that takes the brain and shield away
  engine::GameObject* brpowerText1 = nullptr;
  engine::GameObject* brpowerText2 = nullptr;
  engine::GameObject* brains = nullptr;
  engine::GameObject* waitText = nullptr;
  engine::GameObject* panelTest = nullptr;
  engine::GameObject* ScorePanel = nullptr;
  engine::GameObject* HscorePanel = nullptr;
  engine::GameObject* recordB = nullptr;
  engine::GameObject* cam = nullptr;
  engine::GameObject* bg = nullptr;
  engine::GameObject* alienPosition = nullptr;
  engine::GameObject* turretLpoint = nullptr;
  engine::GameObject* turretRpoint = nullptr;
  engine::GameObject* targetL = nullptr;
  engine::GameObject* targetR = nullptr;

  // The controller's own state (open so tests can look inside).
  float lBrainSum = 0.0f;
  float fireIntervalL = 0.2f;
  float fireIntervalR = 0.2f;
  float fireTimerL = 0.0f;
  float fireTimerR = 0.0f;
  engine::Vec2 touchPointL{};
  engine::Vec2 touchPointR{};
  float angleL = 0.0f;
  float angleR = 0.0f;
  engine::Vec2 fireDirL{};
  engine::Vec2 fireDirR{};
  float laserSpeed = 5.0f;
  engine::GameObject* touchHit = nullptr;
  AlienWaves waves;
  int shockTallyR = 0;  // 10 per right-half shock of the run
  int achEarned1 = 0;
  int achEarned2 = 0;
  int achEarned3 = 0;
  int achEarned4 = 0;
  int achEarned5 = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Bound to the scene's buttons and clip events.
  void GameMode();
  void TestMode();
  void GoverMode();
  void GoState(int code);
  void ReStartApp();
  void DestroyLaser();
  void DestroyAlien();
  void DestroyFX();

  // Steps of the frame.
  void BGmove();
  void CheckLanguage();
  void CountDown();
  void GrantBrainPower();
  void HandleTouches();
  void AimTurrets();
  void FireL();
  void FireR();
  void AlienSet();
  void AlienSetT();
  void AdvanceCycle();
  void BrainShock();
  void CheckAchievements();
  void ReportBestScore();

  static void Register(engine::ClassRegistry& registry);

 private:
  void PlayStep(bool brainTest);
  void EndRun(bool brainTest);
  void ResultDecision();
  void Fire(engine::GameObject* muzzle, engine::GameObject* turret, engine::GameObject* target,
            engine::Vec2& fireDir);
  void HideAllWithTag(const std::string& tag);
  int* EarnedFlag(int n);

  // Lets a late report confirmation know whether this controller still exists.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
