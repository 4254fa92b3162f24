#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// Writes one file's whole contents atomically (WriteFileAtomically: temporary file, fsync,
// rename, fsync of the folder) on a thread of its own, so the frame that saves never waits
// for the disk. Each Write hands over the whole new file, a snapshot: one handed over
// while an older one still waits replaces it, and the older is never written (the newer
// holds all of it). Snapshots are written in the order they were handed over. Where no
// thread can be had (a browser build without threads) each is written inside Write.
//
// The owner's thread alone calls Write, Flush and TakeOutcomes; the writer's thread only
// writes and records the outcome.
class SaveWriter {
 public:
  // How the write of one snapshot went. It stands for every snapshot up to `snapshot`
  // as well: those were written before it or replaced by it.
  struct Outcome {
    uint64_t snapshot = 0;
    bool ok = false;
    std::string why;  // the system's reason when !ok
  };

  explicit SaveWriter(std::string path);
  // Writes what is still waiting before it returns.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Hands over the file's new contents; the snapshot's number (1, 2, ...).
  uint64_t Write(std::string contents);
  // Returns once every snapshot handed over so far is written (or replaced and so written).
  void Flush();
  // Outcomes of the writes finished since the last call, oldest first.
  std::vector<Outcome> TakeOutcomes();
  // The number of the last snapshot handed over (0: none yet).
  uint64_t handedOver() const { return handed_; }
  const std::string& path() const { return path_; }

  // For tests: while held, the thread starts no write (one under way finishes).
  void Hold(bool held);

 private:
  void Run();
  void WriteHere(uint64_t snapshot, const std::string& contents);
  bool StartThread();

  const std::string path_;
  uint64_t handed_ = 0;  // the owner's thread only
  bool inline_ = false;  // the owner's thread only: no thread could be had
  std::mutex mutex_;
  std::condition_variable wake_;     // the thread: a snapshot waits, a hold ended, or stop
  std::condition_variable written_;  // Flush: a write finished
  std::optional<std::string> waiting_;
  uint64_t waitingSnapshot_ = 0;
  uint64_t done_ = 0;  // the newest snapshot written or replaced by a written one
  bool held_ = false;
  bool stop_ = false;
  std::vector<Outcome> outcomes_;
  std::thread thread_;
};

}  // namespace engine
