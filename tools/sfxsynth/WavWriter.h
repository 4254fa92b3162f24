#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace sfx {

// Canonical 44-byte-header PCM WAV, 16-bit mono, little-endian whatever the host.
class WavWriter {
 public:
  static std::vector<std::uint8_t> Encode(const std::vector<std::int16_t>& pcm, int sampleRate);

  // Throws std::runtime_error naming `path` if the file cannot be written.
  static void Write(const std::filesystem::path& path, const std::vector<std::int16_t>& pcm, int sampleRate);
};

}  // namespace sfx
