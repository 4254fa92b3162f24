/*
 * Turns the command line into options and holds the help text that describes them. The parser
 * walks the arguments once, asks TakesValue whether a name is known, and passes the name and the
 * argument after it to SetValue, which checks and stores the value. The first problem stops the
 * walk and is returned as a message; the options set until then stay set, so callers must look at
 * the error first.
 */
#include "sim/sim_options.h"

#include <algorithm>
#include <iterator>

#include "engine/parse_number.h"

namespace sim {

using engine::ParseNumber;

std::string SimUsage() {
  std::string bots;
  // Builds the list from Bot::Names(), the same list SetValue checks against, so the help cannot
  // fall behind it.
  for (const std::string& b : Bot::Names()) bots += (bots.empty() ? "" : "|") + b;
  return "usage: tolvarin-sim [options]\n"
         "  --help                 show this help and exit\n"
         "  --mode game|test       play game-mode runs or brain tests (default game)\n"
         "  --runs N               number of runs (default 1)\n"
         "  --seed S               seed of the first run; run i uses S+i (default 1)\n"
         "  --bot " + bots + "\n"
         "                         who plays (default reactive)\n"
         "  --delay SECONDS        reaction time of the reactive and lead bots (default 0.25)\n"
         "  --noise UNITS          aim noise of the reactive and lead bots (default 0.3)\n"
         "  --jobs J               runs at once, one engine per thread (default: the cores)\n"
         "  --max-seconds T        stop a run after T seconds of play (default 600)\n"
         "  --out DIR              folder for runs.csv and events.csv (default sim-out)\n"
         "  --assets DIR           folder with scenes/, pictures/, sounds/ (may be repeated)\n"
         "  --replay FILE          play a recording back headless and check it comes out the same\n"
         "exit status: 0 done, 1 a run or a file went wrong, 2 a wrong command line,\n"
         "  3 a replayed recording was cut off (it played what it holds)\n";
}

namespace {

// Must list exactly the names SetValue handles. A name missing here is refused as unknown before
// SetValue sees it, and a name without a branch there would be accepted and ignored.
bool TakesValue(const std::string& a) {
  static const char* const kValued[] = {"--mode",  "--runs",        "--seed", "--bot",    "--delay", "--noise",
                                        "--jobs",  "--max-seconds", "--out",  "--assets", "--replay"};
  return std::find(std::begin(kValued), std::end(kValued), a) != std::end(kValued);
}

// Both ends are included, and a NaN fails the comparisons and so counts as out of range.
bool InRange(float v, float low, float high) { return v >= low && v <= high; }

// Sets option `a` (one that TakesValue) from `v`; what the option wants when `v` does
// not fit, or "" when it does.
std::string SetValue(const std::string& a, const std::string& v, SimOptions& o) {
  if (a == "--mode") {
    if (v != "game" && v != "test") return "game or test";
    // Reached only for the two allowed words, so anything but "test" here is "game".
    o.brainTest = v == "test";
  } else if (a == "--runs") {
    if (!ParseNumber(v, o.runs) || o.runs < 1) return "a count of at least 1";
  } else if (a == "--seed") {
    if (!ParseNumber(v, o.seed)) return "a whole number";
  } else if (a == "--bot") {
    const auto& names = Bot::Names();
    if (std::find(names.begin(), names.end(), v) == names.end()) return "one of the bots in --help";
    o.bot = v;
  } else if (a == "--delay") {
    if (!ParseNumber(v, o.settings.delay) || !InRange(o.settings.delay, 0.0f, 10.0f)) return "seconds between 0 and 10";
  } else if (a == "--noise") {
    if (!ParseNumber(v, o.settings.noise) || !InRange(o.settings.noise, 0.0f, 10.0f)) {
      return "field units between 0 and 10";
    }
  } else if (a == "--jobs") {
    if (!ParseNumber(v, o.jobs) || o.jobs < 1 || o.jobs > 1024) return "a count between 1 and 1024";
  } else if (a == "--max-seconds") {
    // Written as a negated range so that a NaN is refused too; `<= 0 || > 100000` would let it
    // through.
    if (!ParseNumber(v, o.maxSeconds) || !(o.maxSeconds > 0.0f && o.maxSeconds <= 100000.0f)) return "seconds above 0";
  } else if (a == "--out") {
    o.out = v;
  } else if (a == "--assets") {
    // Repeats add up in the order given, while for the other options the last one wins.
    o.assetDirs.push_back(v);
  } else if (a == "--replay") {
    o.replay = v;
  }
  return "";
}

}  // namespace

SimParse ParseSimOptions(const std::vector<std::string>& args) {
  SimParse r;
  SimOptions& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Parsing goes on after help, so a mistake later in the line is still reported.
      o.help = true;
      continue;
    }
    if (!TakesValue(a)) {
      r.error = "unknown argument '" + a + "'";
      return r;
    }
    // An empty value is refused like a missing one, which leaves an empty replay name free to mean
    // that no replay was asked for.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      r.error = a + " needs a value";
      return r;
    }
    // Steps over the value so it is not read as an option. Whatever follows is taken as it is:
    // `--out --help` names the folder "--help" and shows no help.
    const std::string& v = args[++i];
    std::string wants = SetValue(a, v, o);
    if (!wants.empty()) {
      r.error = a + " wants " + wants + ", not '" + v + "'";
      return r;
    }
  }
  return r;
}

}  // namespace sim
