/*
 * Plays an object's clips by moving a time forward for each, writing the sampled track values to
 * the object and its descendants, and then calling the events passed. Play and Stop only edit
 * playing_; the object itself changes in Advance. Entries in playing_ are plain pointers to clips
 * that clips_ keeps alive, and a clip has at most one entry.
 */
#include "engine/clip_player.h"

#include <algorithm>
#include <cmath>

#include "engine/behaviour.h"
#include "engine/class_registry.h"
#include "engine/game_object.h"
#include "engine/state_math.h"

namespace engine {

void ClipPlayer::Add(std::shared_ptr<const Clip> clip) { clips_.push_back(std::move(clip)); }

const Clip* ClipPlayer::Get(const std::string& name) const {
  for (const auto& c : clips_) {
    if (c->name == name) return c.get();
  }
  return nullptr;
}

bool ClipPlayer::Play(const std::string& name) {
  const Clip* clip = Get(name);
  if (clip == nullptr) return false;
  for (auto& p : playing_) {
    if (p.clip == clip) {
      // Restarting reuses the entry, and setting `fresh` again lets events at time 0 fire once
      // more.
      p.time = 0.0f;
      p.fresh = true;
      return true;
    }
  }
  playing_.push_back({clip, 0.0f, true});
  return true;
}

void ClipPlayer::Stop(const std::string& name) {
  std::erase_if(playing_, [&](const Playing& p) { return p.clip->name == name; });
}

void ClipPlayer::StopAll() { playing_.clear(); }

void ClipPlayer::PlayAutoplay() {
  for (const auto& c : clips_) {
    if (c->autoplay) Play(c->name);
  }
}

bool ClipPlayer::IsPlaying(const std::string& name) const {
  return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.clip->name == name; });
}

namespace {

// Linear between keys; before the first key the first value, after the last the last.
std::array<float, 4> Sample(const ClipTrack& track, float time) {
  const auto& keys = track.keys;
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The two returns above leave only times strictly between the first and last keys, so a key
  // before `i` always exists. This relies on the keys being sorted.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (time < keys[i].time) {
      const ClipKey& a = keys[i - 1];
      const ClipKey& b = keys[i];
      // Active holds the earlier key's value until the next key's time is reached.
      if (track.property == ClipProperty::Active) return a.value;
      float span = b.time - a.time;
      // With keys at 1.0 and 3.0, a time of 1.5 gives t = 0.25.
      float t = span > 0.0f ? (time - a.time) / span : 1.0f;
      std::array<float, 4> v{};
      // NaN in either key carries through the blend, so Assign skips that component for the whole
      // span.
      for (int k = 0; k < 4; ++k) v[static_cast<size_t>(k)] = Lerp(a.value[static_cast<size_t>(k)], b.value[static_cast<size_t>(k)], t);
      return v;
    }
  }
  return keys.back().value;
}

// A component left out of a key (NaN) keeps the object's own value.
void Assign(float& target, float v) {
  if (!std::isnan(v)) target = v;
}

}  // namespace

void ClipPlayer::Apply(GameObject& owner, const Clip& clip, float time) {
  for (const ClipTrack& track : clip.tracks) {
    GameObject* target = owner.FindDescendant(track.path);
    // A track whose object is not found is skipped, and the others still apply.
    if (target == nullptr) continue;
    std::array<float, 4> v = Sample(track, time);
    Transform& tr = target->transform();
    switch (track.property) {
      case ClipProperty::Position:
        Assign(tr.position.x, v[0]);
        Assign(tr.position.y, v[1]);
        Assign(tr.position.z, v[2]);
        break;
      case ClipProperty::Scale:
        Assign(tr.scale.x, v[0]);
        Assign(tr.scale.y, v[1]);
        Assign(tr.scale.z, v[2]);
        break;
      case ClipProperty::Rotation:
        Assign(tr.rotation, v[0]);
        break;
      case ClipProperty::Color: {
        // An object with both a sprite and a text has only its sprite coloured.
        Color* c = target->sprite ? &target->sprite->color : (target->text ? &target->text->color : nullptr);
        if (c != nullptr) {
          Assign(c->r, v[0]);
          Assign(c->g, v[1]);
          Assign(c->b, v[2]);
          Assign(c->a, v[3]);
        }
        break;
      }
      case ClipProperty::Active:
        target->SetActive(v[0] >= 0.5f);
        break;
    }
  }
}

void ClipPlayer::Advance(GameObject& owner, float dt) {
  // Events may play or stop clips of this very player, so work on a snapshot.
  std::vector<const Clip*> snapshot;
  snapshot.reserve(playing_.size());
  for (const auto& p : playing_) snapshot.push_back(p.clip);

  for (const Clip* clip : snapshot) {
    // Looked up anew for each clip, since an event of an earlier one may have stopped it or
    // changed playing_ and made old iterators invalid.
    auto it = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.clip == clip; });
    if (it == playing_.end()) continue;
    float from = it->time;
    bool fresh = it->fresh;
    float to = from + dt;
    bool ended = false;
    bool wrapped = false;
    if (to >= clip->length) {
      // A looping clip of zero length ends like a plain one, which keeps Fmod below from dividing
      // by zero.
      if (clip->loop && clip->length > 0.0f) {
        wrapped = true;
      } else {
        to = clip->length;
        ended = true;
      }
    }
    it->fresh = false;

    // Events in (from, to]; on the first advance also those at exactly `from` (time 0).
    std::vector<ClipEvent> due;
    auto collect = [&](float lo, float hi, bool includeLo) {
      for (const ClipEvent& e : clip->events) {
        if ((includeLo ? e.time >= lo : e.time > lo) && e.time <= hi) due.push_back(e);
      }
    };
    float applyTime = to;
    // With length 2, a time of 1.8 and a step of 0.5, this collects events in (1.8, 2], then those
    // in [0, 0.3], and continues from 0.3.
    if (wrapped) {
      collect(from, clip->length, fresh);
      float rest = Fmod(to - clip->length, clip->length);
      collect(0.0f, rest, true);
      applyTime = rest;
      it->time = rest;
    } else {
      collect(from, to, fresh);
      it->time = to;
    }
    Apply(owner, *clip, applyTime);
    if (ended) {
      // Searched again because any change to playing_ during Apply would invalidate `it`. The
      // entry goes before the events run, so an event that plays this same clip starts it afresh
      // and is not undone.
      auto again = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.clip == clip; });
      if (again != playing_.end()) playing_.erase(again);
    }
    // Runs last, from copies, when the tracks are applied and the time is stored, so the
    // operations called see the object's new state and may change playing_.
    for (const ClipEvent& e : due) {
      Behaviour* b = owner.FindOperation(e.op);
      if (b == nullptr) {
        // Handled here when no behaviour offers the operation; without an argument it activates
        // the object.
        if (e.op == kSetActiveOperation) owner.SetActive(e.arg.value_or(1) != 0);
        continue;  // checked at load; a copy keeps the same behaviours
      }
      // A missing argument is passed as 0.
      b->classInfo().FindOperation(e.op)->call(*b, e.arg.value_or(0));
    }
  }
}

}  // namespace engine
