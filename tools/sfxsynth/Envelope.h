#pragma once

namespace sfx {

// Attack, decay, sustain, release, all inside the layer's duration: the release ends exactly at
// the end, so a layer never rings past what its description says.
class Envelope {
 public:
  Envelope(float attack, float decay, float sustain, float release, float duration);

  // Level at `t` seconds after the layer starts, in [0, 1].
  float At(float t) const;

 private:
  float attack_, decay_, sustain_, release_, duration_;
};

}  // namespace sfx
