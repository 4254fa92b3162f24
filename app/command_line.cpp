/*
 * Turns the argument list into a CommandLine, or into one line of complaint. Each argument is
 * tried first as a switch, then as an option that takes the next argument as its value; parsing
 * stops at the first one that fits neither or has a bad value. Rules that tie two options together
 * are checked after the loop, so the order they were given in does not matter.
 */
#include "app/command_line.h"

#include <algorithm>
#include <iterator>

#include "engine/parse_number.h"

namespace app {

namespace {

using engine::ParseNumber;

bool ParseSize(const std::string& text, int& w, int& h) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  // "800x600" splits at index 3 into "800" and "600". The range is checked after parsing, so w and
  // h may already be overwritten when this returns false.
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 &&
         w <= 16384 && h <= 16384;
}

// The options that stand alone; false when `a` is not one of them.
bool SetSwitch(const std::string& a, CommandLine& o) {
  if (a == "--help" || a == "-h") {
    o.help = true;
  } else if (a == "--version") {
    o.version = true;
  } else if (a == "--fullscreen") {
    o.fullscreen = true;
  } else {
    return false;
  }
  return true;
}

// The options whose value is kept as it is written, or nullptr.
std::string* TextField(const std::string& a, CommandLine& o) {
  if (a == "--data-dir") return &o.dataDir;
  if (a == "--scene") return &o.scene;
  if (a == "--font") return &o.font;
  if (a == "--screenshot") return &o.screenshot;
  if (a == "--record") return &o.record;
  if (a == "--replay") return &o.replay;
  return nullptr;
}

// Must stay in step with TextField and SetValue: an option missing here is refused as unknown, and
// one listed here without a branch there is accepted and ignored.
bool TakesValue(const std::string& a) {
  static const char* const kValued[] = {"--windowed", "--lang",       "--seed",   "--data-dir", "--scene",  "--assets",
                                        "--font",     "--screenshot", "--frames", "--record",   "--replay"};
  return std::find(std::begin(kValued), std::end(kValued), a) != std::end(kValued);
}

// Sets option `a` (one that TakesValue) from `v`; the complaint, or "" when `v` fits.
std::string SetValue(const std::string& a, const std::string& v, CommandLine& o) {
  // A text option given twice keeps its last value, while --assets below collects every folder in
  // order.
  if (std::string* text = TextField(a, o)) {
    *text = v;
  } else if (a == "--assets") {
    o.assetDirs.push_back(v);
  } else if (a == "--windowed") {
    if (!ParseSize(v, o.width, o.height)) return "--windowed wants WIDTHxHEIGHT between 64 and 16384, not '" + v + "'";
    // The later of --windowed and --fullscreen decides the mode, but windowed stays true even if
    // --fullscreen follows.
    o.fullscreen = false;
    o.windowed = true;
  } else if (a == "--lang") {
    if (v != "ko" && v != "en") return "--lang is ko or en, not '" + v + "'";
    o.language = v;
  } else if (a == "--seed") {
    uint64_t seed = 0;
    if (!ParseNumber(v, seed)) return "--seed wants a whole number, not '" + v + "'";
    o.seed = seed;
  } else if (a == "--frames") {
    int n = 0;
    if (!ParseNumber(v, n) || n < 1) return "--frames wants a count of at least 1, not '" + v + "'";
    o.frames = n;
  }
  return "";
}

}  // namespace

std::string Usage() {
  return "usage: tolvarin [options]\n"
         "  --help                 show this help and exit\n"
         "  --version              show the version and exit\n"
         "  --windowed WxH         window size in points (default 540x960)\n"
         "  --fullscreen           fill the screen\n"
         "  --lang ko|en           language of the labels (default: the system's)\n"
         "  --seed N               seed of the game's random numbers\n"
         "  --data-dir DIR         folder for saved preferences (default: the user's data folder);\n"
         "                         the earlier version's data is carried over from its legacy_prefs.dat\n"
         "  --scene NAME           scene to open first (default quillmoth)\n"
         "  --assets DIR           folder with scenes/, pictures/, sounds/ (may be repeated)\n"
         "  --font FILE            font for labels (default NanumGothic; also $TOLVARIN_FONT)\n"
         "  --frames N             run N frames of 1/60 s each, then stop\n"
         "  --screenshot FILE      with --frames: write the last frame as PNG\n"
         "  --record FILE          write a replay of this run to FILE as it goes\n"
         "  --replay FILE          play FILE back (its seed, scene, language and input) and check\n"
         "                         that the run comes out the same; saved data is left alone;\n"
         "                         with --windowed, in a window of that size\n"
         "exit status: 0 done, 1 could not start or a file is broken, 2 a wrong command line,\n"
         "  3 a replayed recording was cut off (it played what it holds)\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  CommandLine& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Parsing goes on after --help or --version, so a bad argument behind them is still an error.
    if (SetSwitch(a, o)) continue;
    if (!TakesValue(a)) {
      r.error = "unknown argument '" + a + "'";
      return r;
    }
    // An empty value counts as a missing one. A value that looks like an option is taken as it is:
    // "--scene --help" sets the scene to "--help".
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      r.error = a + " needs a value";
      return r;
    }
    // The increment steps over the value, so the loop does not read it as an option of its own.
    r.error = SetValue(a, args[++i], o);
    if (!r.error.empty()) return r;
  }
  if (!o.screenshot.empty() && !o.frames) r.error = "--screenshot needs --frames N";
  // When both checks fail, this message replaces the one about --screenshot.
  if (!o.record.empty() && !o.replay.empty()) r.error = "--record and --replay do not go together";
  return r;
}

}  // namespace app
