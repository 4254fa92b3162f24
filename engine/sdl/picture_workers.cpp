/*
 * Makes pictures on background threads and hands them back by key. A job moves from queue_ through
 * running_ to done_, and a key is in at most one of them at a time. Request puts it in, Run
 * carries it along, and TakeDone or Await takes the result out. mutex_ guards all three and is
 * released while a picture is being made, so callers can change a running job's flags meanwhile.
 */
#include "engine/sdl/picture_workers.h"

#include <algorithm>
#include <exception>

#include <SDL.h>

namespace engine {

namespace {

// An exception leaving a thread's function would end the program, so a std::exception becomes a
// result carrying its message in error.
MadePicture MakeSafely(const PictureJob& job, RasterCache* disk) {
  try {
    return PictureMaker::Make(job, disk);
  } catch (const std::exception& e) {
    // Out of memory, most likely: the picture is refused like any that cannot be made.
    MadePicture failed;
    failed.error = std::string("cannot be made: ") + e.what();
    return failed;
  }
}

size_t BytesOf(const MadePicture& m) { return static_cast<size_t>(m.width) * static_cast<size_t>(m.height) * 4u; }

}  // namespace

std::unique_ptr<PictureWorkers> PictureWorkers::Start(int threads, RasterCache* disk) {
  if (threads <= 0) return nullptr;
  try {
    return std::unique_ptr<PictureWorkers>(new PictureWorkers(threads, disk));
  } catch (const std::exception&) {
    // No threads to be had: pictures are made on the frame.
    return nullptr;
  }
}

PictureWorkers::PictureWorkers(int threads, RasterCache* disk) : disk_(disk) {
  try {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, and destroying a
    // joinable std::thread terminates the program, so the threads already started are joined here.
    Stop();
    throw;
  }
}

PictureWorkers::~PictureWorkers() { Stop(); }

void PictureWorkers::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so a thread between testing its wait condition and falling asleep cannot
    // miss the wake-up.
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  // Joined with the lock released, since a thread needs it to file its last picture and see stop_.
  for (std::thread& t : threads_) t.join();
}

void PictureWorkers::Request(const Key& key, const PictureJob& job, bool ahead) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto running = running_.find(key); running != running_.end()) {
      // Once a frame has asked, the job stays a frame's job: a later request made ahead cannot
      // lower it again.
      running->second.ahead = running->second.ahead && ahead;
      return;
    }
    if (auto made = done_.find(key); made != done_.end()) {
      made->second.ahead = made->second.ahead && ahead;
      return;
    }
    auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.key == key; });
    if (queued != queue_.end()) {
      queued->ahead = queued->ahead && ahead;
      return;
    }
    queue_.push_back({key, job, ahead});
  }
  wake_.notify_one();
}

bool PictureWorkers::Has(const Key& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (running_.count(key) != 0u || done_.count(key) != 0u) return true;
  return std::any_of(queue_.begin(), queue_.end(), [&](const Job& j) { return j.key == key; });
}

// The key must be in done_, as the iterator is used unchecked.
MadePicture PictureWorkers::TakeLocked(const Key& key) {
  auto it = done_.find(key);
  MadePicture made = std::move(it->second.made);
  done_.erase(it);
  return made;
}

MadePicture PictureWorkers::Await(const Key& key, const PictureJob& job) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (done_.count(key) != 0u) return TakeLocked(key);
  if (auto running = running_.find(key); running != running_.end()) {
    // Dropped meanwhile or not, the picture asked for is the one being made.
    running->second.dropped = false;
    finished_.wait(lock, [&] { return done_.count(key) != 0u; });
    return TakeLocked(key);
  }
  // Not started: quicker made here than waited for behind the others.
  PictureJob mine = job;
  auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.key == key; });
  if (queued != queue_.end()) {
    mine = queued->job;
    queue_.erase(queued);
  }
  ++madeHere_;
  // Released so that the threads can go on with other jobs during the making.
  lock.unlock();
  return MakeSafely(mine, disk_);
}

std::vector<PictureWorkers::Done> PictureWorkers::TakeDone(size_t aheadBytes) {
  std::vector<Done> out;
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = done_.begin(); it != done_.end();) {
    if (it->second.ahead) {
      ++it;
      continue;
    }
    out.push_back(std::move(it->second));
    it = done_.erase(it);
  }
  // What is left was made ahead and is tried in key order. With room for 10 bytes, pictures of 8,
  // 4 and 2 bytes give the first and the third: the 4 does not fit in the remaining 2 and is
  // passed over.
  for (auto it = done_.begin(); it != done_.end();) {
    const size_t bytes = BytesOf(it->second.made);
    if (bytes > aheadBytes) {
      ++it;
      continue;
    }
    aheadBytes -= bytes;
    out.push_back(std::move(it->second));
    it = done_.erase(it);
  }
  return out;
}

void PictureWorkers::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.clear();
  done_.clear();
  // A picture being made cannot be interrupted, so it is marked and Run discards the result.
  for (auto& [key, running] : running_) running.dropped = true;
}

void PictureWorkers::Hold(bool held) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = held;
  }
  wake_.notify_all();
}

void PictureWorkers::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  // While held, queued jobs cannot start, so they do not count as work to wait for.
  finished_.wait(lock, [&] { return (queue_.empty() || held_) && running_.empty(); });
}

void PictureWorkers::Run() {
  // The frame goes first: pictures are made with what the processor has left.
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || (!held_ && !queue_.empty()); });
    if (stop_) return;
    // What a frame asked for first, then what is made ahead, each in the order asked.
    auto next = std::find_if(queue_.begin(), queue_.end(), [](const Job& j) { return !j.ahead; });
    if (next == queue_.end()) next = queue_.begin();
    Job job = std::move(*next);
    queue_.erase(next);
    // Entered before the lock is released, so Has, Request and Await still find the key.
    running_[job.key] = Running{job.ahead, false};
    lock.unlock();
    MadePicture made = MakeSafely(job.job, disk_);
    lock.lock();
    // Read again, because Request may have cleared ahead, and Clear or Await changed dropped,
    // while the lock was released.
    const Running was = running_[job.key];
    running_.erase(job.key);
    if (!was.dropped) done_[job.key] = Done{job.key, was.ahead, std::move(made)};
    finished_.notify_all();
  }
}

}  // namespace engine
