#include "engine/file_preferences.h"

#include <filesystem>
#include <vector>

#include "engine/atomic_file.h"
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
    std::string aside = UnusedAsideName(path_);
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
      // Could not keep the old file safe: never write over it.
      keepOff_ = true;
      openProblem_ = path_ + ": cannot read the saved preferences (" + e.what() + ") nor move them aside (" +
                     ec.message() + "); playing on defaults without saving";
    } else {
      openProblem_ = path_ + ": cannot read the saved preferences (" + e.what() + "); moved to " + aside +
                     " and started on defaults";
    }
    return;
  }
  if (problems.empty()) return;
  std::string list;
  for (const std::string& p : problems) list += (list.empty() ? "" : "; ") + p;
  std::string why;
  std::string aside = KeepCopyAside(path_, text, &why);
  if (aside.empty()) {
    keepOff_ = true;
    openProblem_ = path_ + ": " + list + "; those read as their defaults, and as the file cannot be copied aside (" +
                   why + ") nothing is saved over it";
    return;
  }
  openProblem_ = path_ + ": " + list + "; those read as their defaults, the rest is kept (the file as it was is in " +
                 aside + ")";
  // Written again now, so the next start reads the good entries without complaint.
  Changed();
}

void FilePreferences::Changed() {
  if (path_.empty()) return;
  std::string why = "the file could not be read and is kept as it is";
  lastWriteOk_ = !keepOff_ && WriteFileAtomically(path_, ToJson().dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &why);
  if (report_) report_(lastWriteOk_, why);
}

}  // namespace engine
