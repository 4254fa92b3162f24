#pragma once

#include <string>
#include <vector>

#include "engine/services.h"

namespace engine {

// Records what the game asked of the device; files go to a real temporary folder.
class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform() = default;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;
  // Removes the cache folder it made itself.
  ~HeadlessPlatform() override;
  void OpenLink(const std::string& url) override { links.push_back(url); }
  void Quit() override { ++quits; }
  std::string TempCacheDir() override;
  bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) override;
  std::optional<RgbImage> CaptureScreen() override;
  std::optional<std::vector<uint8_t>> EncodePng(const RgbImage& image) override;
  void Log(const std::string& line) override { logLines.push_back(line); }

  std::vector<std::string> links;
  int quits = 0;
  std::vector<std::string> logLines;
  std::string cacheDir;        // made on first use when empty
  bool failWrites = false;     // pretend the disk is full
  std::vector<std::string> writtenFiles;
  int captures = 0;
  int drawnWidth = 0;          // size of the last "drawn" frame
  int drawnHeight = 0;
  uint64_t drawnFrame = 0;

 private:
  std::string madeCacheDir_;
};

}  // namespace engine
