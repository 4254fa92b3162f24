/*
 * Packs a recording into a binary file: magic, format version, an 'H' chunk of header JSON, then
 * 'F' chunks of frames. BeginFrame and Add append bytes to chunk_ in memory; EndFrame passes it to
 * WriteChunk after 30 frames, and Close writes the remainder. Open must come first, since it also
 * starts the first chunk. The first failure stays in error_, and a failed chunk write closes the
 * file, so later chunks are not written.
 */
#include "engine/replay/replay_writer.h"

#include <cerrno>
#include <cstring>

namespace engine {

namespace {
void PutU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  // Low byte first on every machine: 0x1234 becomes 34 12.
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& out, float v) {
  uint32_t bits = 0;
  // Copies the bits, so the value can be read back exactly, with no rounding.
  std::memcpy(&bits, &v, sizeof bits);
  PutU32(out, bits);
}
void PutF64(std::vector<uint8_t>& out, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  PutU64(out, bits);
}
void PutText(std::vector<uint8_t>& out, const std::string& s) {
  // The length field has 16 bits, so text is cut at 65535 bytes.
  size_t n = s.size() < 0xFFFF ? s.size() : 0xFFFF;
  PutU16(out, static_cast<uint16_t>(n));
  out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}
}  // namespace

ReplayWriter::~ReplayWriter() {
  // Closes without writing chunk_; only Close saves a part-filled chunk.
  if (file_ != nullptr) std::fclose(file_);
}

void ReplayWriter::Fail(const std::string& what) {
  // Reads errno, so it must run right after the call that failed.
  if (error_.empty()) error_ = path_ + ": " + what + ": " + std::strerror(errno);
}

bool ReplayWriter::Open(const std::string& path, const ReplayHeader& header) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    Fail("cannot write the recording");
    return false;
  }
  std::vector<uint8_t> start(kReplayMagic, kReplayMagic + sizeof kReplayMagic);
  PutU32(start, kReplayFormatVersion);
  if (std::fwrite(start.data(), 1, start.size(), file_) != start.size()) {
    Fail("cannot write the recording");
    return false;
  }
  std::string json = header.ToJson().dump();
  if (!WriteChunk('H', std::vector<uint8_t>(json.begin(), json.end()))) return false;
  StartChunk();
  return true;
}

void ReplayWriter::StartChunk() {
  chunk_.clear();
  // Each chunk opens with the number of frames before it: 0, then 30, then 60.
  PutU64(chunk_, frames_);
  framesInChunk_ = 0;
}

void ReplayWriter::BeginFrame(float dt) {
  PutU8(chunk_, 'f');
  PutF32(chunk_, dt);
  ++frames_;
  ++framesInChunk_;
}

void ReplayWriter::Add(const ReplayEvent& e) {
  // The kind's numeric value is the tag on disk, so renumbering the enum changes the format. A
  // finger event takes 1 + 4 + 8 + 8 = 21 bytes.
  PutU8(chunk_, static_cast<uint8_t>(e.kind));
  switch (e.kind) {
    case ReplayEvent::Kind::FingerDown:
    case ReplayEvent::Kind::FingerMove:
    case ReplayEvent::Kind::FingerUp:
      PutU32(chunk_, static_cast<uint32_t>(e.id));
      PutF64(chunk_, e.x);
      PutF64(chunk_, e.y);
      break;
    case ReplayEvent::Kind::Back: break;
    case ReplayEvent::Kind::Acceleration:
      PutF32(chunk_, static_cast<float>(e.x));
      PutF32(chunk_, static_cast<float>(e.y));
      PutF32(chunk_, static_cast<float>(e.z));
      break;
    case ReplayEvent::Kind::ButtonTap: PutText(chunk_, e.text); break;
    case ReplayEvent::Kind::ServiceDone:
      PutU32(chunk_, static_cast<uint32_t>(e.id));
      PutU8(chunk_, e.value != 0 ? 1 : 0);
      break;
    case ReplayEvent::Kind::LegacyRead:
      PutText(chunk_, e.text);
      PutF32(chunk_, static_cast<float>(e.x));
      break;
    case ReplayEvent::Kind::Layout:
      for (int v : {e.layout.screen.width, e.layout.screen.height, e.layout.safe.top, e.layout.safe.bottom}) {
        PutU32(chunk_, static_cast<uint32_t>(v));
      }
      break;
    case ReplayEvent::Kind::Digest: PutU64(chunk_, e.value); break;
    case ReplayEvent::Kind::End:
      PutU64(chunk_, e.value);
      PutText(chunk_, e.text);
      break;
  }
}

void ReplayWriter::EndFrame() {
  if (file_ == nullptr || framesInChunk_ < kFramesPerChunk) return;
  WriteChunk('F', chunk_);
  StartChunk();
}

bool ReplayWriter::WriteChunk(uint8_t type, const std::vector<uint8_t>& payload) {
  if (file_ == nullptr) return false;
  std::vector<uint8_t> out;
  // Nine extra bytes: four of length, one of type, four of checksum.
  out.reserve(payload.size() + 9);
  PutU32(out, static_cast<uint32_t>(payload.size()));
  PutU8(out, type);
  out.insert(out.end(), payload.begin(), payload.end());
  // Covers type and payload but not the length: an 8-byte payload gives 9 checked bytes.
  PutU32(out, ReplayCrc32(out.data() + 4, out.size() - 4));
  // Straight to the system: a kill after this leaves the chunk whole on disk.
  if (std::fwrite(out.data(), 1, out.size(), file_) != out.size() || std::fflush(file_) != 0) {
    Fail("cannot write the recording");
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

bool ReplayWriter::Close() {
  if (file_ == nullptr) return error_.empty();
  // Eight bytes are just the frame count from StartChunk, so such a chunk holds nothing to save.
  if (chunk_.size() > 8) WriteChunk('F', chunk_);
  // WriteChunk may have failed and closed the file already.
  if (file_ != nullptr) {
    if (std::fclose(file_) != 0) Fail("cannot write the recording");
    file_ = nullptr;
  }
  return error_.empty();
}

}  // namespace engine
