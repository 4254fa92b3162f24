#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/camera.h"

namespace engine {

// What a replay file holds, format 2 (format 1 is read too: it has no layout records and
// no safe area in its header, which then reads as none):
//   "TOLVRPLY", u32 format version, then chunks until the end of the file.
//   chunk: u32 payload length, u8 type, payload, u32 CRC-32 of type and payload.
//   type 'H' (first chunk, once): the header as JSON.
//   type 'F': u64 number of the first frame that starts in it, then records. A record is
//   a kind byte and its fields, little-endian; 'f' opens a frame and every record after
//   it belongs to that frame until the next 'f'.
//   'V' notes a new layout for the anchored objects (screen width, height, safe top,
//   bottom in pixels); the header holds the first one.
//   The last record of a whole recording is 'E', the closing one, with the final digest.
// Chunks are written as the run goes, so a recording cut off by a kill still reads up
// to its last whole chunk; the missing closing record tells that it was cut off.
inline constexpr char kReplayMagic[8] = {'T', 'O', 'L', 'V', 'R', 'P', 'L', 'Y'};
inline constexpr uint32_t kReplayFormatVersion = 2;
inline constexpr uint32_t kReplayMaxChunk = 16u << 20;
// Read whole into memory: a ten-hour run with two busy fingers stays well below.
inline constexpr size_t kReplayMaxFile = size_t{128} << 20;

uint32_t ReplayCrc32(const uint8_t* data, size_t size, uint32_t crc = 0);

struct ScreenLayout;
// A screen a window can have, with a safe area inside it.
bool ReplayLayoutMakesSense(const ScreenLayout& layout);

struct ReplayHeader {
  std::string gameVersion;
  uint64_t seed = 1;
  std::string scene;
  std::string language;
  std::string platform;
  int screenWidth = 0;
  int screenHeight = 0;
  SafeArea safeArea;               // of that screen, in its pixels
  uint32_t digestEvery = 60;       // a state digest is written after every this many frames
  nlohmann::json preferences;      // the saved preferences when the recording began
  nlohmann::json ToJson() const;
  // Throws nlohmann::json::exception or std::runtime_error on a bad header.
  static ReplayHeader FromJson(const nlohmann::json& j);
};

struct ReplayEvent {
  enum class Kind : uint8_t {
    FingerDown = 'D',
    FingerMove = 'M',
    FingerUp = 'U',
    Back = 'K',
    Acceleration = 'A',
    ButtonTap = 'B',     // text: the button's name
    ServiceDone = 'S',   // id: the call's number, value: 1 for success
    LegacyRead = 'L',    // text: the key, x: the value read
    Layout = 'V',        // layout: the screen and safe area the anchors follow from here
    Digest = 'G',        // value: the state digest at the end of this frame
    End = 'E',           // value: the final digest, text: its summary
  };
  Kind kind = Kind::Back;
  int32_t id = 0;
  double x = 0.0, y = 0.0, z = 0.0;  // fingers: field units (origin mid-field, y up)
  uint64_t value = 0;
  std::string text;
  ScreenLayout layout;
};

struct ReplayFrame {
  float dt = 0.0f;
  std::vector<ReplayEvent> events;
};

}  // namespace engine
