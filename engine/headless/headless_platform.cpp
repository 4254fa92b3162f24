/*
 * Stands in for the device: files really are written to disk, while screen captures and image
 * encoding are simulated from the size and number of the last drawn frame. The cache folder is
 * made on first request and removed with the object.
 */
#include "engine/headless/headless_platform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace engine {

HeadlessPlatform::~HeadlessPlatform() {
  // Set only when TempCacheDir made the folder, so a folder chosen by the test, or the system's
  // shared temporary folder, is never deleted.
  if (!madeCacheDir_.empty()) {
    // With an error code remove_all reports a failure instead of throwing, which matters in a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(madeCacheDir_, ec);
  }
}

std::string HeadlessPlatform::TempCacheDir() {
  if (cacheDir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tolvarin-cache-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs a writable buffer.
    char* made = ::mkdtemp(tmpl.data());
    if (made != nullptr) {
      cacheDir = made;
      madeCacheDir_ = cacheDir;
    } else {
      cacheDir = std::filesystem::temp_directory_path().string();
    }
  }
  return cacheDir;
}

bool HeadlessPlatform::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (failWrites) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) return false;
  // Only writes that got this far are listed; a failed one returns earlier.
  writtenFiles.push_back(path);
  return true;
}

std::optional<RgbImage> HeadlessPlatform::CaptureScreen() {
  // Before the first drawn frame there is nothing to capture, and the attempt is not counted.
  if (drawnWidth <= 0 || drawnHeight <= 0) return std::nullopt;
  ++captures;
  RgbImage image;
  image.width = drawnWidth;
  image.height = drawnHeight;
  // No pixels are drawn headless; the frame number marks which frame was captured.
  image.pixels.assign(static_cast<size_t>(drawnWidth) * static_cast<size_t>(drawnHeight) * 3,
                      static_cast<uint8_t>(drawnFrame & 0xFF));
  return image;
}

std::optional<std::vector<uint8_t>> HeadlessPlatform::EncodePng(const RgbImage& image) {
  // A stand-in container: the real backend writes PNG. Header, then size and pixels.
  std::vector<uint8_t> bytes = {'H', 'L', 'R', 'G', 'B'};
  auto put32 = [&](uint32_t v) {
    // The highest byte goes first: a width of 540 is written as 0, 0, 2, 28.
    for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(static_cast<uint32_t>(image.width));
  put32(static_cast<uint32_t>(image.height));
  bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
  return bytes;
}

}  // namespace engine
