/*
 * Opens a crypto library at run time and looks up each function by its symbol name. Load gives
 * back an object only when every lookup succeeds, so holders can call the pointers without
 * checking them. The object owns the library handle and closes it when destroyed, after which
 * those pointers must not be used.
 */
#include "engine/services/crypto_library.h"

#include <dlfcn.h>

namespace engine {

namespace {

// The pointer type is deduced from the member passed in, which the header declares from OpenSSL's
// own prototypes. The cast itself checks nothing, so symbol and member must be paired correctly.
template <typename Function>
bool Find(void* handle, const char* symbol, Function* out, const std::string& name, std::string* error) {
  void* address = dlsym(handle, symbol);
  if (address == nullptr) {
    *error = name + " has no " + symbol + " (not an OpenSSL 3 crypto library)";
    return false;
  }
  *out = reinterpret_cast<Function>(address);
  return true;
}

}  // namespace

std::unique_ptr<CryptoLibrary> CryptoLibrary::Load(const std::string& name, std::string* error) {
  // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps the
  // library's names from serving libraries loaded afterwards.
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror clears its message once read, so it is fetched once and kept.
    const char* why = dlerror();
    *error = "cannot load " + name + " (OpenSSL 3; Debian: libssl3)" + (why != nullptr ? std::string(": ") + why : "");
    return nullptr;
  }
  std::unique_ptr<CryptoLibrary> lib(new CryptoLibrary());
  // Stored before the lookups so that a failed one closes the library through the destructor.
  lib->handle_ = handle;
  // The chain stops at the first missing symbol, and the error names that one.
  const bool ok = Find(handle, "PKCS5_PBKDF2_HMAC", &lib->pbkdf2HmacSha, name, error) &&
                  Find(handle, "EVP_sha256", &lib->sha256, name, error) &&
                  Find(handle, "EVP_aes_256_gcm", &lib->aes256Gcm, name, error) &&
                  Find(handle, "OPENSSL_cleanse", &lib->cleanse, name, error) &&
                  Find(handle, "RAND_bytes", &lib->randomBytes, name, error) &&
                  Find(handle, "EVP_CIPHER_CTX_new", &lib->contextNew, name, error) &&
                  Find(handle, "EVP_CIPHER_CTX_free", &lib->contextFree, name, error) &&
                  Find(handle, "EVP_CIPHER_CTX_ctrl", &lib->contextCtrl, name, error) &&
                  Find(handle, "EVP_EncryptInit_ex", &lib->encryptInit, name, error) &&
                  Find(handle, "EVP_EncryptUpdate", &lib->encryptUpdate, name, error) &&
                  Find(handle, "EVP_EncryptFinal_ex", &lib->encryptFinal, name, error) &&
                  Find(handle, "EVP_DecryptInit_ex", &lib->decryptInit, name, error) &&
                  Find(handle, "EVP_DecryptUpdate", &lib->decryptUpdate, name, error) &&
                  Find(handle, "EVP_DecryptFinal_ex", &lib->decryptFinal, name, error);
  if (!ok) return nullptr;
  return lib;
}

CryptoLibrary::~CryptoLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

}  // namespace engine
