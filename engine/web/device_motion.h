#pragma once

#include "engine/math.h"

namespace engine {

// The phone's tilt as the page hears it (devicemotion, acceleration including gravity),
// in the engine's units and axes: gravity's pull in g, so flat on a table reads
// (0, 0, -1) and upright (0, -1, 0). The browser reports the push that holds the device
// up, in m/s^2, on the same axes as the phone's own sensor.
class DeviceMotion {
 public:
  // False while the page has heard no motion (a desktop, or permission not given).
  static bool Read(Vec3* acceleration);
};

}  // namespace engine
