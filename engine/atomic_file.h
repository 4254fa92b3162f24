#pragma once

#include <string>

namespace engine {

// Replaces `path` with `data` through a temporary file of a name no one else uses, fsync,
// rename and an fsync of the folder, so a crash leaves the old file or the new one, never
// half of one, and a true result means the new one is on the disk. Makes missing parent
// folders. False with the system's reason in `why` (if given) when it was not written.
bool WriteFileAtomically(const std::string& path, const std::string& data, std::string* why = nullptr);

// Removes the temporary files that WriteFileAtomically left beside `path` in a process
// that no longer runs (killed in the middle of a write).
void RemoveStaleTemporaries(const std::string& path);

// A name beside `path` that is not taken yet, for setting aside a file we cannot read.
std::string UnusedAsideName(const std::string& path);

// Keeps `data` (a file's original bytes) in a new file beside `path`, never replacing an
// existing one. The new file's name, or "" with the reason in `why`.
std::string KeepCopyAside(const std::string& path, const std::string& data, std::string* why);

}  // namespace engine
