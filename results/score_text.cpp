#include "results/score_text.h"

#include <array>

#include "engine/class_registry.h"
#include "engine/game_object.h"
#include "frontend/test_manager_values.h"
#include "results/brain_test.h"
#include "results/number_text.h"

namespace game {

namespace {

// A text in both of the game's languages.
struct Line {
  const char* en;
  const char* ko;

  const char* In(bool korean) const { return korean ? ko : en; }
};

// The verdict sentences, by verdict number 1..7.
constexpr std::array<Line, 7> kVerdictLines{{
    {"You are using the brain like\nVaresco  !",
     "당신은 Varesco처럼\n뇌를 쓰고 있어요!"},
    {"You are using the brain like\nHolbrecht !",
     "당신은 Holbrecht처럼\n뇌를 쓰고 있어요!"},
    {"You are using the brain like\nQuendry !",
     "당신은 Quendry처럼\n뇌를 쓰고 있어요!"},
    {"You are using the brain like\nPelladon !",
     "당신은 Pelladon처럼\n뇌를 쓰고 있어요!"},
    {"You are using the brain like\nSorvanti !",
     "당신은 Sorvanti처럼\n뇌를 쓰고 있어요!"},
    {"You are using the brain like\nDrummelin !",
     "당신의 뇌는 Drummelin처럼\n뇌를 쓰고 있어요!"},
    {"Wow!\nYou are using the brain equally.",
     "와우!\n당신은 좌뇌우뇌를 똑같이 활용하네요!"},
}};

// The hint line after the nth game-mode start, n = 1..5.
constexpr std::array<Line, 5> kHints{{
    {"If you give up, the moment is \nthe end of the game.!",
     "포기하면 그 순간이 바로 게임 종료입니다 !"},
    {"If your score close to the highest score\n,the speed bonuses come..",
     "스피드 보너스는 최고기록에 가까워야 나옵니다."},
    {"Test your brain!",
     "좌뇌우뇌 테스트도 해보세요~"},
    {"If play much, brain becomes better...\nmaybe..",
     "많이 하면 할수록 뇌가 좋아진다는 연구결과가..."},
    {"There's no research, but...\nYou get new brain wrinkles...",
     "..연구결과 없습니다...뇌주름은 많아질지도..."},
}};

constexpr Line kTestNotice{"Brain Test Starting..", "좌뇌우뇌 테스트 시작"};
constexpr Line kSpeedPrefix{"SPEED\n", "속도\n"};
constexpr Line kSpeedBase{"SPEED\n1.00", "속도\n1.00"};
constexpr Line kSpeedMax{"SPEED\nmax", "최고\n속도"};

}  // namespace

void scoreText::Start() {
  label = gameObject().text ? &*gameObject().text : nullptr;
  objName = gameObject().name();
}

void scoreText::Update() {
  if (TestManagerValues::ko == 1) {
    SetTextKor();
  } else {
    SetTextEn();
  }
}

void scoreText::SetTextKor() { Write(true); }

void scoreText::SetTextEn() { Write(false); }

void scoreText::Write(bool korean) {
  if (label == nullptr) return;
  if (objName == "TextBrainMan") {
    const int verdict = brainTest::brainText;
    if (verdict >= 1 && verdict <= 7) label->text = kVerdictLines[static_cast<size_t>(verdict - 1)].In(korean);
  } else if (objName == "TextTest") {
    if (TestManagerValues::testmode == 1) {
      // The notice belongs to the test itself: once the wait text (7) or the test's
      // result (5, then 10) is up it would only be in the way.
      const int st = TestManagerValues::state;
      label->text = st == 7 || st == 5 || st == 10 ? "" : kTestNotice.In(korean);
      return;
    }
    // The line shown lags the count by a frame: a fresh label starts blank.
    label->text = hintText;
    const int n = TestManagerValues::textcount2text;
    if (n < 1 || n > 5) return;
    hintText = kHints[static_cast<size_t>(n - 1)].In(korean);
    if (n == 5) TestManagerValues::textcount2text = 0;
  } else if (objName == "TextBrainPower") {
    const float x = TestManagerValues::brainpower + 1.0f;
    if (x == 1.0f) {
      label->text = kSpeedBase.In(korean);
    } else if (x == 2.0f) {
      label->text = kSpeedMax.In(korean);
    } else {
      label->text = std::string(kSpeedPrefix.In(korean)) + FloatText(x);
    }
  }
}

void scoreText::Register(engine::ClassRegistry& registry) { registry.Add<scoreText>("scoreText"); }

}  // namespace game
