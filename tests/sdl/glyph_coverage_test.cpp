// Every non-ASCII character the game ships must have a glyph in the label font, or a
// Korean player sees boxes.
#include <filesystem>
#include <map>
#include <set>

#include <SDL_ttf.h>

#include "tests/sdl/sdl_test_support.h"

namespace {

namespace fs = std::filesystem;

// Code points of the UTF-8 text, or false for a malformed sequence.
bool Decode(const std::string& s, std::set<uint32_t>& out) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.insert(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

struct Scan {
  std::map<uint32_t, std::string> where;  // code point -> first file that has it
  std::vector<std::string> malformed;
  int files = 0;
};

void ScanTree(const fs::path& root, const std::set<std::string>& extensions, Scan& scan) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return;
  for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
    if (!entry.is_regular_file() || extensions.count(entry.path().extension().string()) == 0) continue;
    ++scan.files;
    std::set<uint32_t> cps;
    if (!Decode(sdltest::ReadText(entry.path().string()), cps)) scan.malformed.push_back(entry.path().string());
    for (uint32_t cp : cps) scan.where.emplace(cp, entry.path().string());
  }
}

bool HasAll(const Scan& scan, const std::string& sample) {
  std::set<uint32_t> cps;
  Decode(sample, cps);
  for (uint32_t cp : cps) {
    if (scan.where.count(cp) == 0) return false;
  }
  return true;
}

bool IsHangul(uint32_t cp) { return (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F); }

class GlyphCoverage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    regular_ = TTF_OpenFont(TOLVARIN_TEST_FONT, 24);
    ASSERT_NE(regular_, nullptr) << TOLVARIN_TEST_FONT;
    fs::path bold = fs::path(TOLVARIN_TEST_FONT).parent_path() / "NanumGothicBold.ttf";
    if (fs::exists(bold)) bold_ = TTF_OpenFont(bold.string().c_str(), 24);
  }
  void TearDown() override {
    if (bold_ != nullptr) TTF_CloseFont(bold_);
    if (regular_ != nullptr) TTF_CloseFont(regular_);
    TTF_Quit();
  }
  void ExpectCovered(const Scan& scan) {
    for (const auto& [cp, file] : scan.where) {
      EXPECT_TRUE(TTF_GlyphIsProvided32(regular_, cp)) << "U+" << std::hex << cp << " from " << file;
      if (bold_ != nullptr) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(bold_, cp)) << "bold U+" << std::hex << cp << " from " << file;
      }
    }
  }
  TTF_Font* regular_ = nullptr;
  TTF_Font* bold_ = nullptr;
};

TEST_F(GlyphCoverage, TheCheckTellsAMissingGlyph) {
  // A sanity check of the check itself: the font has Hangul but no emoji.
  EXPECT_TRUE(TTF_GlyphIsProvided32(regular_, 0xC88C));     // 좌
  EXPECT_FALSE(TTF_GlyphIsProvided32(regular_, 0x1F47E));   // alien emoji
}

TEST_F(GlyphCoverage, TheFixtureKoreanTextIsCovered) {
  Scan scan;
  ScanTree(sdltest::Fixtures(), {".json"}, scan);
  EXPECT_TRUE(scan.malformed.empty()) << scan.malformed.front();
  ASSERT_TRUE(HasAll(scan, "좌뇌우뇌 테스트")) << "the scan missed the fixture's Korean label";
  ExpectCovered(scan);
}

TEST_F(GlyphCoverage, EveryStringTheGameShipsIsCovered) {
  fs::path src = TOLVARIN_SOURCE_DIR;
  Scan scan;
  ScanTree(src / "assets", {".json"}, scan);
  for (const char* dir : {"main", "aliens", "results", "frontend"}) ScanTree(src / dir, {".cpp", ".h"}, scan);
  // The game-services screens bring their own Korean, apart from the game's labels.
  Scan services;
  for (const char* dir : {"services", "sdl"}) ScanTree(src / "engine" / dir, {".cpp", ".h"}, services);
  for (const Scan* s : {&scan, &services}) {
    for (const std::string& bad : s->malformed) ADD_FAILURE() << bad << ": not valid UTF-8";
  }
  bool anyKorean = false;
  for (const auto& [cp, file] : scan.where) anyKorean = anyKorean || IsHangul(cp);
  // The game ships Korean labels; one everybody sees must be among what the scan found.
  ASSERT_TRUE(anyKorean) << "the scan found no Korean text in the game";
  EXPECT_TRUE(HasAll(scan, "좌뇌우뇌")) << "the scan found Korean text but not 좌뇌우뇌";
  EXPECT_TRUE(HasAll(services, "업적 순위표")) << "the scan missed the screens' Korean";
  ExpectCovered(scan);
  ExpectCovered(services);
}

}  // namespace
