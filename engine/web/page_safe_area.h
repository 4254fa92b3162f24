#pragma once

#include "engine/camera.h"

namespace engine {

// The page's safe area (CSS env(safe-area-inset-top) and -bottom: the status bar, a notch,
// the gesture bar a phone draws over a page that covers its whole screen), in the
// canvas's pixels for a canvas of `width` x `height`. None where the browser reports none.
SafeArea PageSafeArea(int width, int height);

}  // namespace engine
