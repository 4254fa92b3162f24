/*
 * Opens files for reading only after the descriptor proves to be a regular file, and reads them
 * whole under a size limit. Read and Check both go through Open, so its refusals and messages hold
 * for them too. Failures set `why` and errno.
 */
#include "engine/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

std::string SizeText(size_t bytes) {
  // Only exact multiples are shortened: 134217728 becomes "128 MiB", 1500000 stays in bytes.
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

int RegularFile::Open(const std::string& path, std::string* why) {
  // O_NONBLOCK lets the open of a FIFO without a writer return at once, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Saved because the calls that follow may change errno.
    int err = errno;
    *why = std::string("cannot be opened: ") + std::strerror(err);
    errno = err;
    return -1;
  }
  struct stat st {};
  // Asks the descriptor, not the path, so the answer is about the very file that was opened.
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    *why = std::string("cannot be looked at: ") + std::strerror(err);
    errno = err;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    *why = std::string("not a regular file but ") + KindOf(st.st_mode);
    errno = EINVAL;
    return -1;
  }
  // A regular file never blocks; the flag goes so that readers see plain reads.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::optional<std::string> RegularFile::Read(const std::string& path, size_t limit, std::string* why) {
  int fd = Open(path, why);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  const std::string tooLarge = "larger than " + SizeText(limit);
  // Refuses an oversized file before reading any of it; exactly `limit` bytes is allowed.
  if (::fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) > limit) {
    ::close(fd);
    *why = tooLarge;
    errno = EFBIG;
    return std::nullopt;
  }
  std::string text;
  text.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before any data came, so it is simply repeated.
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      *why = std::string("cannot be read: ") + std::strerror(err);
      errno = err;
      return std::nullopt;
    }
    text.append(buf, static_cast<size_t>(n));
    // The file may grow while it is read.
    if (text.size() > limit) {
      ::close(fd);
      *why = tooLarge;
      errno = EFBIG;
      return std::nullopt;
    }
  }
  ::close(fd);
  return text;
}

bool RegularFile::Check(const std::string& path, std::string* why) {
  int fd = Open(path, why);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace engine
