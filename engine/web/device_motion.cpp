/*
 * Takes the latest motion values from the page's Module object and converts them from m/s^2 to g
 * with the sign reversed.
 */
#include "engine/web/device_motion.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, tolvarin_js_motion, (double* out), {
  var m = Module.tolvarinMotion;
  if (!m) return 0;
  HEAPF64[out >> 3] = m.x;
  HEAPF64[(out >> 3) + 1] = m.y;
  HEAPF64[(out >> 3) + 2] = m.z;
  return 1;
});
// clang-format on

namespace engine {

namespace {
constexpr double kStandardGravity = 9.80665;  // m/s^2 in one g
}  // namespace

// A reported z of 9.80665 becomes -1. When it returns false, *acceleration is left untouched.
bool DeviceMotion::Read(Vec3* acceleration) {
  double m[3] = {0.0, 0.0, 0.0};
  if (tolvarin_js_motion(m) == 0) return false;
  *acceleration = {static_cast<float>(-m[0] / kStandardGravity), static_cast<float>(-m[1] / kStandardGravity),
                   static_cast<float>(-m[2] / kStandardGravity)};
  return true;
}

}  // namespace engine
