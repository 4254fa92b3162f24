#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Every size limit a data file is held to, in one place. Each sits far above what the
// game's own files use (in brackets), and low enough that a damaged or hostile file
// can neither stall a frame nor fill the memory.
struct DataLimits {
  // Any JSON data file: arrays and objects inside each other. [scenes: 14]
  static constexpr int kJsonDepth = 256;
  // Any JSON data file read by the game. [largest scene: 60 KiB]
  static constexpr size_t kFileBytes = size_t{16} << 20;

  // A picture, a sound or a picture being shared. [largest: a 134 KiB sound]
  static constexpr size_t kMediaBytes = size_t{64} << 20;

  // Scenes.
  static constexpr int kObjectDepth = 64;         // children inside children [4]
  static constexpr int kObjectsPerScene = 10000;  // objects in one scene file [101]
  static constexpr int kParticlesPerSystem = 10000;  // maxParticles and burst [24]
  static constexpr float kEmissionRate = 10000.0f;   // particles per second [0]
  static constexpr int kPoolPerRecord = 1000;        // copies one pool record makes [40]
  // A scene's totals, once its pools have made their copies (a copy counts all it holds).
  static constexpr uint64_t kPoolCopiesPerScene = 10000;   // copies all its pools make [84]
  static constexpr uint64_t kObjectsAfterPooling = 50000;  // objects, copies included [240]
  static constexpr uint64_t kParticlesPerScene = 200000;   // particles all its systems can hold at once [5,888]

  // Clips.
  static constexpr int kTracksPerClip = 256;    // [2]
  static constexpr int kKeysPerTrack = 10000;   // [7]
  static constexpr int kEventsPerClip = 1000;   // [12]
};

}  // namespace engine
