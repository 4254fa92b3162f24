/*
 * Turns the parsed JSON of one clip into a Clip, checking it on the way and reporting a fault
 * through Fail with the JSON path where it lies. Read takes the length first, because each event
 * is checked against it, then fills in the tracks and the events. For a track, ReadProperty
 * settles what is animated and how many values a key may hold, and ReadKeys needs that width to
 * check the keys. The methods share no state beyond what they pass each other.
 */
#include "engine/clip_reader.h"

#include <algorithm>
#include <limits>

#include "engine/data_limits.h"
#include "engine/json_reader.h"

namespace engine {

namespace {

// Marks a part of a key that gives no value. It must be tested with std::isnan, as PeakLocal in
// clip_reach.cpp does, because NaN compares unequal even to itself.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// What a track may animate, and how many numbers a key of it holds.
struct PropertyName {
  const char* name;
  ClipProperty property;
  // The most values a key may hold after its time; a key may hold fewer.
  size_t width;
};
constexpr PropertyName kProperties[] = {{"position", ClipProperty::Position, 3},
                                        {"scale", ClipProperty::Scale, 3},
                                        {"rotation", ClipProperty::Rotation, 1},
                                        {"color", ClipProperty::Color, 4},
                                        {"active", ClipProperty::Active, 1}};

}  // namespace

std::shared_ptr<Clip> ClipReader::Read(const json& j, const std::string& name, const std::string& path) const {
  KeyedObject(j, path, {"length", "loop", "autoplay", "tracks", "events"}, "expected a clip object");
  auto clip = std::make_shared<Clip>();
  clip->name = name;
  if (!j.contains("length")) Fail(path, "a clip needs a \"length\"");
  clip->length = Number(j["length"], path + "/length");
  // Zero passes, and then an event fits only at time 0.
  if (clip->length < 0.0f) Fail(path + "/length", "a length cannot be negative");
  if (j.contains("loop")) clip->loop = Bool(j["loop"], path + "/loop");
  if (j.contains("autoplay")) clip->autoplay = Bool(j["autoplay"], path + "/autoplay");
  if (j.contains("tracks")) {
    const json& tracks = j["tracks"];
    // The size is checked before a single track is read. Anything that is not an array skips this
    // test, so that ForEachObject can report the wrong type instead.
    if (tracks.is_array() && tracks.size() > static_cast<size_t>(DataLimits::kTracksPerClip)) {
      Fail(path + "/tracks", "a clip has at most " + std::to_string(DataLimits::kTracksPerClip) + " tracks");
    }
    ForEachObject(tracks, path + "/tracks", {"expected a list of tracks", "expected a track object"},
                  {"path", "property", "keys"},
                  [&](const json& t, const std::string& p) { clip->tracks.push_back(ReadTrack(t, p)); });
  }
  if (j.contains("events")) {
    const json& events = j["events"];
    if (events.is_array() && events.size() > static_cast<size_t>(DataLimits::kEventsPerClip)) {
      Fail(path + "/events", "a clip has at most " + std::to_string(DataLimits::kEventsPerClip) + " events");
    }
    ForEachObject(events, path + "/events", {"expected a list of events", "expected an event object"},
                  {"time", "op", "arg"},
                  [&](const json& e, const std::string& p) { clip->events.push_back(ReadEvent(e, clip->length, p)); });
    // Events may stand in the file in any order. The stable sort keeps file order among equal
    // times: 0.5, 0.2, 0.5 becomes 0.2, then the two at 0.5 as written.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  return clip;
}

ClipTrack ClipReader::ReadTrack(const json& t, const std::string& path) const {
  ClipTrack track;
  // An empty path names the object that owns the clip, as Names in clip_reach.cpp matches it.
  if (t.contains("path")) track.path = String(t["path"], path + "/path");
  size_t width = ReadProperty(t, path, track.property);
  track.keys = ReadKeys(t, width, path);
  return track;
}

size_t ClipReader::ReadProperty(const json& t, const std::string& path, ClipProperty& property) const {
  if (!t.contains("property") || !t["property"].is_string()) Fail(path + "/property", "expected a property name");
  std::string name = t["property"].get<std::string>();
  for (const PropertyName& known : kProperties) {
    if (name != known.name) continue;
    property = known.property;
    return known.width;
  }
  // Fail must not return here, since there is no width to give back.
  Fail(path + "/property", "unknown property '" + name + "'");
}

std::vector<ClipKey> ClipReader::ReadKeys(const json& t, size_t width, const std::string& path) const {
  const std::string keysPath = path + "/keys";
  // An empty list is refused too, so a track that has been read holds at least one key.
  if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) Fail(keysPath, "expected a list of keys");
  const json& keys = t["keys"];
  if (keys.size() > static_cast<size_t>(DataLimits::kKeysPerTrack)) {
    Fail(keysPath, "a track has at most " + std::to_string(DataLimits::kKeysPerTrack) + " keys");
  }
  std::vector<ClipKey> out;
  float last = -1.0f;
  for (size_t k = 0; k < keys.size(); ++k) {
    std::string kp = keysPath + "/" + std::to_string(k);
    const json& key = keys[k];
    // One entry is the time, hence width + 1. A position key (width 3) has two to four entries,
    // from [time, x] to [time, x, y, z].
    if (!key.is_array() || key.size() < 2 || key.size() > width + 1) {
      Fail(kp, "expected [time, value" + std::string(width > 1 ? "s..." : "") + "] with at most " +
                   std::to_string(width) + " values");
    }
    ClipKey ck;
    ck.time = Number(key[0], kp + "/0");
    // Equal times pass: 0, 0.5, 0.5 is accepted, while 0, 0.5, 0.4 fails at keys/2/0.
    if (ck.time < last) Fail(kp + "/0", "keys must be in time order");
    last = ck.time;
    // Values left off the end stay NaN, just as null does. The color key [0, null, null, null,
    // 0.5] sets only value[3].
    ck.value = {kNaN, kNaN, kNaN, kNaN};
    // null leaves that part of the property as the object has it (e.g. fade only alpha).
    for (size_t v = 1; v < key.size(); ++v) {
      if (!key[v].is_null()) ck.value[v - 1] = Number(key[v], kp + "/" + std::to_string(v));
    }
    out.push_back(ck);
  }
  return out;
}

ClipEvent ClipReader::ReadEvent(const json& e, float length, const std::string& path) const {
  ClipEvent ev;
  if (!e.contains("time")) Fail(path, "an event needs a \"time\"");
  ev.time = Number(e["time"], path + "/time");
  // Both ends count as within the clip, so an event may fall exactly at 0 or at the length.
  if (ev.time < 0.0f || ev.time > length) Fail(path + "/time", "an event lies within the clip");
  if (!e.contains("op") || !e["op"].is_string()) Fail(path + "/op", "expected an operation name");
  ev.op = e["op"].get<std::string>();
  if (e.contains("arg")) {
    // A number written as 2.0 is not an integer to the JSON library and is refused; an integer
    // outside the range of int ends in the same error.
    auto arg = e["arg"].is_number_integer()
                   ? JsonReader::ToInteger(e["arg"], std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
                   : std::nullopt;
    if (!arg) Fail(path + "/arg", "expected " + kIntRange);
    ev.arg = static_cast<int>(*arg);
  }
  return ev;
}

}  // namespace engine
