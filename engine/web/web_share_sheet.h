#pragma once

#include <functional>
#include <string>

#include "engine/services.h"

namespace engine {

// Sharing in a browser: the Web Share API with the picture where the browser can share
// files, else the picture is offered as a download.
class WebShareSheet : public ShareSheet {
 public:
  using LogLine = std::function<void(const std::string&)>;
  explicit WebShareSheet(LogLine log) : log_(std::move(log)) {}
  void Share(const std::string& filePath, const std::string& subject, const std::string& text) override;

 private:
  LogLine log_;
};

}  // namespace engine
