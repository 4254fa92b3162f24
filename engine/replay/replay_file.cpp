/*
 * Parses a replay file into a header, frames with their events, and the closing digest. Read loads
 * the bytes, Parse walks the chunks and verifies their checksums, ParseFrames decodes the records
 * of a frame chunk, and KeepEvent stores each event. Damage ends the parse with error_ set, while
 * a file that merely stops early keeps its whole chunks and gets a notice.
 */
#include "engine/replay/replay_file.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "engine/memory_preferences.h"
#include "engine/regular_file.h"

namespace engine {

namespace {

// Reads little-endian fields from a chunk; `ok` turns false on running past its end.
struct Cursor {
  const uint8_t* p;
  size_t n;
  // Never exceeds n, so n - at in Have cannot wrap around.
  size_t at = 0;
  bool ok = true;
  bool Have(size_t k) {
    // Failure sticks: after one overrun each later read yields zero or empty text without moving.
    // Callers can therefore read several fields and test `ok` once.
    if (n - at < k) ok = false;
    return ok;
  }
  uint64_t Uint(int bytes) {
    if (!Have(static_cast<size_t>(bytes))) return 0;
    uint64_t v = 0;
    // Built byte by byte, so the machine's own byte order does not matter: 0x34 0x12 reads as
    // 0x1234.
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[at + static_cast<size_t>(i)]) << (8 * i);
    at += static_cast<size_t>(bytes);
    return v;
  }
  float F32() {
    uint32_t bits = static_cast<uint32_t>(Uint(4));
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  double F64() {
    uint64_t bits = Uint(8);
    double d = 0.0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  std::string Text() {
    // A two-byte length comes first, so a text holds at most 65535 bytes.
    size_t len = static_cast<size_t>(Uint(2));
    if (!Have(len)) return {};
    std::string s(reinterpret_cast<const char*>(p + at), len);
    at += len;
    return s;
  }
};

ScreenLayout ReadLayout(Cursor& c) {
  ScreenLayout l;
  // The list follows the order of the fields in the record; reordering it would swap values.
  for (int* v : {&l.screen.width, &l.screen.height, &l.safe.top, &l.safe.bottom}) *v = static_cast<int32_t>(c.Uint(4));
  return l;
}

// The caller must make sure that four bytes exist at `at`.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

// Reads the fields that follow an event's kind; what is wrong with them, or "".
std::string ReadEventFields(Cursor& c, ReplayEvent& e) {
  switch (e.kind) {
    case ReplayEvent::Kind::FingerDown:
    case ReplayEvent::Kind::FingerMove:
    case ReplayEvent::Kind::FingerUp:
      e.id = static_cast<int32_t>(c.Uint(4));
      e.x = c.F64();
      e.y = c.F64();
      break;
    case ReplayEvent::Kind::Back: break;
    case ReplayEvent::Kind::Acceleration:
      e.x = static_cast<double>(c.F32());
      e.y = static_cast<double>(c.F32());
      e.z = static_cast<double>(c.F32());
      break;
    case ReplayEvent::Kind::ButtonTap: e.text = c.Text(); break;
    case ReplayEvent::Kind::ServiceDone:
      e.id = static_cast<int32_t>(c.Uint(4));
      e.value = c.Uint(1);
      break;
    case ReplayEvent::Kind::LegacyRead:
      e.text = c.Text();
      e.x = static_cast<double>(c.F32());
      break;
    case ReplayEvent::Kind::Layout:
      e.layout = ReadLayout(c);
      // An overrun leaves zeros, which would look like an impossible layout; testing `ok` first
      // lets ParseFrames report the real cause.
      if (c.ok && !ReplayLayoutMakesSense(e.layout)) return "impossible layout";
      break;
    case ReplayEvent::Kind::Digest: e.value = c.Uint(8); break;
    case ReplayEvent::Kind::End:
      e.value = c.Uint(8);
      e.text = c.Text();
      break;
    // Records carry no length of their own, so an unknown one cannot be skipped.
    default: return "unknown record '" + std::to_string(static_cast<int>(e.kind)) + "'";
  }
  return "";
}

}  // namespace

bool ReplayFile::Fail(const std::string& what) {
  // Returning false lets callers write `return Fail(...)`. path_ must be set beforehand, as it
  // begins the message.
  error_ = path_ + ": " + what;
  return false;
}

bool ReplayFile::Read(const std::string& path) {
  path_ = path;
  std::string why;
  std::optional<std::string> bytes = RegularFile::Read(path, kReplayMaxFile, &why);
  if (!bytes) return Fail("cannot read the replay: " + why);
  return Parse(path, std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

bool ReplayFile::Parse(const std::string& path, const std::vector<uint8_t>& bytes) {
  *this = ReplayFile();
  // The reset above cleared the path along with the results of an earlier parse.
  path_ = path;
  if (bytes.size() < sizeof kReplayMagic || std::memcmp(bytes.data(), kReplayMagic, sizeof kReplayMagic) != 0) {
    return Fail("not a tolvarin replay (bad magic)");
  }
  if (bytes.size() < 12) return Fail("cut short inside its format version (byte 8)");
  uint32_t version = U32At(bytes, 8);
  if (version > kReplayFormatVersion) {
    return Fail("made by a newer tolvarin (replay format " + std::to_string(version) + ", this one reads format " +
                std::to_string(kReplayFormatVersion) + ")");
  }
  if (version == 0) return Fail("broken format version at byte 8");

  bool haveHeader = false;
  size_t at = 12;
  while (at < bytes.size()) {
    const size_t start = at;
    // The smallest chunk is 9 bytes: 4 of length, 1 of type and 4 of checksum. A shorter tail is
    // not an error; the loop stops and keeps what came before.
    if (bytes.size() - at < 9) {
      notice_ = "ends in a cut-off chunk at byte " + std::to_string(start);
      break;
    }
    uint32_t length = U32At(bytes, at);
    // Tested before the cut-off check, so that a damaged length is not mistaken for a recording
    // that stopped early.
    if (length > kReplayMaxChunk) return Fail("broken chunk at byte " + std::to_string(start) + " (impossible length)");
    // At least 9 bytes remain here, so the subtraction cannot wrap.
    if (bytes.size() - at - 9 < length) {
      notice_ = "ends in a cut-off chunk at byte " + std::to_string(start);
      break;
    }
    const uint8_t type = bytes[at + 4];
    const uint8_t* payload = bytes.data() + at + 5;
    uint32_t stored = U32At(bytes, at + 5 + length);
    // For a chunk at byte 12 with length 100, the type is at 16, the payload at 17, the checksum
    // at 117 and the next chunk at 121. The extra 1 covers the type byte.
    if (ReplayCrc32(bytes.data() + at + 4, length + 1u) != stored) {
      return Fail("broken chunk at byte " + std::to_string(start) + " (checksum mismatch)");
    }
    at += 9 + static_cast<size_t>(length);
    if (!haveHeader) {
      if (type != 'H') return Fail("broken chunk at byte " + std::to_string(start) + " (no header first)");
      try {
        // The preferences are also converted once and the result dropped, so that an exception
        // from bad ones is reported here as a broken header.
        header_ = ReplayHeader::FromJson(nlohmann::json::parse(payload, payload + length));
        (void)MemoryPreferences::FromJson(header_.preferences);
      } catch (const nlohmann::json::exception& e) {
        return Fail("broken header at byte " + std::to_string(start) + " (" + e.what() + ")");
      } catch (const std::runtime_error& e) {
        return Fail("broken header at byte " + std::to_string(start) + " (" + e.what() + ")");
      }
      haveHeader = true;
      continue;
    }
    if (type != 'F') return Fail("broken chunk at byte " + std::to_string(start) + " (unknown type)");
    if (!ParseFrames(payload, length, start)) return false;
  }
  if (!haveHeader) return Fail("cut short before the end of its header");
  // No closing record: the program was stopped before it could write one.
  if (!ended_) {
    // Until now notice_ held only the phrase about a cut-off chunk; it becomes the bracketed part
    // of the full message. A file that ends neatly between chunks has none.
    notice_ = path_ + ": the recording was cut off after frame " + std::to_string(frames_.size()) +
              (notice_.empty() ? "" : " (it " + notice_ + ")");
  }
  return true;
}

// Frames decoded before a fault stay in frames_, so callers must go by the return value.
bool ReplayFile::ParseFrames(const uint8_t* p, size_t n, size_t chunkStart) {
  Cursor c{p, n};
  auto broken = [&](const std::string& why) {
    return Fail("broken chunk at byte " + std::to_string(chunkStart) + " (" + why + ")");
  };
  uint64_t before = c.Uint(8);
  // The chunk's first frame number must equal the count read so far, which exposes a lost or
  // repeated chunk: after 600 frames the next must say 600.
  if (!c.ok || before != frames_.size()) return broken("frames out of order");
  if (ended_) return broken("frames after the end");
  while (c.ok && c.at < n) {
    uint8_t kind = static_cast<uint8_t>(c.Uint(1));
    if (kind == 'f') {
      ReplayFrame f;
      f.dt = c.F32();
      // Written as a negated range so that NaN fails too. A time cut off by the end of the chunk
      // reads as 0 and passes, but the check after the loop then refuses the chunk.
      if (!(f.dt >= 0.0f && f.dt < 3600.0f)) return broken("impossible frame time");
      frames_.push_back(std::move(f));
      continue;
    }
    ReplayEvent e;
    e.kind = static_cast<ReplayEvent::Kind>(kind);
    if (std::string wrong = ReadEventFields(c, e); !wrong.empty()) return broken(wrong);
    // Leaves before a half-read event is stored.
    if (!c.ok) break;
    if (!KeepEvent(std::move(e))) return broken("an event before the first frame");
  }
  if (!c.ok) return broken("a record runs past its end");
  return true;
}

bool ReplayFile::KeepEvent(ReplayEvent e) {
  // Legacy reads and the closing record belong to no frame, so they are accepted even before the
  // first one.
  if (e.kind == ReplayEvent::Kind::LegacyRead) {
    legacyReads_.push_back(std::move(e));
  } else if (e.kind == ReplayEvent::Kind::End) {
    ended_ = true;
    endDigest_ = e.value;
    endSummary_ = e.text;
  } else {
    if (frames_.empty()) return false;
    // The latest frame may come from an earlier chunk, so records ahead of a chunk's first 'f'
    // join the last frame of the one before.
    frames_.back().events.push_back(std::move(e));
  }
  return true;
}

}  // namespace engine
