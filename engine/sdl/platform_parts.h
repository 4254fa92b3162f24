#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/file_preferences.h"
#include "engine/services.h"

namespace engine {

// The parts of the SDL backend that differ between the desktop and the browser. Each
// platform defines them in a file of its own (desktop_parts.cpp beside this one,
// engine/web/web_parts.cpp in the browser), and the build links the one for its
// platform. A browser has no legacy store to carry over, keeps its data folder in
// IndexedDB and shares through the page.
class PlatformParts {
 public:
  using Log = std::function<void(const std::string&)>;

  // `saved` is told where a shared picture was kept, where the platform keeps one.
  static std::unique_ptr<ShareSheet> MakeShareSheet(Log log, std::function<void(const std::string&)> saved,
                                                    const std::string& picturesDir);
  static std::unique_ptr<FilePreferences> MakePreferences(const std::string& path, FilePreferences::WriteReport report);
  // The earlier version's store in `dataDir`; `file` is where its file is (or would be).
  static std::unique_ptr<LegacyStore> MakeLegacyStore(const std::string& dataDir, Log log, std::string* file);
  // The name the game services see.
  static std::string Name();
};

}  // namespace engine
