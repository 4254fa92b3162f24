// The legacy store file: parsed, written back and parsed again to the same text; opened
// when its iteration count is small enough to keep the run fast.
#include "engine/services/crypto_library.h"
#include "engine/services/encrypted_legacy_store.h"
#include "engine/services/legacy_store_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  std::string problem;
  auto file = engine::LegacyStoreFile::Parse(text, &problem);
  if (!file) {
    if (problem.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::string again = file->ToText();
  auto reparsed = engine::LegacyStoreFile::Parse(again, &problem);
  if (!reparsed || reparsed->ToText() != again) std::abort();
  if (file->iterations() <= 2 * engine::LegacyStoreFile::kMinIterations) {
    static const auto crypto = engine::CryptoLibrary::Load(engine::CryptoLibrary::kSystemName, &problem);
    if (!crypto) std::abort();
    auto texts = file->Open(*crypto, "wuvxtzqnbmo258", "zuyvnowbtga6", &problem);
    if (texts) {
      for (const auto& [name, value] : *texts) engine::EncryptedLegacyStore::ReadNumber(value);
    }
    // The whole way the carry-over goes, from the file in the data folder.
    std::string dir = fuzz::FreshFolder("legacy");
    fuzz::WriteFile(dir + "/legacy_prefs.dat", text);
    engine::EncryptedLegacyStore store(dir + "/legacy_prefs.dat", [](const std::string&) {});
    store.Initialise("wuvxtzqnbmo258", "zuyvnowbtga6");
    store.GetFloat("brp", 0.0f);
    store.GetFloat("tops", 0.0f);
  }
  return 0;
}
