/*
 * Derives an AES key from a password and seals or opens short texts with AES-GCM. Sealed data is
 * laid out as nonce, ciphertext, tag; Seal writes that order and Open takes it apart again. Both
 * need the same key and the same context, which is authenticated but not stored in the output. The
 * OpenSSL calls go through the CryptoLibrary given to Derive, which must outlive the key because
 * the destructor uses it as well.
 */
#include "engine/services/legacy_key.h"

#include <algorithm>
#include <memory>

#include "engine/services/crypto_library.h"

namespace engine {

namespace {

struct CipherContextFree {
  // The free function lives in the loaded library, so the deleter carries a pointer to it.
  // unique_ptr skips the deleter for a null context.
  const CryptoLibrary* crypto;
  void operator()(EVP_CIPHER_CTX* ctx) const { crypto->contextFree(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

CipherContext NewContext(const CryptoLibrary& crypto) {
  return CipherContext(crypto.contextNew(), CipherContextFree{&crypto});
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::optional<LegacyKey> LegacyKey::Derive(const CryptoLibrary& crypto, std::string_view password,
                                           std::string_view salt, int iterations) {
  // PBKDF2 needs at least one round.
  if (iterations < 1) return std::nullopt;
  // Built first so that the key bytes are written straight into an object that wipes them, even
  // when derivation fails.
  LegacyKey k(crypto);
  if (crypto.pbkdf2HmacSha(password.data(), static_cast<int>(password.size()), Bytes(salt),
                           static_cast<int>(salt.size()), iterations, crypto.sha256(),
                           static_cast<int>(k.key_.size()), k.key_.data()) != 1) {
    return std::nullopt;
  }
  return k;
}

LegacyKey::~LegacyKey() { crypto_->cleanse(key_.data(), key_.size()); }

// The bytes are copied and then wiped at the source, leaving one live copy. The source keeps its
// crypto_ pointer because its own destructor still runs.
LegacyKey::LegacyKey(LegacyKey&& other) noexcept : crypto_(other.crypto_), key_(other.key_) {
  crypto_->cleanse(other.key_.data(), other.key_.size());
}

std::optional<std::vector<uint8_t>> LegacyKey::Seal(std::string_view plaintext, std::string_view context) const {
  std::vector<uint8_t> out(kNonceSize + plaintext.size() + kTagSize);
  // Each call draws a fresh nonce: using one twice under the same key breaks GCM's secrecy and its
  // tag.
  if (crypto_->randomBytes(out.data(), static_cast<int>(kNonceSize)) != 1) return std::nullopt;
  CipherContext ctx = NewContext(*crypto_);
  if (!ctx) return std::nullopt;
  int len = 0;
  unsigned char* body = out.data() + kNonceSize;
  // The order matters. The cipher is chosen first, then the nonce length, and only then are key
  // and nonce given. An update with a null output feeds the context in as authenticated data. GCM
  // keeps the length, so 10 bytes of text give 10 of ciphertext and the final call adds none; the
  // tag can be read only after it.
  bool ok = crypto_->encryptInit(ctx.get(), crypto_->aes256Gcm(), nullptr, nullptr, nullptr) == 1 &&
            crypto_->contextCtrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
            crypto_->encryptInit(ctx.get(), nullptr, nullptr, key_.data(), out.data()) == 1 &&
            crypto_->encryptUpdate(ctx.get(), nullptr, &len, Bytes(context), static_cast<int>(context.size())) == 1 &&
            crypto_->encryptUpdate(ctx.get(), body, &len, Bytes(plaintext), static_cast<int>(plaintext.size())) == 1 &&
            static_cast<size_t>(len) == plaintext.size() && crypto_->encryptFinal(ctx.get(), body + len, &len) == 1 &&
            len == 0 &&
            crypto_->contextCtrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                                body + plaintext.size()) == 1;
  if (!ok) return std::nullopt;
  return out;
}

std::optional<std::string> LegacyKey::Open(const std::vector<uint8_t>& sealed, std::string_view context) const {
  // Keeps the subtraction below from wrapping. Exactly nonce plus tag is allowed: that is a sealed
  // empty text.
  if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
  size_t bodySize = sealed.size() - kNonceSize - kTagSize;
  const unsigned char* body = sealed.data() + kNonceSize;
  // The tag is handed to OpenSSL through a non-const pointer; give it a copy.
  std::array<unsigned char, kTagSize> tag{};
  std::copy(body + bodySize, body + bodySize + kTagSize, tag.begin());
  std::string plain(bodySize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  CipherContext ctx = NewContext(*crypto_);
  if (!ctx) return std::nullopt;
  int len = 0;
  // Mirrors Seal, except that the expected tag is set before the final call, which compares it. A
  // changed byte, another context or another key makes that call fail.
  bool ok = crypto_->decryptInit(ctx.get(), crypto_->aes256Gcm(), nullptr, nullptr, nullptr) == 1 &&
            crypto_->contextCtrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
            crypto_->decryptInit(ctx.get(), nullptr, nullptr, key_.data(), sealed.data()) == 1 &&
            crypto_->decryptUpdate(ctx.get(), nullptr, &len, Bytes(context), static_cast<int>(context.size())) == 1 &&
            crypto_->decryptUpdate(ctx.get(), out, &len, body, static_cast<int>(bodySize)) == 1 &&
            static_cast<size_t>(len) == bodySize &&
            crypto_->contextCtrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1 &&
            crypto_->decryptFinal(ctx.get(), out + len, &len) == 1;
  // Until the tag has matched, plain holds unverified bytes, so it is dropped on failure and no
  // partial text is returned.
  if (!ok) return std::nullopt;
  return plain;
}

}  // namespace engine
