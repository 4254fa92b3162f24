/*
 * Packs 16-bit samples into a WAV file. Encode builds the header and data in memory, using small
 * helpers that append to one byte vector, so the order of the calls is the file layout. Write then
 * stores those bytes, replacing any existing file.
 */
#include "WavWriter.h"

#include <fstream>
#include <stdexcept>

namespace sfx {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xffu));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xffu));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xffffu);
  Put16(out, v >> 16);
}

// The array size admits only four-letter literals; the terminating zero is not written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> WavWriter::Encode(const std::vector<std::int16_t>& pcm, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // Counts everything after these first 8 bytes: 100 samples make 200 data bytes, so 236 is
  // stored.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);        // fmt chunk size
  Put16(out, 1);         // PCM
  Put16(out, 1);         // mono
  Put32(out, rate);
  Put32(out, rate * 2);  // bytes per second
  Put16(out, 2);         // bytes per frame
  Put16(out, 16);        // bits per sample
  PutTag(out, "data");
  Put32(out, dataBytes);
  // The unsigned cast keeps the bit pattern: -1 becomes 0xffff, written as two 0xff bytes.
  for (std::int16_t s : pcm) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

void WavWriter::Write(const std::filesystem::path& path, const std::vector<std::int16_t>& pcm, int sampleRate) {
  const std::vector<std::uint8_t> bytes = Encode(pcm, sampleRate);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error(path.string() + ": cannot write file");
}

}  // namespace sfx
