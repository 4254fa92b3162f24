// The names on the game-services screens: the shipped file and broken ones.
#include <fstream>

#include "engine/services/services_catalog.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

using engine::ServicesCatalog;

// Reads the file from the source tree itself, so renaming, reordering or adding an achievement
// there fails here until the table below is changed to match.
TEST(ServicesCatalog, TheShippedFileNamesTheGamesDefaultIdsInBothLanguages) {
  ServicesCatalog catalog;
  std::string file = std::string(TOLVARIN_SOURCE_DIR) + "/assets/services/achievements.json";
  ASSERT_TRUE(catalog.Load(file)) << catalog.error();
  const std::pair<const char*, const char*> expected[] = {
      {"tolvarin.achievement.first_run", "First run"},   {"tolvarin.achievement.survive50", "50 seconds"},
      {"tolvarin.achievement.survive100", "100 seconds"}, {"tolvarin.achievement.survive200", "200 seconds"},
      {"tolvarin.achievement.survive400", "400 seconds"},
  };
  // Stops the test on a wrong count, since the loop indexes both lists up to 4.
  ASSERT_EQ(catalog.achievements().size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const ServicesCatalog::Entry& e = catalog.achievements()[i];
    EXPECT_EQ(e.id, expected[i].first);
    EXPECT_EQ(e.title.In("en"), expected[i].second);
    // Looks at the Korean field directly: In("ko") falls back to English and would hide a missing
    // translation.
    EXPECT_FALSE(e.title.ko.empty()) << e.id;
    EXPECT_FALSE(e.description.en.empty()) << e.id;
    EXPECT_FALSE(e.description.ko.empty()) << e.id;
    // Compares addresses, not contents: the lookup must hand back the very entry in the list, not
    // a copy of it.
    EXPECT_EQ(catalog.FindAchievement(e.id), &e);
  }
  EXPECT_EQ(catalog.achievements()[1].title.In("ko"), "50초");
  const ServicesCatalog::Entry* board = catalog.FindLeaderboard("tolvarin.leaderboard.besttime");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->title.In("en"), "Best time");
  EXPECT_EQ(catalog.FindAchievement("some.other.id"), nullptr);
}

// Words is filled in the order English, Korean; an empty Korean string counts as missing, and a
// language that is neither, such as "fr", gets English too.
TEST(ServicesCatalog, AWordWithoutKoreanFallsBackToEnglish) {
  ServicesCatalog::Words w{"Only English", ""};
  EXPECT_EQ(w.In("ko"), "Only English");
  ServicesCatalog::Words both{"Hello", "안녕"};
  EXPECT_EQ(both.In("ko"), "안녕");
  EXPECT_EQ(both.In("fr"), "Hello");
}

TEST(ServicesCatalog, ABrokenFileGivesOneErrorNamingItAndAnEmptyCatalog) {
  // Each case pairs a file's text with a piece of the error it must give. Positions count from
  // zero, so the second of two entries with id "a" is reported as achievements[1].
  const std::pair<const char*, const char*> cases[] = {
      {"{\"achievements\": [", "parse error"},
      {"[]", "not a JSON object"},
      {R"({"achievements": {"a": 1}})", "\"achievements\" is not a list"},
      {R"({"achievements": [{"title": {"en": "A"}}]})", "achievements[0] has no \"id\""},
      {R"({"achievements": [{"id": "a"}]})", "achievements[0] has no \"title\""},
      {R"({"achievements": [{"id": "a", "title": "A"}]})", "achievements[0].title is not an object"},
      {R"({"achievements": [{"id": "a", "title": {"ko": "가"}}]})", "achievements[0].title has no English"},
      {R"({"achievements": [{"id": "a", "title": {"en": "A", "ko": 3}}]})", "achievements[0].title.ko is not a string"},
      {R"({"achievements": [{"id": "a", "title": {"en": "A"}}, {"id": "a", "title": {"en": "B"}}]})",
       "achievements[1] repeats the id \"a\""},
      {R"({"leaderboards": [{"id": "b", "title": {"en": "B"}, "description": []}]})",
       "leaderboards[0].description is not an object"},
  };
  std::string dir = sdltest::TempDir("catalog-broken");
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(text);
    std::string file = dir + "/achievements.json";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // Load reads it.
    std::ofstream(file, std::ios::trunc) << text;
    ServicesCatalog catalog;
    // A good load first: a failed one must not leave half of anything behind.
    std::ofstream(dir + "/good.json", std::ios::trunc) << R"({"achievements": [{"id": "x", "title": {"en": "X"}}]})";
    ASSERT_TRUE(catalog.Load(dir + "/good.json"));
    EXPECT_FALSE(catalog.Load(file));
    // rfind starting at position 0 can match only at the very start, so this checks that the error
    // begins with the file's path.
    EXPECT_EQ(catalog.error().rfind(file + ": ", 0), 0u) << catalog.error();
    EXPECT_NE(catalog.error().find(why), std::string::npos) << catalog.error();
    // Entry "x" from the good load would still be here if the failed load had kept the old
    // contents.
    EXPECT_TRUE(catalog.achievements().empty());
    EXPECT_TRUE(catalog.leaderboards().empty());
  }
  ServicesCatalog missing;
  EXPECT_FALSE(missing.Load(dir + "/nowhere.json"));
  EXPECT_NE(missing.error().find("nowhere.json: cannot be opened"), std::string::npos) << missing.error();
}

}  // namespace
