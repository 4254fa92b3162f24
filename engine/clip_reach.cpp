#include "engine/clip_reach.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/clip_player.h"
#include "engine/game_object.h"

namespace engine {

namespace {

// Whether `path` (from `owner`, "a/b") names `target`, a descendant of `owner`.
bool Names(const GameObject& owner, const std::string& path, const GameObject& target) {
  const GameObject* at = &target;
  std::string rest = path;
  while (!rest.empty()) {
    const size_t cut = rest.rfind('/');
    const std::string last = cut == std::string::npos ? rest : rest.substr(cut + 1);
    if (at == &owner || at->name() != last) return false;
    at = at->parent();
    if (at == nullptr) return false;
    rest = cut == std::string::npos ? std::string() : rest.substr(0, cut);
  }
  return at == &owner;
}

// The largest local scale `member` takes: its own now, or any a clip gives it; `scaled`
// is set when a clip has keys for it.
Vec2 PeakLocal(const GameObject& member, bool& scaled) {
  const Vec3 now = member.transform().scale;
  Vec2 peak{std::fabs(now.x), std::fabs(now.y)};
  for (const GameObject* owner = &member; owner != nullptr; owner = owner->parent()) {
    if (!owner->clips) continue;
    for (const auto& clip : owner->clips->clips()) {
      for (const ClipTrack& track : clip->tracks) {
        if (track.property != ClipProperty::Scale || !Names(*owner, track.path, member)) continue;
        scaled = scaled || !track.keys.empty();
        for (const ClipKey& key : track.keys) {
          // A part left out of a key keeps the scale the object has.
          if (!std::isnan(key.value[0])) peak.x = std::max(peak.x, std::fabs(key.value[0]));
          if (!std::isnan(key.value[1])) peak.y = std::max(peak.y, std::fabs(key.value[1]));
        }
      }
    }
  }
  return peak;
}

}  // namespace

Vec2 ClipReach::PeakScale(const GameObject& o, bool* scaled) {
  Vec2 peak{1.0f, 1.0f};
  bool any = false;
  for (const GameObject* m = &o; m != nullptr; m = m->parent()) {
    const Vec2 local = PeakLocal(*m, any);
    peak.x *= local.x;
    peak.y *= local.y;
  }
  if (scaled != nullptr) *scaled = any;
  const Vec3 now = o.WorldScale();
  return {std::max(peak.x, std::fabs(now.x)), std::max(peak.y, std::fabs(now.y))};
}

}  // namespace engine
