#pragma once

#include <string>

namespace engine {

// Bindable references to asset files; the loader checks that the file exists.
struct PictureRef {
  std::string path;  // e.g. "pictures/promo_1.svg"
};

struct SoundRef {
  std::string path;  // e.g. "sounds/laser.wav"
};

}  // namespace engine
