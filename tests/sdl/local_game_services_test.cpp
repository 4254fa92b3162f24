// The local game-services client: completions on a later poll, best scores, achievement
// progress, the saved file and what happens when it cannot be read or written.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/services/local_game_services.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

using engine::LocalGameServices;
namespace fs = std::filesystem;

// Holds what outlives a client: the file's path, the log lines and the clock. Clients from Open()
// call back into this object through `this`, so it must stay in place and outlive them.
struct Harness {
  explicit Harness(const std::string& dir) : path(engine::JoinPath(dir, LocalGameServices::kFileName)) {}
  // May be called repeatedly: each client reads the same file and adds to the same log, which is
  // how the tests imitate a restart.
  std::unique_ptr<LocalGameServices> Open() {
    return std::make_unique<LocalGameServices>(
        path, [this](const std::string& line) { log.push_back(line); }, [this] { return now; });
  }
  std::string path;
  std::vector<std::string> log;
  // The clock stands still until a test sets it, so the dates a client saves can be checked
  // exactly. This value is 2026-12-28T23:20:00Z.
  int64_t now = 1798500000;
};

// Records what each completion said; nullopt until it ran.
struct Outcome {
  std::optional<bool> success;
  int calls = 0;
  // The handler writes into this Outcome, which must therefore live until the completion has run.
  // Counting calls as well as keeping the result shows a completion that ran twice.
  engine::GameServices::Completion Handler() {
    return [this](bool ok) {
      success = ok;
      ++calls;
    };
  }
};

// Waits for the writes asked for, then polls: the completions of those reports run.
void Settle(LocalGameServices& services) {
  // The flush has to come first: a poll made while the write is still under way would find no
  // result to hand out.
  services.Flush();
  services.Poll();
}

// Binary mode keeps the bytes exactly as given, since tests compare them later. The stream closes
// on return, so a client opened next reads the whole text.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

TEST(LocalGameServices, EveryCompletionWaitsForTheNextPollAndRunsOnce) {
  Harness h(sdltest::TempDir("lgs-poll"));
  auto services = h.Open();
  struct Call {
    const char* name;
    std::function<void(LocalGameServices&, engine::GameServices::Completion)> run;
  };
  // The order matters because one client serves all the calls: the score of 1 comes after
  // 52,500,000 and the progress of 10 after 100, so both change nothing and must still complete
  // with success.
  const std::vector<Call> calls = {
      {"Authenticate", [](LocalGameServices& s, auto done) { s.Authenticate(std::move(done)); }},
      {"ReportScore", [](LocalGameServices& s, auto done) { s.ReportScore(52'500'000, "board", std::move(done)); }},
      {"ReportScore (not better)", [](LocalGameServices& s, auto done) { s.ReportScore(1, "board", std::move(done)); }},
      {"ReportProgress", [](LocalGameServices& s, auto done) { s.ReportProgress("a1", 100.0, std::move(done)); }},
      {"ReportProgress (no gain)", [](LocalGameServices& s, auto done) { s.ReportProgress("a1", 10.0, std::move(done)); }},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    Outcome o;
    c.run(*services, o.Handler());
    EXPECT_EQ(o.calls, 0) << "ran inside the call";
    Settle(*services);
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.success, true);
    // A second poll with nothing new to do shows that the completion was removed once it had run.
    services->Poll();
    EXPECT_EQ(o.calls, 1);
  }
}

TEST(LocalGameServices, ACallMadeFromACompletionWaitsForTheFollowingPoll) {
  Harness h(sdltest::TempDir("lgs-chain"));
  auto services = h.Open();
  Outcome second;
  // The inner report is made while Poll() is running completions. It must wait for a later poll,
  // so a chain of completions cannot keep one poll going without end.
  services->Authenticate([&](bool) { services->ReportScore(7, "board", second.Handler()); });
  services->Poll();
  EXPECT_EQ(second.calls, 0);
  Settle(*services);
  EXPECT_EQ(second.success, true);
}

TEST(LocalGameServices, EachBoardKeepsItsHighestScoreWithTheDateItWasFirstReached) {
  Harness h(sdltest::TempDir("lgs-best"));
  auto services = h.Open();
  struct Report {
    const char* board;
    int64_t score;
    int64_t at;
    int64_t bestAfter;
    int64_t dateAfter;
  };
  // Rows build on each other for the same board. After 60,000,000 at time 300, the equal score at
  // 400 and the -1 at 600 both leave 60,000,000 dated 300.
  const Report reports[] = {
      {"time", 50'000'000, 100, 50'000'000, 100},  // first score
      {"time", 40'000'000, 200, 50'000'000, 100},  // lower: kept the old
      {"time", 60'000'000, 300, 60'000'000, 300},  // higher: replaced
      {"time", 60'000'000, 400, 60'000'000, 300},  // equal: the first date stays
      {"other", 5, 500, 5, 500},                   // boards are separate
      {"time", -1, 600, 60'000'000, 300},
  };
  for (const Report& r : reports) {
    SCOPED_TRACE(std::string(r.board) + " " + std::to_string(r.score));
    // The clock is set before the report, because the date belongs to the moment of reporting and
    // not to the later write.
    h.now = r.at;
    Outcome o;
    services->ReportScore(r.score, r.board, o.Handler());
    Settle(*services);
    EXPECT_EQ(o.success, true);
    ASSERT_TRUE(services->bests().count(r.board));
    EXPECT_EQ(services->bests().at(r.board).score, r.bestAfter);
    EXPECT_EQ(services->bests().at(r.board).postedAt, r.dateAfter);
  }
  EXPECT_EQ(services->bests().at("other").score, 5);
}

TEST(LocalGameServices, ProgressOnlyGrowsAndUnlocksAtAHundredWithTheDate) {
  Harness h(sdltest::TempDir("lgs-progress"));
  auto services = h.Open();
  struct Report {
    double percent;
    int64_t at;
    bool success;
    double percentAfter;
    int64_t unlockedAfter;  // 0 = still locked
  };
  // Rows build on one achievement, so percentAfter is the highest progress so far, capped at 100.
  // The 100 at time 300 sets the unlock date, and 250 at time 500 must not move it. NaN is the one
  // value refused: its completion gets false and nothing changes.
  const Report reports[] = {
      {30.0, 100, true, 30.0, 0},
      {20.0, 200, true, 30.0, 0},     // less: the old progress stays
      {-5.0, 250, true, 30.0, 0},
      {100.0, 300, true, 100.0, 300},  // unlocked now
      {50.0, 400, true, 100.0, 300},   // never locks again
      {250.0, 500, true, 100.0, 300},  // over 100 is 100: the unlock date stays
      {std::nan(""), 600, false, 100.0, 300},
  };
  for (const Report& r : reports) {
    SCOPED_TRACE(r.percent);
    h.now = r.at;
    Outcome o;
    services->ReportProgress("ach", r.percent, o.Handler());
    Settle(*services);
    EXPECT_EQ(o.success, r.success);
    // The lookup throws if the entry is missing, so the table has to start with a report that
    // creates it.
    const LocalGameServices::Achievement& a = services->achievements().at("ach");
    EXPECT_DOUBLE_EQ(a.percent, r.percentAfter);
    EXPECT_EQ(a.unlocked(), r.unlockedAfter != 0);
    EXPECT_EQ(a.unlockedAt, r.unlockedAfter);
  }
}

TEST(LocalGameServices, ANewClientOnTheSameFolderSeesEverything) {
  Harness h(sdltest::TempDir("lgs-reopen"));
  {
    auto services = h.Open();
    h.now = 1'798'500'000;
    // An empty completion is allowed for callers that do not care about the result.
    services->ReportScore(123'456'789, "tolvarin.leaderboard.besttime", {});
    services->ReportProgress("tolvarin.achievement.first_run", 100.0, {});
    services->ReportProgress("tolvarin.achievement.survive50", 42.5, {});
    // No Flush() follows, and the client is destroyed at the end of this block. Everything
    // reported must be in the file by then, so closing the game straight after a report loses
    // nothing.
    services->Poll();
  }
  auto again = h.Open();
  // The log is shared by both clients, so this also shows that starting without a file is normal
  // and brings no complaint.
  EXPECT_TRUE(h.log.empty());
  ASSERT_EQ(again->bests().size(), 1u);
  EXPECT_EQ(again->bests().at("tolvarin.leaderboard.besttime").score, 123'456'789);
  EXPECT_EQ(again->bests().at("tolvarin.leaderboard.besttime").postedAt, 1'798'500'000);
  ASSERT_EQ(again->achievements().size(), 2u);
  EXPECT_EQ(again->achievements().at("tolvarin.achievement.first_run").unlockedAt, 1'798'500'000);
  EXPECT_DOUBLE_EQ(again->achievements().at("tolvarin.achievement.survive50").percent, 42.5);
  EXPECT_FALSE(again->achievements().at("tolvarin.achievement.survive50").unlocked());

  // The file is plain JSON a person can read, with dates in UTC.
  auto j = nlohmann::json::parse(sdltest::ReadText(h.path));
  EXPECT_EQ(j["version"], 1);
  EXPECT_EQ(j["leaderboards"]["tolvarin.leaderboard.besttime"]["date"], "2026-12-28T23:20:00Z");
  // And no temporary file is left beside it.
  for (const auto& e : fs::directory_iterator(fs::path(h.path).parent_path())) {
    EXPECT_EQ(e.path().filename(), LocalGameServices::kFileName);
  }
}

TEST(LocalGameServices, TimestampsReadBackAndOddOnesAreRefused) {
  // The times are the epoch itself, 2000-02-29 (a leap day in a century year) and a recent date.
  // Starting `back` at -1 makes sure that a result of 0 was really written.
  for (int64_t t : {int64_t{0}, int64_t{951782400}, int64_t{1798500000}}) {
    int64_t back = -1;
    EXPECT_TRUE(LocalGameServices::ParseTimestamp(LocalGameServices::FormatTimestamp(t), &back));
    EXPECT_EQ(back, t);
  }
  // Four-digit years both ways: a year below 1000 once came out as "999-...".
  EXPECT_EQ(LocalGameServices::FormatTimestamp(-30000000000), "1970-01-01T00:00:00Z");
  // Times outside the range are pulled to its nearest end: anything before 1970 becomes the epoch,
  // and this one, far past the year 9999, becomes that year's last second.
  EXPECT_EQ(LocalGameServices::FormatTimestamp(400000000000), "9999-12-31T23:59:59Z");
  // Besides wrong shapes, the list has text that a lenient number reader would take, such as
  // \"+026\" and \": 2\", and well-formed dates that do not exist, such as 31 February and second
  // 60.
  for (const char* bad : {"", "2026-12-29", "2026-12-29T23:40:12", "2026-13-01T00:00:00Z", "2026-12-29T23:40:12Z!",
                          "yesterday", "0999-01-01T00:00:00Z", "1969-12-31T23:59:59Z", "2026-02-31T00:00:00Z",
                          "+026-12-29T23:40:12Z", "2026-12-29T23:40: 2Z", "2026-12-29T23:40:60Z"}) {
    int64_t t = 0;
    EXPECT_FALSE(LocalGameServices::ParseTimestamp(bad, &t)) << bad;
  }
}

TEST(LocalGameServices, AnUnreadableFileIsMovedAsideWholeAndTheClientStartsEmpty) {
  // These spoil the file as a whole, so no entry is rescued. Two of them are well-formed JSON that
  // is still refused: an array at the top, and a version above 1.
  const std::pair<const char*, const char*> cases[] = {
      {"not JSON", "{\"leaderboards\": {"},
      {"not an object", "[1, 2]"},
      {"number beyond a double", R"({"leaderboards": {"b": {"score": 1e400}}})"},
      {"newer version", R"({"version": 2, "leaderboards": {}})"},
      {"empty file", ""},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    Harness h(sdltest::TempDir("lgs-corrupt"));
    WriteText(h.path, text);
    // With the name ending in -1 already taken, the client must go on to -2 and leave the earlier
    // file alone.
    WriteText(h.path + ".unreadable-1", "an earlier one");
    auto services = h.Open();
    EXPECT_TRUE(services->bests().empty());
    EXPECT_TRUE(services->achievements().empty());
    ASSERT_EQ(h.log.size(), 1u);
    const std::string aside = h.path + ".unreadable-2";
    EXPECT_EQ(services->setAside(), aside);
    EXPECT_NE(h.log[0].find(h.path), std::string::npos) << h.log[0];
    EXPECT_NE(h.log[0].find(aside), std::string::npos) << h.log[0];
    EXPECT_EQ(sdltest::ReadText(aside), text);
    EXPECT_EQ(sdltest::ReadText(h.path + ".unreadable-1"), "an earlier one");
    // The file was moved, not copied, so its place stays empty until the next write.
    EXPECT_FALSE(fs::exists(h.path));

    // It goes on as a fresh client and never touches the set-aside bytes.
    Outcome o;
    services->ReportScore(9, "b", o.Handler());
    Settle(*services);
    EXPECT_EQ(o.success, true);
    EXPECT_EQ(sdltest::ReadText(aside), text);
    // Another client reads the score back from disk, which shows that the new file is readable
    // while the old bytes stay aside.
    EXPECT_EQ(h.Open()->bests().at("b").score, 9);
  }
}

// One bad entry costs that entry only (a bad date only the date); the rest is kept, the
// file as it was is copied aside, and the next start reads what was written back.
TEST(LocalGameServices, ABadEntryCostsThatEntryOnly) {
  // These two valid entries go into every case's file and must survive whatever stands beside
  // them.
  const std::string good = R"("good": {"score": 7, "date": "2026-12-29T23:40:12Z"})";
  const std::string earned = R"("won": {"percent": 100, "unlocked": "2026-12-29T23:40:12Z"})";
  struct Case {
    const char* name;
    std::string text;
    // An empty optional means the entry must be gone. A value means it was kept, as with the score
    // of 5 whose date is \"soon\".
    std::optional<int64_t> badScore;      // the "b" board's score after, if kept
    std::optional<double> badPercent;     // the "a" achievement's percent after, if kept
  };
  // Puts the given entry after the valid one of its kind and adds the comma only when there is an
  // entry, so the text stays valid JSON and the fault under test is the only one.
  auto file = [&](const std::string& board, const std::string& achievement) {
    return R"({"version": 1, "leaderboards": {)" + good + (board.empty() ? "" : ", " + board) +
           R"(}, "achievements": {)" + earned + (achievement.empty() ? "" : ", " + achievement) + "}}";
  };
  // A percent of 140 in the file drops the entry, although ReportProgress takes 250 as 100. The
  // large score is 2^64 - 1, which fits an unsigned 64-bit number but not the signed one that
  // holds scores.
  const Case cases[] = {
      {"score not a number", file(R"("b": {"score": "lots", "date": "2026-12-29T23:40:12Z"})", ""), {}, {}},
      {"score beyond 64 bits", file(R"("b": {"score": 18446744073709551615, "date": "2026-12-29T23:40:12Z"})", ""), {}, {}},
      {"year below 1000", file(R"("b": {"score": 5, "date": "0999-01-01T00:00:00Z"})", ""), 5, {}},
      {"bad date", file(R"("b": {"score": 5, "date": "soon"})", ""), 5, {}},
      {"percent out of range", file("", R"("a": {"percent": 140})"), {}, {}},
      {"unlocked without a date", file("", R"("a": {"percent": 100})"), {}, 100.0},
      {"board not an object", file(R"("b": [5])", ""), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(sdltest::TempDir("lgs-entry"));
    WriteText(h.path, c.text);
    auto services = h.Open();
    ASSERT_EQ(h.log.size(), 1u);
    EXPECT_NE(h.log[0].find(h.path), std::string::npos) << h.log[0];
    EXPECT_EQ(services->setAside(), h.path + ".unreadable-1");
    EXPECT_EQ(sdltest::ReadText(h.path + ".unreadable-1"), c.text);
    EXPECT_EQ(services->bests().at("good").score, 7);
    EXPECT_TRUE(services->achievements().at("won").unlocked());
    // Turning \"is it there, and with what value\" into an optional lets one comparison cover both
    // the dropped and the kept entries.
    EXPECT_EQ(services->bests().count("b") ? std::optional<int64_t>(services->bests().at("b").score) : std::nullopt,
              c.badScore);
    EXPECT_EQ(services->achievements().count("a") ? std::optional<double>(services->achievements().at("a").percent)
                                                  : std::nullopt,
              c.badPercent);
    // Written back at once: the next start has nothing to complain about and the same values.
    h.log.clear();
    auto again = h.Open();
    // The streamed h.log[0] is evaluated only when the check fails, and then the log has a line to
    // show.
    EXPECT_TRUE(h.log.empty()) << h.log[0];
    EXPECT_EQ(again->bests().size(), services->bests().size());
    EXPECT_EQ(again->achievements().size(), services->achievements().size());
    // Dates are compared too, so an entry whose date was bad must have the replacement saved and
    // not be given a new one at each start.
    for (const auto& [id, b] : services->bests()) EXPECT_EQ(again->bests().at(id).postedAt, b.postedAt) << id;
    for (const auto& [id, a] : services->achievements()) EXPECT_EQ(again->achievements().at(id).unlockedAt, a.unlockedAt) << id;
  }
}

TEST(LocalGameServices, AFailedWriteIsReportedAsFailureAndNothingIsPretendedSaved) {
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> breakIt;
    std::function<void(const std::string& dir)> fixIt;
  };
  // The first case makes creating the folder fail, the second makes putting the file in place
  // fail. Each fixIt clears its own obstacle so that a retry can work.
  const Case cases[] = {
      {"the data folder is a file",
       [](const std::string& dir) { WriteText(dir, "in the way"); },
       [](const std::string& dir) {
         fs::remove(dir);
         fs::create_directories(dir);
       }},
      {"the file's place is a folder",
       [](const std::string& dir) { fs::create_directories(engine::JoinPath(dir, LocalGameServices::kFileName)); },
       [](const std::string& dir) { fs::remove(engine::JoinPath(dir, LocalGameServices::kFileName)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The data subfolder is not made here: the client must start without it and without creating
    // it, since the first case needs that name free for a plain file.
    std::string dir = sdltest::TempDir("lgs-fail") + "/data";
    Harness h(dir);
    auto services = h.Open();
    c.breakIt(dir);
    Outcome score, progress, same;
    services->ReportScore(10, "b", score.Handler());
    services->ReportProgress("a", 100.0, progress.Handler());
    services->ReportScore(10, "b", same.Handler());  // no better than the one not written yet
    Settle(*services);
    EXPECT_EQ(score.success, false);
    EXPECT_EQ(progress.success, false);
    // This score equals the pending one and changes nothing itself, but it relies on a value that
    // never reached the disk, so it must fail along with it.
    EXPECT_EQ(same.success, false);
    // The failed values are taken back from memory too. Otherwise the game would show a best score
    // that is gone after a restart.
    EXPECT_TRUE(services->bests().empty());
    EXPECT_TRUE(services->achievements().empty());
    ASSERT_EQ(h.log.size(), 1u);  // both reports of the frame were one write
    EXPECT_NE(h.log[0].find(h.path), std::string::npos) << h.log[0];

    // The same report is written once the folder is usable again.
    c.fixIt(dir);
    Outcome retry;
    // This works because the failed unlock was taken back: had 100 stayed in memory, the repeated
    // report would count as no gain and might never be written.
    services->ReportProgress("a", 100.0, retry.Handler());
    Settle(*services);
    EXPECT_EQ(retry.success, true);
    EXPECT_TRUE(h.Open()->achievements().at("a").unlocked());
  }
}

// Every report of a frame goes out in one write, made off the game thread: the values
// show at once, and each completion (even one that changed nothing) waits for the write
// that carries it, as does the write report, told on the thread that polls.
TEST(LocalGameServices, AFramesReportsAreOneWriteAndEachCompletionWaitsForIt) {
  const std::string path = engine::JoinPath(sdltest::TempDir("lgs-one-write"), LocalGameServices::kFileName);
  // Stores the result and the thread of each write report, so the test can check how many there
  // were and where they were told.
  std::vector<std::pair<bool, std::thread::id>> writes;
  LocalGameServices services(
      path, [](const std::string&) {}, [] { return int64_t{1798500000}; },
      [&](bool ok, const std::string&) { writes.emplace_back(ok, std::this_thread::get_id()); });
  // No poll comes between the four reports below, which makes them the reports of one frame.
  Outcome score, unlock, progress, same;
  services.ReportScore(5, "b", score.Handler());
  services.ReportProgress("a", 100.0, unlock.Handler());
  services.ReportProgress("c", 50.0, progress.Handler());
  services.ReportScore(5, "b", same.Handler());
  // Checked before any poll: the values are visible as soon as the report is made, although the
  // write has not been confirmed.
  EXPECT_EQ(services.bests().at("b").score, 5);
  EXPECT_TRUE(services.achievements().at("a").unlocked());
  Outcome* all[] = {&score, &unlock, &progress, &same};
  auto told = [&] { return std::all_of(std::begin(all), std::end(all), [](Outcome* o) { return o->calls > 0; }); };
  // Polls as a game loop would, without Flush(), so the write has to finish by itself. The limit
  // of 20,000 rounds of at least 1 ms ends the test if a completion never comes.
  for (int i = 0; i < 20000 && !told(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    services.Poll();
  }
  for (Outcome* o : all) {
    EXPECT_EQ(o->calls, 1);
    EXPECT_EQ(o->success, true);
  }
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_TRUE(writes[0].first);
  // The write happens on another thread, but its report must arrive on this one, so the receiver
  // needs no locking.
  EXPECT_EQ(writes[0].second, std::this_thread::get_id());
  LocalGameServices again(path, [](const std::string&) {});
  EXPECT_EQ(again.bests().at("b").score, 5);
  EXPECT_TRUE(again.achievements().at("a").unlocked());
  EXPECT_DOUBLE_EQ(again.achievements().at("c").percent, 50.0);
}

TEST(LocalGameServices, TheScreensGoToWhoeverDrawsThem) {
  Harness h(sdltest::TempDir("lgs-screens"));
  auto services = h.Open();
  // Without an opener the request is logged and dropped. It is not kept for later, as the list at
  // the end holds just the two requests made after SetScreenOpener.
  services->ShowAchievements();  // nobody to draw: says so, does not fail
  EXPECT_EQ(h.log.size(), 1u);
  std::vector<LocalGameServices::Screen> opened;
  services->SetScreenOpener([&](LocalGameServices::Screen s) { opened.push_back(s); });
  services->ShowLeaderboard();
  services->ShowAchievements();
  EXPECT_EQ(opened, (std::vector{LocalGameServices::Screen::Leaderboard, LocalGameServices::Screen::Achievements}));
}

}  // namespace
