/*
 * Opens the folder and takes an exclusive flock on the descriptor without waiting; the lock object
 * then owns the descriptor, and closing it releases the lock.
 */
#include "engine/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DataFolderLock::Result DataFolderLock::Acquire(const std::string& folder, std::unique_ptr<DataFolderLock>* lock,
                                               std::string* why) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return Result::Unavailable;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A signal interrupted the call, which says nothing about the lock, so it is tried again.
    if (errno == EINTR) continue;
    // Saved first because close may change errno.
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Result::Taken;
    *why = std::strerror(err);
    return Result::Unavailable;
  }
  lock->reset(new DataFolderLock(fd));
  return Result::Held;
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace engine
