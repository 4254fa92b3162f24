/*
 * Holds the settings of one command line with their defaults, which stand for every option not
 * given.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/bot.h"

namespace sim {

// What tolvarin-sim was asked to do.
struct SimOptions {
  // SimUsage repeats these defaults as plain text, so change both together.
  bool help = false;
  bool brainTest = false;
  int runs = 1;
  uint64_t seed = 1;
  std::string bot = "reactive";
  BotSettings settings;
  int jobs = 0;  // 0: one per core
  float maxSeconds = 600.0f;
  std::string out = "sim-out";
  std::string replay;
  std::vector<std::string> assetDirs;
};

// The options may be only partly filled when `error` is not empty.
struct SimParse {
  SimOptions options;
  std::string error;
};

SimParse ParseSimOptions(const std::vector<std::string>& args);
std::string SimUsage();

}  // namespace sim
