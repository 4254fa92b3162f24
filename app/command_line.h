#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the player asked for on the command line.
struct CommandLine {
  bool help = false;
  bool version = false;
  int width = 540;
  int height = 960;
  bool windowed = false;  // --windowed was given (a replay keeps its recorded size otherwise)
  bool fullscreen = false;
  std::string language;  // "" follows the system
  std::optional<uint64_t> seed;
  std::string dataDir;
  std::string scene = "quillmoth";
  std::optional<int> frames;
  std::string screenshot;
  std::vector<std::string> assetDirs;
  std::string font;
  std::string record;  // write a replay of this run here
  std::string replay;  // play this replay instead of the player's input
};

struct ParseResult {
  CommandLine options;
  std::string error;  // "" when the arguments made sense
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
