#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/replay/replay_data.h"

namespace engine {

// A replay file read whole. A file that is not a replay, or whose header or a whole
// chunk is damaged, or that is no regular file or larger than kReplayMaxFile, is refused
// with one message naming the file and what is wrong. A file without its closing record
// (a recording killed mid-run) reads up to its last whole chunk, and notice() says where
// it was cut off, for after the replay.
class ReplayFile {
 public:
  // The programs' exit status after replaying a recording that was cut off.
  static constexpr int kCutOffStatus = 3;

  bool Read(const std::string& path);
  // Parses bytes as if read from `path` (for tests and the reader itself).
  bool Parse(const std::string& path, const std::vector<uint8_t>& bytes);

  const std::string& error() const { return error_; }
  // "" for a whole recording; else "PATH: the recording was cut off after frame N".
  const std::string& notice() const { return notice_; }
  const ReplayHeader& header() const { return header_; }
  const std::vector<ReplayFrame>& frames() const { return frames_; }
  // Values the earlier version's store gave, in the order the game asked for them.
  const std::vector<ReplayEvent>& legacyReads() const { return legacyReads_; }
  // The recording was closed properly: the final digest is known.
  bool ended() const { return ended_; }
  uint64_t endDigest() const { return endDigest_; }
  const std::string& endSummary() const { return endSummary_; }

 private:
  bool Fail(const std::string& what);
  bool ParseFrames(const uint8_t* p, size_t n, size_t chunkStart);
  // Files a frame chunk's event where it belongs; false for an event before any frame.
  bool KeepEvent(ReplayEvent e);

  std::string path_;
  std::string error_;
  std::string notice_;
  ReplayHeader header_;
  std::vector<ReplayFrame> frames_;
  std::vector<ReplayEvent> legacyReads_;
  bool ended_ = false;
  uint64_t endDigest_ = 0;
  std::string endSummary_;
};

}  // namespace engine
