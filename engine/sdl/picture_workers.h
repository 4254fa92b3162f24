#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/sdl/picture_maker.h"

namespace engine {

class RasterCache;

// Threads that make pictures (PictureMaker) off the frame: the frame asks for a picture
// and goes on drawing what it has, and takes the picture in once it is made. Pictures
// asked for by a frame go before those made ahead. A frame that cannot go on without
// one waits for it, or makes it itself when no thread has started it yet.
class PictureWorkers {
 public:
  using Key = std::tuple<std::string, int, int>;  // file, width, height

  // nullptr for 0, or where no thread can be started.
  static std::unique_ptr<PictureWorkers> Start(int threads, RasterCache* disk);
  ~PictureWorkers();
  PictureWorkers(const PictureWorkers&) = delete;
  PictureWorkers& operator=(const PictureWorkers&) = delete;

  // Queues the picture unless it is queued, being made or made already. `ahead`: made
  // ahead of its first showing, after what frames asked for; asked again without it, a
  // queued job moves up.
  void Request(const Key& key, const PictureJob& job, bool ahead);
  // Whether the picture is queued, being made or made and not yet taken.
  bool Has(const Key& key) const;
  // The picture, at once: made on this thread when no thread has started it (or it was
  // never asked for), else waited for.
  MadePicture Await(const Key& key, const PictureJob& job);
  struct Done {
    Key key;
    bool ahead;
    MadePicture made;
  };
  // The pictures made since the last call, handed over, those frames asked for first;
  // those made ahead only up to `aheadBytes` of pixels (the rest wait for a later call).
  std::vector<Done> TakeDone(size_t aheadBytes);
  // Drops what is queued and, once made, what is being made.
  void Clear();
  // Pictures Await made on the calling thread.
  int madeHere() const { return madeHere_; }

  // For tests: while held, no thread starts a picture.
  void Hold(bool held);
  // For tests: waits until nothing is queued or being made.
  void WaitIdle();

 private:
  PictureWorkers(int threads, RasterCache* disk);
  struct Job {
    Key key;
    PictureJob job;
    bool ahead;
  };
  void Run();
  // Lets the threads finish the picture each is making, then joins them.
  void Stop();
  // Takes a made picture out of done_ (the lock held).
  MadePicture TakeLocked(const Key& key);

  RasterCache* disk_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;      // a job is queued, or it is time to stop
  std::condition_variable finished_;  // a job is made
  std::deque<Job> queue_;
  struct Running {
    bool ahead;
    bool dropped;  // by Clear meanwhile
  };
  std::map<Key, Running> running_;
  std::map<Key, Done> done_;
  std::vector<std::thread> threads_;
  bool stop_ = false;
  bool held_ = false;
  int madeHere_ = 0;
};

}  // namespace engine
