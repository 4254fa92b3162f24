#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// The one way the game opens a file to read it. The open never waits (a FIFO with no
// writer would hold the game before its first frame), and whatever opened is looked at
// before a byte is read: only a regular file is read. A folder, a FIFO or a device in a
// file's place is refused with one reason, so no start can hang or read forever.
class RegularFile {
 public:
  // A descriptor open for reading (the caller closes it), or -1 with the reason in
  // `why`. A file that is not there leaves errno at ENOENT.
  static int Open(const std::string& path, std::string* why);
  // The whole file when it holds at most `limit` bytes; nullopt with `why` otherwise
  // (and errno at ENOENT only when the file is not there).
  static std::optional<std::string> Read(const std::string& path, size_t limit, std::string* why);
  // True when `path` opens as above: for libraries that open the file themselves.
  static bool Check(const std::string& path, std::string* why);
};

}  // namespace engine
