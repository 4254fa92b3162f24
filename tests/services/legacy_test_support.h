#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/crypto_library.h"
#include "engine/services/legacy_store_file.h"

#include "tests/common/temp_dir.h"

namespace legacytest {

// Distinctive enough that finding them anywhere is no accident.
inline const std::string kPassword = "Quillmoth-Pw-7c1e93ab";
inline const std::string kSalt = "Tolvarin-Salt-4d20f6";
// Fast for tests; the real count is checked through the tool.
constexpr int kIterations = engine::LegacyStoreFile::kMinIterations;

// A fresh folder for one test, removed when the test exits.
inline std::string TempDir(const std::string& name) { return testutil::FreshTempDir("tolvarin-services-test-", name); }

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The system's crypto library, loaded once for the files the tests write.
inline const engine::CryptoLibrary& Crypto() {
  static const std::unique_ptr<engine::CryptoLibrary> lib = [] {
    std::string error;
    auto loaded = engine::CryptoLibrary::Load(engine::CryptoLibrary::kSystemName, &error);
    if (!loaded) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    return loaded;
  }();
  return *lib;
}

// The text of a store file holding `texts`, sealed with the given password and salt.
inline std::string SealedText(const std::map<std::string, std::string>& texts,
                              const std::string& password = kPassword, const std::string& salt = kSalt) {
  std::string problem;
  auto file = engine::LegacyStoreFile::Seal(Crypto(), texts, password, salt, kIterations, &problem);
  EXPECT_TRUE(file) << problem;
  return file ? file->ToText() : std::string();
}

}  // namespace legacytest
