#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // The same drivers as under ctest when the binary is run by hand.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
