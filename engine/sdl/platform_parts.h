#pragma once

#include <cstdint>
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
// IndexedDB, shares through the page and opens links in its tabs.
class PlatformParts {
 public:
  using Log = std::function<void(const std::string&)>;
  using Told = std::function<void(const std::string&)>;

  // Opens links the platform's way; Poll collects answers that come later.
  class LinkOpener {
   public:
    virtual ~LinkOpener() = default;
    virtual void Open(const std::string& url) = 0;
    virtual void Poll() = 0;
  };

  // `saved` is told where a desktop kept a copy of a shared picture, `downloaded` the
  // name a browser downloaded one under when it has no share sheet.
  static std::unique_ptr<ShareSheet> MakeShareSheet(Log log, Told saved, Told downloaded,
                                                    const std::string& picturesDir);
  static std::unique_ptr<FilePreferences> MakePreferences(const std::string& path, FilePreferences::WriteReport report);
  // The earlier version's store in `dataDir`; `file` is where its file is ("" where
  // there is none).
  static std::unique_ptr<LegacyStore> MakeLegacyStore(const std::string& dataDir, Log log, std::string* file);
  static std::unique_ptr<LinkOpener> MakeLinkOpener(Log log);
  // The name the game services see.
  static std::string Name();
  // Window flags the platform's drawing needs from the start (a browser draws only
  // through WebGL, so its window is made for it at once and not made again).
  static std::uint32_t WindowFlags();
  // Where pictures made once are kept for the next start, under `cacheDir`; "" keeps
  // none (a browser's files live in memory and go at every reload).
  static std::string PictureCacheDir(const std::string& cacheDir);
  // Whether the renderer's shaders are compiled as it opens, so that the first frame does
  // not wait for them (a browser's start is what counts there, and WebGL compiles at the
  // first draw anyway).
  static bool WarmShadersAtStart();

 protected:
  // A platform's own opener behind the interface.
  template <class Opener>
  class LinkOpenerOf : public LinkOpener {
   public:
    explicit LinkOpenerOf(Log log) : opener_(std::move(log)) {}
    void Open(const std::string& url) override { opener_.Open(url); }
    void Poll() override { opener_.Poll(); }

   private:
    Opener opener_;
  };
};

}  // namespace engine
