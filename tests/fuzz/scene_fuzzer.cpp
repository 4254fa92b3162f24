// Scene files: loaded with the game's classes and run for a few frames. A scene the
// loader accepts stays within its totals, so it never grows the process past a ceiling
// far above the largest one they allow.
#include "tests/fuzz/fuzz_support.h"

namespace {
constexpr size_t kCeilingMb = 768;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunScene(fuzz::Text(data, size), 3, kCeilingMb);
  return 0;
}
