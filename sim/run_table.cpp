/*
 * Formats run results as comma-separated rows and streams them into two files. Open must succeed
 * before Append, which writes one row to the runs file and one per event to the events file. Write
 * errors are not looked at in Append; they stay in the stream state until Close reports them.
 */
#include "sim/run_table.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace sim {

const char* RunTable::RunsHeader() {
  // The column order must match the format string in RunRow.
  return "seed,bot,mode,survival_s,shocks_left,shocks_right,spawned_left,spawned_right,shot_left,shot_right,"
         "brain_left_pct,brain_right_pct,frames,end";
}

// The column order must match the row built in Append.
const char* RunTable::EventsHeader() { return "seed,bot,mode,time_s,phase,kind,side"; }

namespace {
const char* Mode(const RunSetup& s) { return s.brainTest ? "test" : "game"; }
const char* Kind(RunEvent::Kind k) {
  switch (k) {
    case RunEvent::Kind::Spawn: return "spawn";
    case RunEvent::Kind::Shot: return "shot";
    case RunEvent::Kind::Shock: return "shock";
  }
  return "?";
}
const char* Side(int side) { return side < 0 ? "left" : side > 0 ? "right" : "centre"; }
}  // namespace

std::string RunTable::RunRow(const RunResult& r) {
  char row[512];
  // A negative percentage means there is no brain result, and its cell is left empty rather than
  // written as -1.
  std::string brainL = r.brainLeft >= 0 ? std::to_string(r.brainLeft) : "";
  std::string brainR = r.brainRight >= 0 ? std::to_string(r.brainRight) : "";
  // In the last column an error wins over the time limit, and a run with neither counts as ended
  // by the shield.
  std::snprintf(row, sizeof row, "%llu,%s,%s,%.4f,%d,%d,%d,%d,%d,%d,%s,%s,%llu,%s",
                static_cast<unsigned long long>(r.setup.seed), r.setup.bot.c_str(), Mode(r.setup),
                static_cast<double>(r.survival), r.shocksLeft, r.shocksRight, r.spawnedLeft, r.spawnedRight,
                r.shotLeft, r.shotRight, brainL.c_str(), brainR.c_str(), static_cast<unsigned long long>(r.frames),
                !r.error.empty() ? "error" : r.timedOut ? "time-limit" : "shield");
  return row;
}

bool RunTable::Open(const std::string& dir) {
  // The error code overload reports failure without throwing; a folder that already exists is not
  // an error.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error_ = dir + ": cannot make the folder: " + ec.message();
    return false;
  }
  runsPath_ = (std::filesystem::path(dir) / "runs.csv").string();
  eventsPath_ = (std::filesystem::path(dir) / "events.csv").string();
  // Truncating drops the rows of an earlier batch in the same folder.
  runs_.open(runsPath_, std::ios::trunc);
  events_.open(eventsPath_, std::ios::trunc);
  if (!runs_ || !events_) {
    error_ = (!runs_ ? runsPath_ : eventsPath_) + ": cannot write the file";
    return false;
  }
  runs_ << RunsHeader() << '\n';
  events_ << EventsHeader() << '\n';
  return true;
}

void RunTable::Append(const RunResult& r) {
  runs_ << RunRow(r) << '\n';
  for (const RunEvent& e : r.events) {
    char row[160];
    // Seed, bot and mode lead each event row as they lead the run's row, so the two tables can be
    // joined on them.
    std::snprintf(row, sizeof row, "%llu,%s,%s,%.4f,%d,%s,%s\n", static_cast<unsigned long long>(r.setup.seed),
                  r.setup.bot.c_str(), Mode(r.setup), static_cast<double>(e.time), e.phase, Kind(e.kind), Side(e.side));
    events_ << row;
  }
}

bool RunTable::Close() {
  // Rows may still sit in the stream buffers, so a full disk might show only now. Flushing before
  // the test brings that out, and a failure from an earlier Append is still set too.
  runs_.flush();
  events_.flush();
  if (!runs_ || !events_) {
    error_ = (!runs_ ? runsPath_ : eventsPath_) + ": cannot write the file";
    return false;
  }
  runs_.close();
  events_.close();
  return true;
}

}  // namespace sim
