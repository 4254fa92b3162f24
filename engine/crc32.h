#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// The CRC-32 of zlib, PNG and the replay file (polynomial 0xEDB88320). Pass the
// previous result as `crc` to go on over more bytes.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace engine
