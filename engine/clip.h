#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class ClipProperty { Position, Scale, Rotation, Color, Active };

struct ClipKey {
  float time = 0.0f;
  std::array<float, 4> value{};
};

// One animated property of the clip's object or of a descendant named by `path`
// ("" = the object itself, "a/b" = child a, then its child b).
struct ClipTrack {
  std::string path;
  ClipProperty property = ClipProperty::Position;
  std::vector<ClipKey> keys;  // sorted by time; linear between keys, Active steps
};

// An operation called on the clip's object when playback passes `time`.
struct ClipEvent {
  float time = 0.0f;
  std::string op;
  std::optional<int> arg;
};

struct Clip {
  std::string name;
  float length = 0.0f;
  bool loop = false;
  // Starts from its beginning whenever its object becomes active (shown), like a
  // default animation state: panels and effects play their clip each time they appear.
  bool autoplay = false;
  std::vector<ClipTrack> tracks;
  std::vector<ClipEvent> events;  // sorted by time
};

}  // namespace engine
