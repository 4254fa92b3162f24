/*
 * Adds up what a scene will hold by walking every root's object tree, and the originals its
 * behaviours plan to copy, then compares the sums with fixed limits. The walk returns one
 * subtree's totals at a time, and Add folds them into the parent's, multiplied by the number of
 * copies. Sums and products stop at kEndless, so an endless count stays endless on its way up to
 * the roots.
 */
#include "engine/scene_totals.h"

#include <algorithm>

#include "engine/behaviour.h"
#include "engine/data_limits.h"
#include "engine/game_object.h"

namespace engine {

namespace {

// Comparing with kEndless - b avoids forming a sum that is too large; b must not exceed kEndless,
// or the subtraction wraps.
uint64_t Saturated(uint64_t a, uint64_t b) { return a >= SceneTotals::kEndless - b ? SceneTotals::kEndless : a + b; }
// Dividing the cap by k finds an overflow before multiplying, and the zero test keeps k = 0 out of
// that division.
uint64_t Times(uint64_t a, uint64_t k) {
  if (a == 0 || k == 0) return 0;
  return a > SceneTotals::kEndless / k ? SceneTotals::kEndless : a * k;
}

std::string Grouped(uint64_t n) {
  if (n >= SceneTotals::kEndless) return "endless (a pool copies an object that holds it)";
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits remains: 1234567 gets one before i = 1 and i =
    // 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

// Each subtree is costed once; one on the way down again is a pool that never ends.
struct SceneTotals::Walk {
  std::unordered_map<const GameObject*, SceneTotals> done;
  std::unordered_map<const GameObject*, bool> onTheWay;

  SceneTotals Of(const GameObject& o) {
    if (auto it = done.find(&o); it != done.end()) return it->second;
    SceneTotals t;
    // Still set from a call further up the stack, so this object's contents lead back to itself.
    if (onTheWay[&o]) {
      t.objects = t.copies = t.particles = kEndless;
      return t;
    }
    onTheWay[&o] = true;
    t.objects = 1;
    if (o.particles) t.particles = static_cast<uint64_t>(std::max(o.particles->settings.maxParticles, 0));
    std::vector<Behaviour::Copies> planned;
    for (const auto& b : o.behaviours()) b->PlannedCopies(planned);
    for (const Behaviour::Copies& c : planned) {
      if (c.original == nullptr || c.count <= 0) continue;
      const uint64_t k = static_cast<uint64_t>(c.count);
      t.copies = Saturated(t.copies, k);
      // Ten copies of an original holding 3 objects add 10 copies and 30 objects; copies planned
      // inside the original are multiplied by ten too.
      t.Add(Of(*c.original), k);
    }
    for (const GameObject* child : o.children()) t.Add(Of(*child), 1);
    onTheWay[&o] = false;
    // Two pools sharing one original walk it once, yet each adds its full totals.
    done[&o] = t;
    return t;
  }
};

void SceneTotals::Add(const SceneTotals& more, uint64_t times) {
  objects = Saturated(objects, Times(more.objects, times));
  copies = Saturated(copies, Times(more.copies, times));
  particles = Saturated(particles, Times(more.particles, times));
}

SceneTotals SceneTotals::Of(const std::vector<GameObject*>& roots) {
  Walk walk;
  SceneTotals total;
  for (const GameObject* root : roots) total.Add(walk.Of(*root), 1);
  return total;
}

std::string SceneTotals::OverLimit() const {
  struct Line {
    const char* what;
    uint64_t value;
    uint64_t limit;
  };
  const Line lines[] = {
      {"copies made by its pools", copies, DataLimits::kPoolCopiesPerScene},
      {"objects once its pools are filled", objects, DataLimits::kObjectsAfterPooling},
      {"particles all its systems can hold at once", particles, DataLimits::kParticlesPerScene},
  };
  for (const Line& l : lines) {
    if (l.value > l.limit) {
      return "the scene's " + std::string(l.what) + " come to " + Grouped(l.value) + ", over the limit of " +
             Grouped(l.limit);
    }
  }
  return "";
}

}  // namespace engine
