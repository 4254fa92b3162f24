#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testutil {

// Folders made by this test process; they go when it exits, so runs leave nothing behind.
inline std::vector<std::filesystem::path>& MadeDirs() {
  static auto* dirs = new std::vector<std::filesystem::path>();  // still needed at exit
  return *dirs;
}

inline void RemoveMadeDirs() {
  for (const auto& p : MadeDirs()) {
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
  }
}

// A fresh, empty folder "<prefix><pid>-<name>" under the temporary directory.
inline std::string FreshTempDir(const std::string& prefix, const std::string& name) {
  static const bool hooked = (std::atexit(RemoveMadeDirs), true);
  (void)hooked;
  std::filesystem::path p = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  MadeDirs().push_back(p);
  return p.string();
}

}  // namespace testutil
