#pragma once

#include <memory>
#include <string>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace engine {

// The system's OpenSSL crypto library, opened only when something has to be sealed or
// opened: a start that has no legacy store to carry over never maps it (it is one of the
// larger libraries the game would otherwise load at every start). Holds the few
// functions the legacy store uses; the library stays mapped while this object lives.
class CryptoLibrary {
 public:
  // The library OpenSSL 3 installs on Linux.
  static constexpr const char* kSystemName = "libcrypto.so.3";

  // nullptr with `error` naming the library and what is wrong (not installed, or a
  // function missing from it).
  static std::unique_ptr<CryptoLibrary> Load(const std::string& name, std::string* error);
  ~CryptoLibrary();
  CryptoLibrary(const CryptoLibrary&) = delete;
  CryptoLibrary& operator=(const CryptoLibrary&) = delete;

  decltype(&::PKCS5_PBKDF2_HMAC) pbkdf2HmacSha = nullptr;
  decltype(&::EVP_sha256) sha256 = nullptr;
  decltype(&::EVP_aes_256_gcm) aes256Gcm = nullptr;
  decltype(&::OPENSSL_cleanse) cleanse = nullptr;
  decltype(&::RAND_bytes) randomBytes = nullptr;
  decltype(&::EVP_CIPHER_CTX_new) contextNew = nullptr;
  decltype(&::EVP_CIPHER_CTX_free) contextFree = nullptr;
  decltype(&::EVP_CIPHER_CTX_ctrl) contextCtrl = nullptr;
  decltype(&::EVP_EncryptInit_ex) encryptInit = nullptr;
  decltype(&::EVP_EncryptUpdate) encryptUpdate = nullptr;
  decltype(&::EVP_EncryptFinal_ex) encryptFinal = nullptr;
  decltype(&::EVP_DecryptInit_ex) decryptInit = nullptr;
  decltype(&::EVP_DecryptUpdate) decryptUpdate = nullptr;
  decltype(&::EVP_DecryptFinal_ex) decryptFinal = nullptr;

 private:
  CryptoLibrary() = default;
  void* handle_ = nullptr;
};

}  // namespace engine
