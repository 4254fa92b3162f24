#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CryptoLibrary;

// A legacy store file: a small JSON text whose values are sealed one by one.
//
//   {"format": "tolvarin-legacy-store", "version": 1, "kdf": "pbkdf2-hmac-sha256",
//    "iterations": 600000, "check": HEX, "values": {"brp": HEX, "tops": HEX}}
//
// The key is PBKDF2-HMAC-SHA256(password, salt, iterations) -> 32 bytes. Each HEX is
// nonce (12) || AES-256-GCM ciphertext || tag (16) with a fresh random nonce. A value's
// plaintext is its stored text ("42.5"); its name is authenticated with it, so a value
// moved to another name does not open. "check" seals a fixed text, which tells a wrong
// password or salt apart from a damaged value. Names are kept plain: they are the game's
// own key names and no secret. The password and salt are never stored.
class LegacyStoreFile {
 public:
  static constexpr std::string_view kFormat = "tolvarin-legacy-store";
  static constexpr int kVersion = 1;
  static constexpr int kDefaultIterations = 600000;
  // A damaged count must not stall the game for minutes, nor be too weak to mean anything.
  static constexpr int kMinIterations = 1000;
  static constexpr int kMaxIterations = 10000000;
  static constexpr size_t kMaxFileBytes = 1 << 20;

  // Seals name -> stored text. Names are printable ASCII without '='. nullopt with
  // `problem` on an empty password or salt, a bad name or a failing crypto library.
  static std::optional<LegacyStoreFile> Seal(const CryptoLibrary& crypto,
                                             const std::map<std::string, std::string>& texts,
                                             std::string_view password, std::string_view salt,
                                             int iterations, std::string* problem);
  // nullopt with `problem` when `text` is not such a file.
  static std::optional<LegacyStoreFile> Parse(std::string_view text, std::string* problem);
  std::string ToText() const;

  // name -> stored text; nullopt with `problem` for a wrong password or salt or any
  // value that fails its check (all or nothing: an altered file is not trusted at all).
  std::optional<std::map<std::string, std::string>> Open(const CryptoLibrary& crypto, std::string_view password,
                                                         std::string_view salt, std::string* problem) const;

  int iterations() const { return iterations_; }
  // Sealed bytes by name.
  const std::map<std::string, std::vector<uint8_t>>& values() const { return values_; }

  static bool ValidName(std::string_view name);

 private:
  LegacyStoreFile() = default;
  int iterations_ = kDefaultIterations;
  std::vector<uint8_t> check_;
  std::map<std::string, std::vector<uint8_t>> values_;
};

}  // namespace engine
