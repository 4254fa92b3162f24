#include "sim/sim_options.h"

#include <algorithm>

#include "engine/parse_number.h"

namespace sim {

using engine::ParseNumber;

std::string SimUsage() {
  std::string bots;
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

SimParse ParseSimOptions(const std::vector<std::string>& args) {
  SimParse r;
  SimOptions& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    auto value = [&]() -> bool {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        r.error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    auto bad = [&](const std::string& wants) {
      r.error = a + " wants " + wants + ", not '" + v + "'";
      return r;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--mode") {
      if (!value()) return r;
      if (v != "game" && v != "test") return bad("game or test");
      o.brainTest = v == "test";
    } else if (a == "--runs") {
      if (!value()) return r;
      if (!ParseNumber(v, o.runs) || o.runs < 1) return bad("a count of at least 1");
    } else if (a == "--seed") {
      if (!value()) return r;
      if (!ParseNumber(v, o.seed)) return bad("a whole number");
    } else if (a == "--bot") {
      if (!value()) return r;
      const auto& names = Bot::Names();
      if (std::find(names.begin(), names.end(), v) == names.end()) return bad("one of the bots in --help");
      o.bot = v;
    } else if (a == "--delay") {
      if (!value()) return r;
      if (!ParseNumber(v, o.settings.delay) || !(o.settings.delay >= 0.0f && o.settings.delay <= 10.0f)) {
        return bad("seconds between 0 and 10");
      }
    } else if (a == "--noise") {
      if (!value()) return r;
      if (!ParseNumber(v, o.settings.noise) || !(o.settings.noise >= 0.0f && o.settings.noise <= 10.0f)) {
        return bad("field units between 0 and 10");
      }
    } else if (a == "--jobs") {
      if (!value()) return r;
      if (!ParseNumber(v, o.jobs) || o.jobs < 1 || o.jobs > 1024) return bad("a count between 1 and 1024");
    } else if (a == "--max-seconds") {
      if (!value()) return r;
      if (!ParseNumber(v, o.maxSeconds) || !(o.maxSeconds > 0.0f && o.maxSeconds <= 100000.0f)) {
        return bad("seconds above 0");
      }
    } else if (a == "--out") {
      if (!value()) return r;
      o.out = v;
    } else if (a == "--assets") {
      if (!value()) return r;
      o.assetDirs.push_back(v);
    } else if (a == "--replay") {
      if (!value()) return r;
      o.replay = v;
    } else {
      r.error = "unknown argument '" + a + "'";
      return r;
    }
  }
  return r;
}

}  // namespace sim
