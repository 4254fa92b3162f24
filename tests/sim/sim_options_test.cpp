/*
 * Checks the command-line parser of the simulator and its help text. ParseSimOptions takes the
 * arguments as a list of strings and returns both the options and an error text, so each test
 * looks at one side of that result. An empty error means the arguments were accepted.
 */
#include <gtest/gtest.h>

#include "sim/sim_options.h"

namespace {

using sim::ParseSimOptions;

TEST(SimOptions, ReadsEveryOption) {
  auto r = ParseSimOptions({"--mode", "test", "--runs", "12", "--seed", "40", "--bot", "lefty", "--jobs", "3",
                            "--max-seconds", "90.5", "--out", "dir", "--delay", "0.5", "--noise", "0", "--assets", "a"});
  // Stops here on a refusal, so that a parse error is reported once and not as a row of wrong
  // option values.
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.brainTest);
  EXPECT_EQ(r.options.runs, 12);
  EXPECT_EQ(r.options.seed, 40u);
  EXPECT_EQ(r.options.bot, "lefty");
  EXPECT_EQ(r.options.jobs, 3);
  // 90.5 and 0.5 have exact binary forms, so comparing floats for equality holds.
  EXPECT_EQ(r.options.maxSeconds, 90.5f);
  EXPECT_EQ(r.options.out, "dir");
  EXPECT_EQ(r.options.settings.delay, 0.5f);
  EXPECT_EQ(r.options.settings.noise, 0.0f);
  EXPECT_EQ(r.options.assetDirs, std::vector<std::string>{"a"});
}

TEST(SimOptions, RefusesWhatMakesNoSense) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--mode", "race"}, "--mode wants game or test, not 'race'"},
      {{"--runs", "0"}, "--runs wants a count of at least 1, not '0'"},
      {{"--runs"}, "--runs needs a value"},
      {{"--bot", "genius"}, "--bot wants one of the bots in --help, not 'genius'"},
      {{"--jobs", "-2"}, "--jobs wants a count between 1 and 1024, not '-2'"},
      {{"--max-seconds", "0"}, "--max-seconds wants seconds above 0, not '0'"},
      {{"--seed", "x1"}, "--seed wants a whole number, not 'x1'"},
      {{"--fast"}, "unknown argument '--fast'"},
  };
  // The whole message is compared, so rewording one in the parser means changing it here too.
  for (const Case& c : cases) EXPECT_EQ(ParseSimOptions(c.args).error, c.error);
}

TEST(SimOptions, HelpNamesEveryBotAndOption) {
  std::string usage = sim::SimUsage();
  for (const char* word : {"--mode", "--runs", "--seed", "--bot", "--jobs", "--max-seconds", "--out", "--replay",
                           "--delay", "--noise", "idle", "symmetric", "reactive", "lefty", "righty"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
}

}  // namespace
