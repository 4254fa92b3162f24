/*
 * Turns a map of named texts into a JSON text of separately encrypted values, and back again.
 * Sealing derives one key, encrypts a fixed check text and then each value; ToText writes the
 * result as JSON. Parse rebuilds the same object from JSON by checking its shape and limits alone,
 * without a key, so altered bytes come to light only in Open. Open derives the key again with the
 * iteration count kept in the file and tries the check text before any value. Failures come back
 * as nullopt, with a sentence in `problem` when the caller passed one.
 */
#include "engine/services/legacy_store_file.h"

#include <nlohmann/json.hpp>

#include "engine/data_error.h"
#include "engine/json_reader.h"
#include "engine/services/legacy_key.h"

namespace engine {

namespace {

constexpr std::string_view kKdf = "pbkdf2-hmac-sha256";
constexpr std::string_view kCheckText = "tolvarin legacy store";

// The contexts read "tolvarin-legacy-store 1 check" and "tolvarin-legacy-store 1 value brp". The
// word after the 1 keeps the check apart from a value that is itself named "check". They are
// authenticated with each sealed field, so changing a letter here makes every existing file fail
// to open. The 1 is written out and does not follow kVersion.
std::string CheckContext() { return std::string(LegacyStoreFile::kFormat) + " 1 check"; }
std::string ValueContext(const std::string& name) {
  return std::string(LegacyStoreFile::kFormat) + " 1 value " + name;
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// The value of one hex digit, or -1 for any other character. Capitals are accepted too, though
// ToHex writes small letters only.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two digits make one byte: "2f" gives 2 << 4 | 15 = 47. An odd length or a character that is no
// hex digit fails the whole text. Empty text gives an empty vector, not nullopt, so the length
// check is left to SealedField.
std::optional<std::vector<uint8_t>> FromHex(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> out(text.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    int hi = HexDigit(text[2 * i]);
    int lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return out;
}

// A sealed field: hex text long enough for a nonce and a tag.
std::optional<std::vector<uint8_t>> SealedField(const nlohmann::json& j) {
  if (!j.is_string()) return std::nullopt;
  auto bytes = FromHex(j.get<std::string>());
  // The least is 12 + 16 = 28 bytes, or 56 hex digits. Exactly 28 is a sealed empty text and
  // passes.
  if (!bytes || bytes->size() < LegacyKey::kNonceSize + LegacyKey::kTagSize) return std::nullopt;
  return bytes;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

std::optional<std::string> StringField(const nlohmann::json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

// Space is allowed. Bytes from 0x80 up fail whether char is signed or not: as signed they are
// negative and below 0x20, as unsigned they are above 0x7e.
bool LegacyStoreFile::ValidName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (c < 0x20 || c > 0x7e || c == '=') return false;
  }
  return true;
}

std::optional<LegacyStoreFile> LegacyStoreFile::Seal(const CryptoLibrary& crypto,
                                                     const std::map<std::string, std::string>& texts,
                                                     std::string_view password, std::string_view salt,
                                                     int iterations, std::string* problem) {
  auto fail = [problem](std::string why) {
    if (problem != nullptr) *problem = std::move(why);
    return std::nullopt;
  };
  if (password.empty()) return fail("the password is empty");
  if (salt.empty()) return fail("the salt is empty");
  if (iterations < kMinIterations || iterations > kMaxIterations) {
    return fail("the iteration count must be from " + std::to_string(kMinIterations) + " to " +
                std::to_string(kMaxIterations));
  }
  // Names are checked before the derivation, which can run millions of iterations. Parse applies
  // the same rule, so a file sealed here is not refused later for its names.
  for (const auto& [name, text] : texts) {
    if (!ValidName(name)) return fail("the name " + Quoted(name) + " is not printable ASCII without '='");
  }
  std::optional<LegacyKey> key = LegacyKey::Derive(crypto, password, salt, iterations);
  if (!key) return fail("the key derivation failed");
  LegacyStoreFile file;
  file.iterations_ = iterations;
  auto check = key->Seal(kCheckText, CheckContext());
  if (!check) return fail("the encryption failed");
  file.check_ = std::move(*check);
  for (const auto& [name, text] : texts) {
    auto sealed = key->Seal(text, ValueContext(name));
    if (!sealed) return fail("the encryption failed");
    file.values_[name] = std::move(*sealed);
  }
  return file;
}

std::optional<LegacyStoreFile> LegacyStoreFile::Parse(std::string_view text, std::string* problem) {
  auto fail = [problem](std::string why) {
    if (problem != nullptr) *problem = std::move(why);
    return std::nullopt;
  };
  // Checked before parsing, so an oversized text costs no JSON work. Exactly 1048576 bytes still
  // passes.
  if (text.size() > kMaxFileBytes) return fail("too large for a legacy store (over 1 MiB)");
  nlohmann::json j;
  try {
    j = JsonReader::Parse(text, "legacy store");
  } catch (const DataError& e) {
    return fail("not a legacy store: not JSON (" + e.problem() + (e.jsonPath().empty() ? "" : " at " + e.jsonPath()) +
                ")");
  }
  // A missing or non-text "format" gives nullopt, which compares unequal to kFormat, so one
  // comparison covers absent and wrong alike. The "kdf" check below works the same way.
  if (!j.is_object() || StringField(j, "format") != kFormat) {
    return fail("not a legacy store: no \"format\": \"" + std::string(kFormat) + "\"");
  }
  if (!j.contains("version") || !j["version"].is_number_integer()) return fail("no whole-number \"version\"");
  if (j["version"] != kVersion) {
    return fail("format version " + j["version"].dump() + " is not the one this game reads (" +
                std::to_string(kVersion) + ")");
  }
  if (StringField(j, "kdf") != kKdf) return fail("\"kdf\" is not \"" + std::string(kKdf) + "\"");
  // A missing count becomes a null value, which the integer test below refuses. The reference
  // keeps the temporary alive to the end of the function.
  const nlohmann::json& it = j.contains("iterations") ? j["iterations"] : nlohmann::json();
  // Compared as 64 bits before it is narrowed to int. Read as int at once, 4294968296 (2^32 +
  // 1000) would typically wrap to 1000 and pass.
  if (!it.is_number_integer() || it.get<int64_t>() < kMinIterations || it.get<int64_t>() > kMaxIterations) {
    return fail("\"iterations\" is not a whole number from " + std::to_string(kMinIterations) + " to " +
                std::to_string(kMaxIterations));
  }
  LegacyStoreFile file;
  file.iterations_ = it.get<int>();
  auto check = j.contains("check") ? SealedField(j["check"]) : std::nullopt;
  if (!check) return fail("\"check\" is missing or not sealed hex text");
  file.check_ = std::move(*check);
  if (!j.contains("values") || !j["values"].is_object()) return fail("\"values\" is missing or not an object");
  for (const auto& [name, value] : j["values"].items()) {
    // Names go into log lines: nothing unprintable.
    if (!ValidName(name)) return fail("a value name is empty or not printable ASCII without '='");
    auto sealed = SealedField(value);
    if (!sealed) return fail("value " + Quoted(name) + " is not sealed hex text");
    file.values_[name] = std::move(*sealed);
  }
  return file;
}

// ordered_json keeps the fields in the order they are set here, and the values follow the map's
// name order. Names have passed ValidName, so dump meets no invalid UTF-8 to throw on.
std::string LegacyStoreFile::ToText() const {
  nlohmann::ordered_json j;
  j["format"] = kFormat;
  j["version"] = kVersion;
  j["kdf"] = kKdf;
  j["iterations"] = iterations_;
  j["check"] = ToHex(check_);
  j["values"] = nlohmann::ordered_json::object();
  for (const auto& [name, sealed] : values_) j["values"][name] = ToHex(sealed);
  return j.dump(1) + "\n";
}

std::optional<std::map<std::string, std::string>> LegacyStoreFile::Open(const CryptoLibrary& crypto,
                                                                        std::string_view password,
                                                                        std::string_view salt,
                                                                        std::string* problem) const {
  auto fail = [problem](std::string why) {
    if (problem != nullptr) *problem = std::move(why);
    return std::nullopt;
  };
  if (password.empty() || salt.empty()) return fail("the game has no legacy password or salt set");
  std::optional<LegacyKey> key = LegacyKey::Derive(crypto, password, salt, iterations_);
  if (!key) return fail("the key derivation failed");
  // Tried before the values so the two messages stay distinct: once the check opens, the key is
  // right, and a value that fails afterwards is itself damaged or stands under another name.
  if (!key->Open(check_, CheckContext())) {
    return fail("does not open with this password and salt (or its \"check\" was altered)");
  }
  // Collected locally and returned only after the last value has opened. If the sealed texts of
  // "brp" and "tops" were swapped, "brp" would fail first and the caller would get no values.
  std::map<std::string, std::string> texts;
  for (const auto& [name, sealed] : values_) {
    auto text = key->Open(sealed, ValueContext(name));
    if (!text) return fail("value " + Quoted(name) + " fails its integrity check (altered or damaged)");
    texts[name] = std::move(*text);
  }
  return texts;
}

}  // namespace engine
