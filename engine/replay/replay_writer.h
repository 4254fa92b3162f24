#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/replay/replay_data.h"

namespace engine {

// Writes a replay file as the run goes: the header first, then a chunk of frames every
// few frames, each handed to the system at once so a killed program loses only the
// chunk it was filling.
class ReplayWriter {
 public:
  static constexpr int kFramesPerChunk = 30;

  ReplayWriter() = default;
  ~ReplayWriter();
  ReplayWriter(const ReplayWriter&) = delete;
  ReplayWriter& operator=(const ReplayWriter&) = delete;

  // False with error() when the file cannot be made or written.
  bool Open(const std::string& path, const ReplayHeader& header);
  void BeginFrame(float dt);
  void Add(const ReplayEvent& event);
  // At the end of a frame: writes the chunk once it holds enough frames.
  void EndFrame();
  // Writes what is left and closes the file.
  bool Close();
  const std::string& error() const { return error_; }
  uint64_t frames() const { return frames_; }

 private:
  void StartChunk();
  bool WriteChunk(uint8_t type, const std::vector<uint8_t>& payload);
  void Fail(const std::string& what);

  FILE* file_ = nullptr;
  std::string path_;
  std::vector<uint8_t> chunk_;
  int framesInChunk_ = 0;
  uint64_t frames_ = 0;
  std::string error_;
};

}  // namespace engine
