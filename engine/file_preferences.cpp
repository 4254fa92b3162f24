#include "engine/file_preferences.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/atomic_file.h"

namespace engine {

FilePreferences::FilePreferences(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  try {
    auto j = nlohmann::json::parse(buffer.str());
    ReplaceValues(MemoryPreferences::FromJson(j));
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
  }
}

void FilePreferences::Changed() {
  lastWriteOk_ = !keepOff_ && WriteFileAtomically(path_, ToJson().dump(1) + "\n");
}

}  // namespace engine
