// Scene files: loaded with the game's classes and run for a few frames.
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunScene(fuzz::Text(data, size), 3);
  return 0;
}
