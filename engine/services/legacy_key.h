#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CryptoLibrary;

// The AES-256-GCM key of one legacy store file, derived from the game's password and salt
// with PBKDF2-HMAC-SHA256. The key bytes are wiped when it goes away; it never leaves
// this object and is never printed. It works through `crypto`, which must outlive it.
class LegacyKey {
 public:
  static constexpr size_t kNonceSize = 12;
  static constexpr size_t kTagSize = 16;

  // nullopt when the derivation itself fails (no memory, a broken crypto library).
  static std::optional<LegacyKey> Derive(const CryptoLibrary& crypto, std::string_view password,
                                         std::string_view salt, int iterations);

  ~LegacyKey();
  LegacyKey(LegacyKey&& other) noexcept;
  LegacyKey& operator=(LegacyKey&&) = delete;
  LegacyKey(const LegacyKey&) = delete;
  LegacyKey& operator=(const LegacyKey&) = delete;

  // nonce || ciphertext || tag, with a fresh random nonce; nullopt if encryption fails.
  // `context` is authenticated but not stored: it binds the value to its place in the file.
  std::optional<std::vector<uint8_t>> Seal(std::string_view plaintext, std::string_view context) const;
  // The plaintext, or nullopt when the sealed bytes are short, altered, in another
  // context, or were sealed with another key.
  std::optional<std::string> Open(const std::vector<uint8_t>& sealed, std::string_view context) const;

 private:
  explicit LegacyKey(const CryptoLibrary& crypto) : crypto_(&crypto) {}
  const CryptoLibrary* crypto_;
  std::array<unsigned char, 32> key_{};
};

}  // namespace engine
