# Cross build for 64-bit ARM with Debian's cross compiler and the arm64 libraries through
# multiarch; qemu runs what the build runs (the sound synthesiser, the replays).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Box2D built without fused multiply-adds by scripts/setup-cross.sh, ahead of Debian's.
if(TOLVARIN_CROSS_PREFIX)
  list(PREPEND CMAKE_PREFIX_PATH "${TOLVARIN_CROSS_PREFIX}")
endif()
