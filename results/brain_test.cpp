/*
 * Turns the two brain percentages into one of seven verdicts, again on every frame. The first
 * fitting table row sets both the picture shown and the shared number that scoreText reads for its
 * sentence, so rows, pictures and sentences must keep the same numbering.
 */
#include "results/brain_test.h"

#include <array>

#include "engine/class_registry.h"
#include "engine/game_object.h"
#include "frontend/test_manager_values.h"

namespace game {

namespace {

// One verdict: the side's percentage lies in [low, high]. The first match wins.
struct VerdictRow {
  bool leftSide;
  int low;
  int high;
  int verdict;
};

// Left rows come before right ones, so left wins when both sides fit. The last row tests the right
// side alone for 50.
constexpr std::array<VerdictRow, 7> kVerdicts{{
    {true, 51, 70, 1},
    {true, 71, 90, 2},
    {true, 91, 100, 3},
    {false, 51, 70, 4},
    {false, 71, 90, 5},
    {false, 91, 100, 6},
    {false, 50, 50, 7},
}};

// A picture field left unset is skipped.
void ShowIf(engine::GameObject* picture, bool shown) {
  if (picture != nullptr) picture->SetActive(shown);
}

}  // namespace

void brainTest::Update() { PickVerdict(); }

void brainTest::PickVerdict() {
  const int l = TestManagerValues::lBrainFd;
  const int r = TestManagerValues::rBrainFd;
  // With l = 36 and r = 64 the three left rows fail and the fourth row fits, giving verdict 4 and
  // the fourth picture.
  for (const VerdictRow& row : kVerdicts) {
    const int side = row.leftSide ? l : r;
    if (side < row.low || side > row.high) continue;
    const int v = row.verdict;
    ShowPictures(v == 1, v == 2, v == 3, v == 4, v == 5, v == 6, v == 7);
    brainText = v;
    return;
  }
}

void brainTest::ShowPictures(bool varesco, bool holbrecht, bool quendry, bool pelladon, bool sorvanti,
                             bool drummelin, bool even) {
  ShowIf(Varesco, varesco);
  ShowIf(Holbrecht, holbrecht);
  ShowIf(Quendry, quendry);
  ShowIf(Pelladon, pelladon);
  ShowIf(Sorvanti, sorvanti);
  ShowIf(Drummelin, drummelin);
  ShowIf(man50, even);
}

void brainTest::Register(engine::ClassRegistry& registry) {
  registry.Add<brainTest>("brainTest")
      .Field("Varesco", &brainTest::Varesco)
      .Field("Holbrecht", &brainTest::Holbrecht)
      .Field("Quendry", &brainTest::Quendry)
      .Field("Pelladon", &brainTest::Pelladon)
      .Field("Sorvanti", &brainTest::Sorvanti)
      .Field("Drummelin", &brainTest::Drummelin)
      .Field("man50", &brainTest::man50);
}

}  // namespace game
