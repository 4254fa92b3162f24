#pragma once

#include "engine/services.h"

namespace engine {

// A share sheet for desktops, which have none: it logs what it would have shared.
class LoggingShareSheet : public ShareSheet {
 public:
  explicit LoggingShareSheet(Platform& platform) : platform_(&platform) {}
  void Share(const std::string& filePath, const std::string& subject, const std::string& text) override {
    platform_->Log("share: " + filePath + " (subject \"" + subject + "\", text \"" + text + "\")");
  }

 private:
  Platform* platform_;
};

}  // namespace engine
