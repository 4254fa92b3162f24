/*
 * Checks the path from a press on the share button to a picture file and a share request, using
 * the headless backend's records instead of a real share sheet. The picture is read back from
 * disk, and its first pixel tells which frame was captured. A test therefore takes the frame's
 * mark right after the press or step that makes the shot, before the frame count moves on.
 */
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/services.h"
#include "frontend/build_settings.h"
#include "frontend/share_ss.h"
#include "tests/frontend/frontend_fixture.h"

namespace frontendtest {
namespace {

// The headless stand-in for PNG: "HLRGB", width and height big-endian, then RGB bytes.
struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  size_t pixelBytes = 0;
  uint8_t firstPixel = 0;
};

// A file that is missing, too short or of another format gives the all-zero Picture, so the size
// checks in the tests fail instead of this reading past the end. The header takes 13 bytes: 5 of
// tag and two sizes of 4.
Picture ReadPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Picture p;
  if (bytes.size() < 13 || std::string(bytes.begin(), bytes.begin() + 5) != "HLRGB") return p;
  auto get32 = [&](size_t at) {
    // Each byte is widened before the shift, since one promoted to a signed int could overflow at
    // 24 bits. A width of 1080 is stored as 00 00 04 38, which is 4 * 256 + 56.
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
  };
  p.width = get32(5);
  p.height = get32(9);
  p.pixelBytes = bytes.size() - 13;
  p.firstPixel = p.pixelBytes > 0 ? bytes[13] : 0;
  return p;
}

class Share : public FrontendTest {
 protected:
  std::unique_ptr<engine::HeadlessGame> OpenShare() {
    auto play = MakeGame();
    play->backend.SetScreen({1080, 1920});
    // This has to be EXPECT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns a pointer.
    EXPECT_TRUE(play->Load("share")) << play->engine->error();
    play->Step(1);
    return play;
  }
  // The headless capture marks its first pixel with the low byte of the frame count; frame 300,
  // for example, is marked 44.
  static uint8_t FrameMark(engine::HeadlessGame& play) {
    return static_cast<uint8_t>(play.engine->time().frameCount() & 0xFF);
  }
};

TEST_F(Share, ThePressedFrameGoesToTheShareSheetWithTitleAndStoreLink) {
  auto play = OpenShare();
  Press(*play, play->Get("shareB").WorldPosition().xy());
  const uint8_t pressFrame = FrameMark(*play);

  const auto& shares = play->backend.recordedShares().shares;
  ASSERT_EQ(shares.size(), 1u);
  const std::string path = engine::JoinPath(play->backend.recordedPlatform().TempCacheDir(), "shared img.png");
  EXPECT_EQ(shares[0].file, path);
  EXPECT_EQ(shares[0].subject, "Tolvarin");
  EXPECT_EQ(shares[0].text, game::StoreLink());
  EXPECT_FALSE(shares[0].text.empty());

  // The whole screen, three bytes a pixel, of the frame the player pressed in.
  const Picture picture = ReadPicture(path);
  EXPECT_EQ(picture.width, 1080u);
  EXPECT_EQ(picture.height, 1920u);
  EXPECT_EQ(picture.pixelBytes, size_t{1080} * 1920 * 3);
  EXPECT_EQ(picture.firstPixel, pressFrame);
}

TEST_F(Share, ASecondShareReplacesTheFirstFile) {
  auto play = OpenShare();
  auto& share = *play->Get("shareB").GetBehaviour<game::shareSS>();
  share.ScreenShot();
  play->Step(1);
  play->Step(2);
  share.ScreenShot();
  play->Step(1);
  // The second shot comes three frames after the first, so their marks differ and a file left from
  // the first would be noticed.
  const uint8_t secondFrame = FrameMark(*play);

  const auto& shares = play->backend.recordedShares().shares;
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0].file, shares[1].file);
  EXPECT_EQ(play->backend.recordedPlatform().writtenFiles.size(), 2u);
  EXPECT_EQ(ReadPicture(shares[1].file).firstPixel, secondFrame);
}

TEST_F(Share, AFileThatCannotBeWrittenOpensNoShareSheetAndSaysNothing) {
  auto play = OpenShare();
  play->backend.recordedPlatform().failWrites = true;
  Press(*play, play->Get("shareB").WorldPosition().xy());
  play->Step(2);
  // One capture proves that the press arrived, so the empty share list below comes from the failed
  // write and not from a missed button.
  EXPECT_EQ(play->backend.recordedPlatform().captures, 1);
  EXPECT_TRUE(play->backend.recordedShares().shares.empty());
  EXPECT_TRUE(play->backend.recordedPlatform().logLines.empty());
}

}  // namespace
}  // namespace frontendtest
