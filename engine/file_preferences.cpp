#include "engine/file_preferences.h"

#include <filesystem>
#include <vector>

#include "engine/atomic_file.h"
#include "engine/damaged_store.h"
#include "engine/data_error.h"
#include "engine/json_reader.h"

namespace engine {

FilePreferences::FilePreferences(std::string path, WriteReport report)
    : path_(std::move(path)), report_(std::move(report)) {
  if (path_.empty()) return;
  RemoveStaleTemporaries(path_);
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  std::string text;
  std::vector<std::string> problems;
  try {
    text = JsonReader::ReadText(path_);
    ReplaceValues(MemoryPreferences::FromJson(JsonReader::Parse(text, path_), &problems));
  } catch (const std::exception& e) {
    DamagedStore damage(path_, "the saved preferences", "on defaults");
    damage.Unreadable(e.what());
    writable_ = damage.writable();
    openProblem_ = damage.message();
    return;
  }
  if (problems.empty()) return;
  // The bad entries read as their defaults.
  DamagedStore damage(path_, "the saved preferences", "on defaults");
  damage.PartlyBad(problems, text);
  writable_ = damage.writable();
  openProblem_ = damage.message();
  // Written again now, so the next start reads the good entries without complaint.
  if (writable_) Changed();
}

void FilePreferences::Changed() {
  if (path_.empty()) return;
  std::string why = "the file could not be read and is kept as it is";
  lastWriteOk_ = writable_ && WriteFileAtomically(path_, ToJson().dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &why);
  if (report_) report_(lastWriteOk_, why);
}

}  // namespace engine
