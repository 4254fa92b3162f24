#pragma once

#include <string>

namespace engine {

// The game's cache folder: $XDG_CACHE_HOME/<app>, else $HOME/.cache/<app>, made private
// (0700) on first use. Without either, or when neither can be made, a private folder
// that mkdtemp makes fresh for this process: never a fixed name under /tmp that someone
// else could have planted. That one is removed when the program ends, and one left by
// a killed run of ours is removed at the next start. Files in it are written through WriteFileAtomically, which
// creates its temporary file exclusively and without following links.
class CacheFolder {
 public:
  // The folder, made if missing; "" with the reason in `why` if none can be had.
  static std::string Locate(const std::string& app, std::string* why);
};

}  // namespace engine
