/*
 * Turns a sealed preference file into a map of texts and answers number lookups from it.
 * Initialise does all the file work through Load, which separates three outcomes: no file, a file
 * that cannot be used, and a crypto library that cannot be loaded. Only the last sets
 * unreadableForNow_. GetFloat then works from memory and falls back to the caller's default, as it
 * also does before Initialise has run.
 */
#include "engine/services/encrypted_legacy_store.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "engine/parse_number.h"
#include "engine/regular_file.h"
#include "engine/services/crypto_library.h"
#include "engine/services/legacy_store_file.h"

namespace engine {

EncryptedLegacyStore::EncryptedLegacyStore(std::string path, LogLine log)
    : EncryptedLegacyStore(std::move(path), std::move(log), CryptoLibrary::kSystemName) {}

EncryptedLegacyStore::EncryptedLegacyStore(std::string path, LogLine log, std::string cryptoLibrary)
    : path_(std::move(path)), log_(std::move(log)), cryptoLibrary_(std::move(cryptoLibrary)) {
  // An empty std::function throws when called, so a fallback is put in place here and later code
  // calls log_ unchecked.
  if (!log_) log_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

std::optional<float> EncryptedLegacyStore::ReadNumber(std::string_view text) {
  float v = 0.0f;
  // Infinity and NaN count as unreadable, so the caller's default is used for them.
  if (!ParseNumber(text, v) || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::map<std::string, std::string>> EncryptedLegacyStore::Load(const std::string& password,
                                                                             const std::string& salt,
                                                                             std::string* problem) {
  std::string why;
  std::optional<std::string> text = RegularFile::Read(path_, LegacyStoreFile::kMaxFileBytes, &why);
  // errno is looked at straight after the read, before another call can change it.
  const bool absent = !text && errno == ENOENT;
  if (!text) {
    if (absent || path_.empty()) return std::nullopt;  // never installed: no problem
    *problem = why;
    return std::nullopt;
  }
  // Parsing comes before the library is loaded, so a malformed file is reported without needing
  // OpenSSL.
  std::optional<LegacyStoreFile> file = LegacyStoreFile::Parse(*text, problem);
  if (!file) return std::nullopt;
  std::string missing;
  std::unique_ptr<CryptoLibrary> crypto = CryptoLibrary::Load(cryptoLibrary_, &missing);
  if (!crypto) {
    // Marks the one failure worth retrying; a damaged file or wrong password would fail the same
    // way next time.
    unreadableForNow_ = true;
    *problem = missing;
    return std::nullopt;
  }
  // The library is closed on return; the result holds plain strings and needs nothing from it.
  return file->Open(*crypto, password, salt, problem);
}

void EncryptedLegacyStore::Initialise(const std::string& password, const std::string& salt) {
  // Clears what an earlier call left, so a failed second read cannot answer with old values.
  texts_.clear();
  unreadableForNow_ = false;
  std::string problem;
  auto texts = Load(password, salt, &problem);
  // The retry case is tested before the general one because it fills problem too. An absent file
  // leaves problem empty and logs nothing.
  if (texts) {
    texts_ = std::move(*texts);
  } else if (unreadableForNow_) {
    log_(path_ + ": the earlier version's data cannot be carried over yet: " + problem +
         "; the file is kept as it is and read again at the next start");
  } else if (!problem.empty()) {
    log_(path_ + ": the earlier version's data cannot be carried over: " + problem +
         "; every value reads its default");
  }
}

float EncryptedLegacyStore::GetFloat(const std::string& key, float defaultValue) {
  auto it = texts_.find(key);
  if (it == texts_.end()) return defaultValue;
  return ReadNumber(it->second).value_or(defaultValue);
}

}  // namespace engine
