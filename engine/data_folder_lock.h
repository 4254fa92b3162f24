#pragma once

#include <memory>
#include <string>

namespace engine {

// One game per data folder: an advisory lock on the folder itself (flock), held while
// this object lives. It needs no file of its own, so a read-only folder locks as well,
// and the system drops it when the process ends, however it ends.
class DataFolderLock {
 public:
  enum class Result { Held, Taken, Unavailable };

  // Held: ours until destroyed. Taken: another process holds it. Unavailable: the folder
  // cannot be opened or locked (with the reason in `why`); there is nothing to share then.
  static Result Acquire(const std::string& folder, std::unique_ptr<DataFolderLock>* lock, std::string* why);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
