#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/services.h"

namespace engine {

// Desktops have no share sheet. The honest stand-in keeps the shared file where the
// player will look for it: a copy in the Pictures folder under a new name
// ("Tolvarin 2026-12-29 23-40-12.png", then "... (2).png"), never over an existing file.
// The subject and text (the store link) go to the log, since nothing else takes them.
class DesktopShareSheet : public ShareSheet {
 public:
  using Log = std::function<void(const std::string& line)>;
  // Where the copy went, or "" when it could not be made.
  using Saved = std::function<void(const std::string& savedPath)>;
  using Clock = std::function<int64_t()>;  // seconds since 1970

  // An empty `picturesDir` is PicturesFolder(), looked up at each share.
  DesktopShareSheet(Log log, Saved saved, std::string picturesDir = "", Clock clock = {});

  void Share(const std::string& filePath, const std::string& subject, const std::string& text) override;

  // $XDG_PICTURES_DIR when set, else the Pictures line of user-dirs.dirs, else
  // ~/Pictures; "" without any of them.
  static std::string PicturesFolder();
  // The name for a copy made at `when` (local time), the `attempt`th try at a free one.
  static std::string CopyName(int64_t when, const std::string& extension, int attempt);

 private:
  Log log_;
  Saved saved_;
  std::string picturesDir_;
  Clock clock_;
};

}  // namespace engine
