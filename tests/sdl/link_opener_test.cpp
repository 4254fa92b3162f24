// Links on a desktop: store links go to the store's web page, and the desktop's opener
// runs quietly and reports honestly whether anything opened the link.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sdl/desktop_link_opener.h"
#include "engine/store_link.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

TEST(StoreWebPage, StoreLinksBecomeTheStoresWebPageForTheSameId) {
  struct Case {
    const char* link;
    const char* page;
  };
  const Case cases[] = {
      {"market://details?id=com.tolvarin.promo1", "https://play.google.com/store/apps/details?id=com.tolvarin.promo1"},
      {"market://details?id=a_b.c9&hl=ko", "https://play.google.com/store/apps/details?id=a_b.c9&hl=ko"},
      // Other links, and store links carrying anything but an id's characters, stay.
      {"https://example.org/x", "https://example.org/x"},
      {"market://search?q=tolvarin", "market://search?q=tolvarin"},
      {"market://details?", "market://details?"},
      {"market://details?id=x#frag", "market://details?id=x#frag"},
      {"market://details?id=x/../../y", "market://details?id=x/../../y"},
      {"market://details?id=a b", "market://details?id=a b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::StoreWebPage(c.link), c.page) << c.link;
}

// Waits for every opener to answer, within a few seconds.
void Settle(engine::DesktopLinkOpener& opener) {
  for (int i = 0; i < 500 && opener.pending() > 0; ++i) {
    opener.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(DesktopLinkOpener, SaysWhetherTheOpenerOpenedTheLink) {
  struct Case {
    const char* program;
    const char* says;
  };
  const Case cases[] = {
      {"true", "opened https://x.test/a"},
      {"false", "cannot open https://x.test/a: false could not open it (exit status 1)"},
      {"/nonexistent/opener", "cannot open https://x.test/a: /nonexistent/opener does not run"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    engine::DesktopLinkOpener opener([&log](const std::string& line) { log.push_back(line); }, c.program);
    opener.Open("https://x.test/a");
    Settle(opener);
    ASSERT_EQ(log.size(), 1u) << c.program;
    EXPECT_EQ(log[0].rfind(c.says, 0), 0u) << log[0];
  }
}

TEST(DesktopLinkOpener, TheOpenersOwnOutputGoesNowhereAndTheGameNeverWaits) {
  // The test's own output goes to a file while the opener runs: nothing may reach it.
  std::string dir = sdltest::TempDir("opener");
  std::string out = dir + "/out.txt";
  int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  fflush(stdout);
  fflush(stderr);
  int savedOut = ::dup(1), savedErr = ::dup(2);
  ::dup2(file, 1);
  ::dup2(file, 2);
  std::vector<std::string> log;
  {
    engine::DesktopLinkOpener talker([&log](const std::string& line) { log.push_back(line); }, "sh");
    // sh reads the "link" as a script: it talks on both streams, as xdg-open does.
    std::string script = dir + "/talk.sh";
    std::ofstream(script) << "echo trying browser one; echo no browser >&2; exit 3\n";
    talker.Open(script);
    Settle(talker);
    // A slow opener (a browser that stays in front) does not hold the caller up.
    engine::DesktopLinkOpener slow([&log](const std::string& line) { log.push_back(line); }, "sleep");
    slow.Open("3");
    slow.Poll();
    EXPECT_EQ(slow.pending(), 1u) << "still running, and nobody waited for it";
  }
  fflush(stdout);
  fflush(stderr);
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  ::close(savedOut);
  ::close(savedErr);
  ::close(file);
  EXPECT_EQ(sdltest::ReadText(out), "");
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log[0].find("could not open it (exit status 3)"), std::string::npos) << log[0];
}

}  // namespace
