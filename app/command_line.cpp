#include "app/command_line.h"

#include <limits>

#include "engine/parse_number.h"

namespace app {

namespace {

using engine::ParseNumber;

bool ParseSize(const std::string& text, int& w, int& h) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 &&
         w <= 16384 && h <= 16384;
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
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--windowed") {
      if (!value(v)) return r;
      if (!ParseSize(v, o.width, o.height)) {
        r.error = "--windowed wants WIDTHxHEIGHT between 64 and 16384, not '" + v + "'";
        return r;
      }
      o.fullscreen = false;
      o.windowed = true;
    } else if (a == "--lang") {
      if (!value(v)) return r;
      if (v != "ko" && v != "en") {
        r.error = "--lang is ko or en, not '" + v + "'";
        return r;
      }
      o.language = v;
    } else if (a == "--seed") {
      if (!value(v)) return r;
      uint64_t seed = 0;
      if (!ParseNumber(v, seed)) {
        r.error = "--seed wants a whole number, not '" + v + "'";
        return r;
      }
      o.seed = seed;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
    } else if (a == "--scene") {
      if (!value(o.scene)) return r;
    } else if (a == "--assets") {
      if (!value(v)) return r;
      o.assetDirs.push_back(v);
    } else if (a == "--font") {
      if (!value(o.font)) return r;
    } else if (a == "--frames") {
      if (!value(v)) return r;
      int n = 0;
      if (!ParseNumber(v, n) || n < 1) {
        r.error = "--frames wants a count of at least 1, not '" + v + "'";
        return r;
      }
      o.frames = n;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
    } else if (a == "--record") {
      if (!value(o.record)) return r;
    } else if (a == "--replay") {
      if (!value(o.replay)) return r;
    } else {
      r.error = "unknown argument '" + a + "'";
      return r;
    }
  }
  if (!o.screenshot.empty() && !o.frames) r.error = "--screenshot needs --frames N";
  if (!o.record.empty() && !o.replay.empty()) r.error = "--record and --replay do not go together";
  return r;
}

}  // namespace app
