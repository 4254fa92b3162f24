// Replay files: read, and when they read, played on the headless game for a while. The
// mutator keeps every chunk's length and checksum right, so most inputs get past the
// checksums into the records and the player, where a broken file would hide a fault.
#include <cstring>
#include <vector>

#include "engine/replay/replay_data.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_player.h"
#include "main/run_digest.h"
#include "main/shared_state.h"
#include "tests/fuzz/fuzz_support.h"

// libFuzzer's own mutator; absent (and never called) when the corpus is only replayed.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

constexpr size_t kFramesPlayed = 400;

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct Chunk {
  uint8_t type;
  std::vector<uint8_t> payload;
};

// The file's chunks as far as their lengths go; what follows is kept as a tail.
std::vector<Chunk> Split(const uint8_t* data, size_t size, std::vector<uint8_t>& tail) {
  std::vector<Chunk> chunks;
  size_t at = 12;
  while (at + 9 <= size) {
    const uint32_t n = U32(data + at);
    if (n > size - at - 9) break;
    chunks.push_back({data[at + 4], std::vector<uint8_t>(data + at + 5, data + at + 5 + n)});
    at += 9 + n;
  }
  if (at < size) tail.assign(data + at, data + size);
  return chunks;
}

std::vector<uint8_t> Join(const uint8_t* start, const std::vector<Chunk>& chunks, const std::vector<uint8_t>& tail) {
  std::vector<uint8_t> out(start, start + 12);
  for (const Chunk& c : chunks) {
    PutU32(out, static_cast<uint32_t>(c.payload.size()));
    const size_t typeAt = out.size();
    out.push_back(c.type);
    out.insert(out.end(), c.payload.begin(), c.payload.end());
    PutU32(out, engine::ReplayCrc32(out.data() + typeAt, c.payload.size() + 1));
  }
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  if (size < 12 || std::memcmp(data, engine::kReplayMagic, sizeof engine::kReplayMagic) != 0 || seed % 16 == 0) {
    return LLVMFuzzerMutate(data, size, maxSize);  // now and then the raw bytes, lengths and all
  }
  std::vector<uint8_t> tail;
  std::vector<Chunk> chunks = Split(data, size, tail);
  if (chunks.empty()) return LLVMFuzzerMutate(data, size, maxSize);
  // One chunk's payload, mutated within the room the whole input leaves it.
  Chunk& c = chunks[seed % chunks.size()];
  const size_t room = maxSize > size ? maxSize - size : 0;
  const size_t n = c.payload.size();
  c.payload.resize(n + room + 1);
  c.payload.resize(LLVMFuzzerMutate(c.payload.data(), n, n + room));
  std::vector<uint8_t> out = Join(data, chunks, tail);
  if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ReplayFile file;
  if (!file.Parse("fuzz.trp", std::vector<uint8_t>(data, data + size))) {
    if (file.error().empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const engine::ReplayHeader& h = file.header();
  // The player meets whatever screen and scene the header claims, within reason.
  if (h.screenWidth < 1 || h.screenHeight < 1 || h.screenWidth > 4096 || h.screenHeight > 4096) return 0;
  game::ResetSharedState();
  engine::ReplayPlayer player(file, game::RunDigest::Describe);
  engine::HeadlessGame game(game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), h.seed);
  game.backend.SetScreen({h.screenWidth, h.screenHeight});
  game.backend.SetLanguage(h.language);
  game.backend.SetPlatform(h.platform);
  player.Attach(*game.engine);
  if (!game.engine->LoadSceneNow(h.scene)) return 0;
  for (size_t f = 0; f < kFramesPlayed && !player.done(); ++f) {
    if (!game.engine->Frame()) break;
  }
  player.Finish(*game.engine);
  game.engine->SetFrameTap(nullptr);
  return 0;
}
