#pragma once

#include <functional>
#include <string>

#include "engine/services.h"

namespace engine {

// Sharing in a browser: the Web Share sheet with the picture where the browser can share
// files; elsewhere the picture is offered as a download, and the game says so on screen.
class WebShareSheet : public ShareSheet {
 public:
  using LogLine = std::function<void(const std::string&)>;
  // Called with the file's name once the browser took it as a download.
  using Downloaded = std::function<void(const std::string& name)>;
  WebShareSheet(LogLine log, Downloaded downloaded);
  ~WebShareSheet() override;
  WebShareSheet(const WebShareSheet&) = delete;
  WebShareSheet& operator=(const WebShareSheet&) = delete;
  void Share(const std::string& filePath, const std::string& subject, const std::string& text) override;

  // The page's answer, which may come frames later (after the sheet failed).
  static void PageDownloaded(const std::string& name);

 private:
  LogLine log_;
  Downloaded downloaded_;
};

}  // namespace engine
