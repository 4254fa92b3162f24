#pragma once

#include <string>

namespace engine {

// Replaces `path` with `data` through a temporary file, fsync and rename, so a crash
// leaves the old file or the new one, never half of one. Makes missing parent folders.
// False with the reason in `why` (if given) when the file could not be written.
bool WriteFileAtomically(const std::string& path, const std::string& data, std::string* why = nullptr);

// A name beside `path` that is not taken yet, for setting aside a file we cannot read.
std::string UnusedAsideName(const std::string& path);

}  // namespace engine
