#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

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

// Removes them once all tests have run (an exit handler is not reliable under the
// sanitizers' own exit handling).
class TempDirCleanup : public ::testing::Environment {
 public:
  void TearDown() override { RemoveMadeDirs(); }
};
inline const bool kTempDirCleanupRegistered = (::testing::AddGlobalTestEnvironment(new TempDirCleanup), true);

// A fresh, empty folder "<prefix><pid>-<name>" under the temporary directory.
inline std::string FreshTempDir(const std::string& prefix, const std::string& name) {
  std::filesystem::path p = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  MadeDirs().push_back(p);
  return p.string();
}

}  // namespace testutil
