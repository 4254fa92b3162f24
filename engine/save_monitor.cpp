/*
 * Turns write results into at most one message per failing spell: both kinds of failure share the
 * failing_ latch in Tell, so a folder failure also silences later write failures until a good
 * Report.
 */
#include "engine/save_monitor.h"

namespace engine {

void SaveMonitor::Report(bool ok, const std::string& why) {
  if (ok) {
    failing_ = false;
    return;
  }
  Tell("cannot save progress in " + folder_ + ": " + why + "; playing on, and trying again at the next save");
}

void SaveMonitor::FolderFailed(const std::string& why) {
  Tell("cannot make the data folder " + folder_ + ": " + why +
       "; nothing can be saved, playing on, and trying again at the next save");
}

void SaveMonitor::Tell(const std::string& line) {
  if (failing_) return;
  failing_ = true;
  ++told_;
  if (log_) log_(line);
  if (notice_) notice_();
}

}  // namespace engine
