/*
 * Keeps share requests in the order they were made instead of opening a share sheet, so a test can
 * inspect them.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/services.h"

namespace engine {

class RecordingShareSheet : public ShareSheet {
 public:
  struct Shared {
    std::string file;
    std::string subject;
    std::string text;
  };
  void Share(const std::string& filePath, const std::string& subject, const std::string& text) override {
    shares.push_back({filePath, subject, text});
  }
  std::vector<Shared> shares;
};

}  // namespace engine
