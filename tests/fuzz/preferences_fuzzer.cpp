// The preference store: whatever a file holds, what the store takes from it writes and
// reads back as the same values, and the file-backed store opens it without a crash and
// keeps every byte it could not use.
#include <nlohmann/json.hpp>

#include "engine/data_error.h"
#include "engine/file_preferences.h"
#include "engine/json_reader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  try {
    engine::MemoryPreferences first = engine::MemoryPreferences::FromJson(engine::JsonReader::Parse(text, "p.json"));
    std::string saved = first.ToJson().dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::vector<std::string> problems;
    engine::MemoryPreferences second =
        engine::MemoryPreferences::FromJson(engine::JsonReader::Parse(saved, "p.json"), &problems);
    if (!problems.empty() || second.values() != first.values()) std::abort();
  } catch (const engine::DataError&) {
  } catch (const std::runtime_error&) {
  }

  std::string dir = fuzz::FreshFolder("prefs");
  std::string path = dir + "/preferences.json";
  fuzz::WriteFile(path, text);
  {
    engine::FilePreferences store(path);
    engine::FilePreferences again(path);
    // What the first one kept (and wrote back) the second one reads without complaint.
    if (store.lastWriteOk() && std::filesystem::exists(path) &&
        (!again.openProblem().empty() || again.values() != store.values())) {
      std::abort();
    }
  }
  return 0;
}
