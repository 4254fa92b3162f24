#pragma once

// The earlier version's preferences, carried over from a legacy store file (format in
// engine/services/legacy_store_file.h: JSON, each value AES-256-GCM sealed under a
// PBKDF2-HMAC-SHA256 key from the game's password and salt; names plain, values as
// their decimal text).
//
// The file is only ever read. No file means the earlier version was never installed:
// every key reads its default, quietly. A file that does not open (unreadable, damaged,
// altered, wrong password or salt) also reads as defaults, with one log line naming the
// file and the problem; the password and salt are never logged or kept.
//
// The crypto library is loaded only when there is a file to open, and let go once it is
// read. When it cannot be loaded the file is left as it is, one log line names what is
// missing, and unreadableForNow() tells the carry-over to try again at the next start.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services.h"

namespace engine {

class EncryptedLegacyStore : public LegacyStore {
 public:
  // Its name in the game's data folder, next to the preferences.
  static constexpr std::string_view kFileName = "legacy_prefs.dat";
  using LogLine = std::function<void(const std::string&)>;

  // `log` receives the one line about a file that does not open; empty logs to stderr.
  // The file is opened with the system's crypto library, or with `cryptoLibrary`.
  EncryptedLegacyStore(std::string path, LogLine log);
  EncryptedLegacyStore(std::string path, LogLine log, std::string cryptoLibrary);

  // Reads and opens the file now; the derived key is wiped before this returns.
  void Initialise(const std::string& password, const std::string& salt) override;
  float GetFloat(const std::string& key, float defaultValue) override;
  bool unreadableForNow() const override { return unreadableForNow_; }

  const std::string& path() const { return path_; }
  // The whole text as a finite float ("42.5", "-3", "1e9"), else nullopt.
  static std::optional<float> ReadNumber(std::string_view text);

 private:
  // name -> stored text, or nullopt with `problem` ("" for a missing file).
  std::optional<std::map<std::string, std::string>> Load(const std::string& password, const std::string& salt,
                                                         std::string* problem);

  std::string path_;
  LogLine log_;
  std::string cryptoLibrary_;
  bool unreadableForNow_ = false;
  std::map<std::string, std::string> texts_;
};

}  // namespace engine
