/*
 * Runs the walkthrough one step at a time. SMstate or the skip operation writes a code into the
 * shared state; Update moves the background, lets ApplyStep act on the code and clears it once
 * handled. A step shows and hides objects, starts clips or sets miniB's pose. Steps build on what
 * earlier ones left on screen, so a change to one can affect those after it.
 */
#include "frontend/game_start.h"

#include <initializer_list>
#include <string>

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "frontend/saved_keys.h"

namespace game {

namespace {

using engine::GameObject;

// Scene references may be left empty; a missing object is simply not shown or played.
void ShowAll(std::initializer_list<GameObject*> objects) {
  for (GameObject* o : objects) {
    if (o != nullptr) o->SetActive(true);
  }
}

void HideAll(std::initializer_list<GameObject*> objects) {
  for (GameObject* o : objects) {
    if (o != nullptr) o->SetActive(false);
  }
}

void PlayClip(GameObject* o, const std::string& clip) {
  if (o != nullptr && o->clips) o->clips->Play(clip);
}

}  // namespace

void GameStart::Start() {
  ko = engine().input().IsKorean() ? 1 : 0;
  aniB = miniB != nullptr && miniB->animator ? &*miniB->animator : nullptr;
  tmClear = Load(engine().preferences(), SavedKeys::tmClear);
  if (tmClear == 1) ShowAll({skipB});
  ShowAll({black});
  // The value is static and outlives the scene, so a step left over from an earlier visit would
  // otherwise run on the first frame.
  state = 0;
}

void GameStart::Update() {
  BGmove();
  // Codes 3 and 5 have no case, so they stay in state, doing nothing, until another event
  // overwrites them.
  if (ApplyStep(state)) state = 0;
}

void GameStart::BGmove() {
  if (bg01 == nullptr) return;
  const engine::Vec3 a = engine().input().acceleration();
  // Both axes are negated, so the background moves against the reading: 1.0 gives -0.5, and from
  // 2.4 on it stays at -1.2. The depth is fixed at 2.
  bg01->SetWorldPosition({-engine::Clamp(0.5f * a.x, -1.2f, 1.2f), -engine::Clamp(0.5f * a.y, -1.2f, 1.2f), 2.0f});
}

// Replaces a step that is still pending; the fade starts at the next Update.
void GameStart::SkipOpenning() { state = 11; }

void GameStart::SetPose(int value) {
  // miniB needs no check of its own, because Start sets aniB only when miniB exists.
  if (aniB != nullptr) aniB->SetInteger(*miniB, "state", value);
}

bool GameStart::ApplyStep(int code) {
  switch (code) {
    case 1:
      ShowAll({text01, rbrain, lbrain});
      PlayClip(text01, "text01_in");
      return true;
    case 2:
      SetPose(2);
      HideAll({rbrain});
      ShowAll({rarrow, rhand, text02});
      PlayClip(text02, "text02_in");
      return true;
    case 4:
      SetPose(4);
      HideAll({lbrain, rarrow, rhand, text02});
      ShowAll({rbrain, larrow, lhand, text03});
      PlayClip(text03, "text03_in");
      return true;
    case 6:
      SetPose(6);
      HideAll({text01, lhand, text03, larrow, rbrain});
      ShowAll({text04});
      PlayClip(text04, "text04_in");
      return true;
    // Brings back both hands, the right one hidden by step 4 and the left by step 6; the pose
    // stays as it was.
    case 7:
      ShowAll({lhand, rhand});
      return true;
    case 8:
      SetPose(8);
      ShowAll({text05});
      PlayClip(text05, "text07_in");  // the caption's clip carries the number of its text
      return true;
    case 9:
      SetPose(9);
      HideAll({text04, text05, rhand, lhand});
      ShowAll({text06});
      PlayClip(text06, "text06_in");
      PlayClip(bg01, "fi_bg");
      PlayClip(rbrain, "fi_rbrain");
      ShowAll({shield, shieldM});
      return true;
    case 10:
      SetPose(10);
      HideAll({text06, shield, shieldM, earth, miniBlt});
      ShowAll({text09});
      return true;
    // Only starts the fade; SMstate::GoGame is what loads the game scene.
    case 11:
      PlayClip(black, "fade_out");
      return true;
    default:
      return false;
  }
}

void GameStart::Register(engine::ClassRegistry& registry) {
  registry.Add<GameStart>("GameStart")
      .Field("rhand", &GameStart::rhand)
      .Field("lhand", &GameStart::lhand)
      .Field("rbrain", &GameStart::rbrain)
      .Field("lbrain", &GameStart::lbrain)
      .Field("rarrow", &GameStart::rarrow)
      .Field("larrow", &GameStart::larrow)
      .Field("earth", &GameStart::earth)
      .Field("text01", &GameStart::text01)
      .Field("text02", &GameStart::text02)
      .Field("text03", &GameStart::text03)
      .Field("text04", &GameStart::text04)
      .Field("text05", &GameStart::text05)
      .Field("text06", &GameStart::text06)
      .Field("text09", &GameStart::text09)
      .Field("black", &GameStart::black)
      .Field("skipB", &GameStart::skipB)
      .Field("bg01", &GameStart::bg01)
      .Field("shield", &GameStart::shield)
      .Field("shieldM", &GameStart::shieldM)
      .Field("miniB", &GameStart::miniB)
      .Field("miniBlt", &GameStart::miniBlt)
      .Op("BGmove", &GameStart::BGmove)
      .Op("SkipOpenning", &GameStart::SkipOpenning);
}

}  // namespace game
