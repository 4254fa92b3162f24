/*
 * Passes whole file contents from the owner's thread to a writer thread, started at the first
 * Write, through the single slot waiting_ guarded by mutex_. Write fills the slot and signals
 * wake_; Run empties it and calls WriteHere with the lock released. WriteHere records the outcome,
 * advances done_ and signals written_, on which Flush waits. Without a thread, Write calls
 * WriteHere directly.
 */
#include "engine/save_writer.h"

#include <system_error>
#include <utility>

#include "engine/atomic_file.h"

namespace engine {

namespace {

// A browser build without threads cannot start one: there every write is made at once.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

}  // namespace

SaveWriter::SaveWriter(std::string path) : path_(std::move(path)), inline_(!kThreads) {}

SaveWriter::~SaveWriter() {
  // Flush also lifts a hold, so the stop below finds no snapshot waiting and Run returns at once.
  Flush();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    held_ = false;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool SaveWriter::StartThread() {
  if (thread_.joinable()) return true;
  try {
    thread_ = std::thread([this] { Run(); });
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

uint64_t SaveWriter::Write(std::string contents) {
  const uint64_t snapshot = ++handed_;
  if (!inline_ && !StartThread()) inline_ = true;
  if (inline_) {
    // Flush and the destructor wait on done_; nothing else is written meanwhile.
    WriteHere(snapshot, contents);
    return snapshot;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Overwrites a snapshot not yet taken: if 1 is being written and 2 waits, handing over 3 drops
    // 2, and done_ later goes from 1 to 3.
    waiting_ = std::move(contents);
    waitingSnapshot_ = snapshot;
  }
  wake_.notify_all();
  return snapshot;
}

void SaveWriter::WriteHere(uint64_t snapshot, const std::string& contents) {
  Outcome outcome;
  outcome.snapshot = snapshot;
  outcome.ok = WriteFileAtomically(path_, contents, &outcome.why);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    outcomes_.push_back(std::move(outcome));
    // Set under the same lock as the outcome, so when Flush returns, TakeOutcomes already finds
    // it.
    done_ = snapshot;
  }
  written_.notify_all();
}

void SaveWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The condition is tested before sleeping, so a signal sent during a write is not lost.
    wake_.wait(lock, [this] { return stop_ || (waiting_ && !held_); });
    if (!waiting_) return;  // stopped with nothing left
    std::string contents = std::move(*waiting_);
    waiting_.reset();
    const uint64_t snapshot = waitingSnapshot_;
    lock.unlock();
    WriteHere(snapshot, contents);
    lock.lock();
  }
}

void SaveWriter::Flush() {
  if (handed_ == 0) return;
  std::unique_lock<std::mutex> lock(mutex_);
  if (held_ && done_ < handed_) {
    // A held writer would never finish: the hold ends here.
    held_ = false;
    wake_.notify_all();
  }
  written_.wait(lock, [this] { return done_ >= handed_; });
}

std::vector<SaveWriter::Outcome> SaveWriter::TakeOutcomes() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Outcome> taken;
  taken.swap(outcomes_);
  return taken;
}

void SaveWriter::Hold(bool held) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = held;
  }
  wake_.notify_all();
}

}  // namespace engine
