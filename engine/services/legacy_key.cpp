#include "engine/services/legacy_key.h"

#include <algorithm>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace engine {

namespace {

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::optional<LegacyKey> LegacyKey::Derive(std::string_view password, std::string_view salt, int iterations) {
  if (iterations < 1) return std::nullopt;
  LegacyKey k;
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), Bytes(salt),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(k.key_.size()),
                        k.key_.data()) != 1) {
    return std::nullopt;
  }
  return k;
}

LegacyKey::~LegacyKey() { OPENSSL_cleanse(key_.data(), key_.size()); }

LegacyKey::LegacyKey(LegacyKey&& other) noexcept : key_(other.key_) {
  OPENSSL_cleanse(other.key_.data(), other.key_.size());
}

std::optional<std::vector<uint8_t>> LegacyKey::Seal(std::string_view plaintext, std::string_view context) const {
  std::vector<uint8_t> out(kNonceSize + plaintext.size() + kTagSize);
  if (RAND_bytes(out.data(), static_cast<int>(kNonceSize)) != 1) return std::nullopt;
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  int len = 0;
  unsigned char* body = out.data() + kNonceSize;
  bool ok = EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key_.data(), out.data()) == 1 &&
            EVP_EncryptUpdate(ctx.get(), nullptr, &len, Bytes(context), static_cast<int>(context.size())) == 1 &&
            EVP_EncryptUpdate(ctx.get(), body, &len, Bytes(plaintext), static_cast<int>(plaintext.size())) == 1 &&
            static_cast<size_t>(len) == plaintext.size() && EVP_EncryptFinal_ex(ctx.get(), body + len, &len) == 1 &&
            len == 0 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                                body + plaintext.size()) == 1;
  if (!ok) return std::nullopt;
  return out;
}

std::optional<std::string> LegacyKey::Open(const std::vector<uint8_t>& sealed, std::string_view context) const {
  if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
  size_t bodySize = sealed.size() - kNonceSize - kTagSize;
  const unsigned char* body = sealed.data() + kNonceSize;
  // The tag is handed to OpenSSL through a non-const pointer; give it a copy.
  std::array<unsigned char, kTagSize> tag{};
  std::copy(body + bodySize, body + bodySize + kTagSize, tag.begin());
  std::string plain(bodySize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  int len = 0;
  bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key_.data(), sealed.data()) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &len, Bytes(context), static_cast<int>(context.size())) == 1 &&
            EVP_DecryptUpdate(ctx.get(), out, &len, body, static_cast<int>(bodySize)) == 1 &&
            static_cast<size_t>(len) == bodySize &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), out + len, &len) == 1;
  if (!ok) return std::nullopt;
  return plain;
}

}  // namespace engine
