/*
 * Checks how labels join their lines and when they show Korean. One test rewrites the lines of
 * live behaviours and reads the joined text a frame later; the other opens scenes under different
 * device languages. The caption follows what an earlier scene left in shared state, while the
 * notice follows the device's language itself.
 */
#include <string>

#include "frontend/game_start.h"
#include "frontend/text_ko.h"
#include "frontend/text_ko_warning.h"
#include "main/test_manager.h"
#include "tests/frontend/frontend_fixture.h"

namespace frontendtest {
namespace {

class Labels : public FrontendTest {};

// Only empty lines after the last filled one go: "first", "", "third" keeps two line feeds in a
// row, and "", "b" keeps its leading one.
TEST_F(Labels, LinesAreJoinedWithLineFeedsDroppingOnlyTrailingEmptyOnes) {
  struct Three {
    const char* l1;
    const char* l2;
    const char* l3;
    const char* shown;
  };
  const Three threes[] = {
      {"one", "", "", "one"},
      {"first", "second", "", "first\nsecond"},
      {"first", "", "third", "first\n\nthird"},  // the empty middle line stays
      {"a", "b", "c", "a\nb\nc"},
      {"", "", "", ""},
  };
  struct Two {
    const char* l1;
    const char* l2;
    const char* shown;
  };
  const Two twos[] = {{"one", "", "one"}, {"a", "b", "a\nb"}, {"", "b", "\nb"}};

  auto play = MakeGame();
  ASSERT_TRUE(play->Load("labels")) << play->engine->error();
  play->Step(1);
  // The references stay usable because this scene remains open for the whole test.
  auto& caption = *play->Get("caption").GetBehaviour<game::textKo>();
  auto& notice = *play->Get("notice").GetBehaviour<game::textKoWarning>();
  for (const Three& c : threes) {
    // The same label serves all cases, so each line is set every time; one left out would still
    // hold the previous case's text.
    caption.textEn01 = c.l1;
    caption.textEn02 = c.l2;
    caption.textEn03 = c.l3;
    play->Step(1);  // a changed line shows on the next frame
    EXPECT_EQ(play->Get("caption").text->text, c.shown);
  }
  for (const Two& c : twos) {
    notice.textEn01 = c.l1;
    notice.textEn02 = c.l2;
    play->Step(1);
    EXPECT_EQ(play->Get("notice").text->text, c.shown);
  }
}

TEST_F(Labels, KoreanOnlyOnAKoreanDeviceAndCaptionsFollowTheLastSceneThatLooked) {
  struct Case {
    const char* name;
    const char* language;
    bool startSceneFirst;   // the walkthrough opened before the labels' scene
    int gameSceneKo;        // what an earlier game scene found
    bool captionKorean;
    bool noticeKorean;
  };
  const Case cases[] = {
      {"Korean device", "ko", true, 0, true, true},
      {"Japanese device", "ja", true, 0, false, false},
      {"Chinese device", "zh", true, 0, false, false},
      {"English device", "en", true, 0, false, false},
      {"Korean device, no start or game scene yet", "ko", false, 0, false, true},
      {"a game scene found Korean earlier", "en", false, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::ResetSharedState();
    // Has to follow the reset, which would otherwise put the value back.
    game::TestManager::ko = c.gameSceneKo;
    auto play = MakeGame();
    // Set before any scene loads, because the first scene to open may already look at it.
    play->backend.SetLanguage(c.language);
    if (c.startSceneFirst) {
      ASSERT_TRUE(play->Load("start"));
      play->Step(1);
      // The controller looks before any caption of its scene writes its first frame.
      EXPECT_EQ(play->Get("title").text->text, c.captionKorean ? "게임 방법" : "How to play");
    }
    // Replaces the start scene within the same game, so what that scene found out is still there
    // for the caption.
    ASSERT_TRUE(play->Load("labels"));
    play->Step(1);
    // The last two cases pull the labels apart: "ko" with nothing looked up yet gives an English
    // caption and a Korean notice, and "en" with ko at 1 gives the reverse.
    EXPECT_EQ(play->Get("caption").text->text, c.captionKorean ? "뇌를\n지켜라" : "Defend\nthe brain");
    EXPECT_EQ(play->Get("notice").text->text, c.noticeKorean ? "불러오는 중" : "Loading");
  }
}

}  // namespace
}  // namespace frontendtest
