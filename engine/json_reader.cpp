/*
 * Reads JSON with limits on size and depth, and reports failures as a DataError naming the file
 * and the place inside it. Parse goes over the text twice: PathFinder first walks it to check
 * syntax and nesting while tracking the current path, and only then does the library build the
 * value. ReadFile puts file reading in front of that. The two converters at the end turn a parsed
 * value into a number only when it fits the target type or range.
 */
#include "engine/json_reader.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/data_error.h"
#include "engine/data_limits.h"
#include "engine/regular_file.h"

namespace engine {

namespace {

using nlohmann::json;

// Walks the text once without building anything, to find where it breaks and to hold
// the nesting to a depth the loaders can recurse through.
class PathFinder : public nlohmann::json_sax<json> {
 public:
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool key(string_t& name) override {
    // The name stays until the next key replaces it, so a failure in the value that follows is
    // reported under it.
    stack_.back().key = name;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const json::exception& e) override {
    // Syntax errors are the 1xx; a number beyond a double comes as out_of_range (406).
    problem_ = (e.id < 200 ? "malformed JSON: " : "") + JsonReader::Describe(e);
    // A number that does not fit fails before it counts as a value: it is the next one.
    path_ = Path(e.id >= 200);
    return false;
  }

  const std::string& problem() const { return problem_; }
  const std::string& path() const { return path_; }

 private:
  struct Frame {
    bool array;
    long index;
    std::string key;
  };
  bool Value() {
    // Counts elements as they arrive: the index starts at -1, so the first one makes it 0. Values
    // in an object are placed by their key instead.
    if (!stack_.empty() && stack_.back().array) ++stack_.back().index;
    return true;
  }
  bool Open(bool array) {
    // A container is itself an element of the array around it, so it is counted there before its
    // own frame is pushed.
    Value();
    // Checked before the push, so the stack never holds more than kJsonDepth frames. Returning
    // false makes the parser stop.
    if (static_cast<int>(stack_.size()) >= DataLimits::kJsonDepth) {
      problem_ = "nested deeper than " + std::to_string(DataLimits::kJsonDepth) + " levels";
      path_ = Path();
      return false;
    }
    stack_.push_back({array, -1, ""});
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }
  std::string Path(bool nextValue = false) const {
    std::string p;
    for (size_t i = 0; i < stack_.size(); ++i) {
      const Frame& f = stack_[i];
      // Only the innermost array is moved on by one. In [1, 1e999] the first value leaves the
      // index at 0 and the second fails uncounted, so the path becomes "/1".
      long index = f.index + (nextValue && i + 1 == stack_.size() ? 1 : 0);
      // An index still at -1 means no element has begun, so the path stops at the array itself.
      if (f.array && index >= 0) p += "/" + std::to_string(index);
      if (!f.array && !f.key.empty()) p += JsonReader::PathItem(f.key);
    }
    return p;
  }

  std::vector<Frame> stack_;
  std::string problem_;
  std::string path_;
};

}  // namespace

std::string JsonReader::Describe(const json::exception& e) {
  std::string what = e.what();
  // Drops the library's own prefix: "[json.exception.parse_error.101] parse error" becomes "parse
  // error".
  if (what.rfind("[json.exception.", 0) == 0) {
    size_t end = what.find("] ");
    if (end != std::string::npos) what = what.substr(end + 2);
  }
  return what;
}

// Escapes a name as JSON Pointer does, so a slash inside it is not taken for a separator: "a/b~c"
// becomes "/a~1b~0c".
std::string JsonReader::PathItem(const std::string& name) {
  std::string out = "/";
  for (char c : name) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

json JsonReader::Parse(std::string_view text, const std::string& file) {
  // Tested before any parsing, so an oversized text costs no further work.
  if (text.size() > DataLimits::kFileBytes) {
    throw DataError(file, "", "larger than " + std::to_string(DataLimits::kFileBytes >> 20) + " MiB");
  }
  PathFinder finder;
  try {
    if (!json::sax_parse(text, &finder)) {
      throw DataError(file, finder.path(), finder.problem().empty() ? "not JSON" : finder.problem());
    }
    // Reached only after the walk has accepted the whole text, so the value built here is within
    // the depth limit.
    return json::parse(text);
  } catch (const json::exception& e) {
    throw DataError(file, finder.path(), Describe(e));
  }
}

std::string JsonReader::ReadText(const std::string& path) {
  std::string why;
  std::optional<std::string> text = RegularFile::Read(path, DataLimits::kFileBytes, &why);
  if (!text) throw DataError(path, "", why);
  return std::move(*text);
}

// The path also serves as the file name in error messages.
json JsonReader::ReadFile(const std::string& path) { return Parse(ReadText(path), path); }

std::optional<float> JsonReader::ToFloat(const json& j) {
  if (!j.is_number()) return std::nullopt;
  double d = j.get<double>();
  // Beyond the largest float the cast has no defined result; such a value never came
  // from a float, so it is refused rather than turned into infinity.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return std::nullopt;
  return static_cast<float>(d);
}

// Both bounds are inclusive. A number written with a fraction, such as 3.0, is refused even though
// its value is whole.
std::optional<int64_t> JsonReader::ToInteger(const json& j, int64_t lo, int64_t hi) {
  // Handled first because the library also counts unsigned numbers as integers; a value above the
  // int64_t maximum has to be refused before the cast, which could not hold it.
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    auto v = static_cast<int64_t>(u);
    if (v < lo || v > hi) return std::nullopt;
    return v;
  }
  if (!j.is_number_integer()) return std::nullopt;
  int64_t v = j.get<int64_t>();
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace engine
