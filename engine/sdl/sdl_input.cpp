/*
 * Turns SDL touches, mouse, keys and accelerometer readings into the game's Input. HandleEvent
 * converts positions to picture pixels, measured from the viewport's corner, and passes them to
 * fingers_, where touches, the left button and a mirrored second finger are kept apart by source
 * and SDL id. Fill then hands over what has gathered, along with the current acceleration.
 * Conversions use the sizes last given to SetGeometry, so it must be called before events that
 * follow a resize.
 */
#include "engine/sdl/sdl_input.h"

#include <algorithm>

namespace engine {

SdlInput::~SdlInput() {
  if (sensor_ != nullptr) SDL_SensorClose(sensor_);
}

void SdlInput::SetGeometry(int windowW, int windowH, int outputW, int outputH, SDL_Rect viewport) {
  // FromWindow divides by the window size, so a zero size must not get through.
  windowW_ = std::max(1, windowW);
  windowH_ = std::max(1, windowH);
  outputW_ = std::max(1, outputW);
  outputH_ = std::max(1, outputH);
  viewport_ = viewport;
}

// Keeps the first accelerometer that opens, passing over any that fail. Calling it again once one
// is open does nothing.
void SdlInput::OpenAccelerometer() {
  if (sensor_ != nullptr) return;
  if (SDL_WasInit(SDL_INIT_SENSOR) == 0) return;
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      sensor_ = SDL_SensorOpen(i);
      if (sensor_ != nullptr) return;
    }
  }
}

Vec2 SdlInput::FromWindow(float x, float y) const {
  // High-DPI windows have more pixels than points.
  float sx = static_cast<float>(outputW_) / static_cast<float>(windowW_);
  // With a 540-point window, 1080 output pixels and the viewport at x = 60, a click at x = 100
  // becomes 200 - 60 = 140.
  float sy = static_cast<float>(outputH_) / static_cast<float>(windowH_);
  return {x * sx - static_cast<float>(viewport_.x), y * sy - static_cast<float>(viewport_.y)};
}

Vec2 SdlInput::FromNormalised(float x, float y) const {
  // SDL gives finger positions as fractions from 0 to 1; without a usable fingerFrame_ they span
  // the whole output.
  SDL_Rect frame = fingerFrame_.w > 0 && fingerFrame_.h > 0 ? fingerFrame_ : SDL_Rect{0, 0, outputW_, outputH_};
  return {static_cast<float>(frame.x) + x * static_cast<float>(frame.w) - static_cast<float>(viewport_.x),
          static_cast<float>(frame.y) + y * static_cast<float>(frame.h) - static_cast<float>(viewport_.y)};
}

Vec2 SdlInput::Mirror(Vec2 p) const { return {static_cast<float>(viewport_.w) - p.x, p.y}; }

void SdlInput::Down(Source source, int64_t sdlId, Vec2 position) {
  fingers_.Down(KeyOf(source, sdlId), fingers_.FreeId(), position);
}

void SdlInput::Move(Source source, int64_t sdlId, Vec2 position) { fingers_.Move(KeyOf(source, sdlId), position); }

void SdlInput::Up(Source source, int64_t sdlId) { fingers_.Up(KeyOf(source, sdlId)); }

// Each key or button owns one bit, so the mirrored finger lands with the first hold and lifts with
// the last: holds going 0, 1, 3, 2, 0 give one press and one release.
void SdlInput::MirrorHold(int bit, bool down) {
  int before = mirrorHolds_;
  mirrorHolds_ = down ? (mirrorHolds_ | bit) : (mirrorHolds_ & ~bit);
  if (before == 0 && mirrorHolds_ != 0) Down(Source::Mirror, 0, Mirror(pointer_));
  if (before != 0 && mirrorHolds_ == 0) Up(Source::Mirror, 0);
}

bool SdlInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_FINGERDOWN:
      Down(Source::Touch, e.tfinger.fingerId, FromNormalised(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      Move(Source::Touch, e.tfinger.fingerId, FromNormalised(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      Move(Source::Touch, e.tfinger.fingerId, FromNormalised(e.tfinger.x, e.tfinger.y));
      Up(Source::Touch, e.tfinger.fingerId);
      return true;
    case SDL_MOUSEMOTION:
      // SDL also reports touches as mouse events under this id; taking them would count each touch
      // twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      // Stored even with no button held, because MirrorHold starts its finger opposite this point.
      pointer_ = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      Move(Source::Mouse, 0, pointer_);
      Move(Source::Mirror, 0, Mirror(pointer_));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      pointer_ = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.button.button == SDL_BUTTON_LEFT) {
        if (down) {
          Down(Source::Mouse, 0, pointer_);
        } else {
          Move(Source::Mouse, 0, pointer_);
          Up(Source::Mouse, 0);
        }
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        MirrorHold(2, down);
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      SDL_Keycode key = e.key.keysym.sym;
      if (key == SDLK_SPACE) {
        if (!e.key.repeat) MirrorHold(1, down);
        return true;
      }
      if (key == SDLK_AC_BACK || key == SDLK_ESCAPE) {
        if (down && !e.key.repeat) backPending_ = true;
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

void SdlInput::LiftAll() {
  fingers_.LiftAll();
  // Left set, these bits would stop the next hold from putting a finger down.
  mirrorHolds_ = 0;
}

void SdlInput::Fill(Input& input) {
  input.SetTouches(fingers_.TakeFrame());
  input.SetBackDown(backPending_);
  // One press is reported to a single Fill.
  backPending_ = false;

  Vec3 a{0.0f, 0.0f, 0.0f};
  float data[3] = {0.0f, 0.0f, 0.0f};
  // motion_ is asked only when no sensor is open; a failed sensor read leaves zero.
  if (sensor_ != nullptr && SDL_SensorGetData(sensor_, data, 3) == 0) {
    // SDL reports the push that holds the device up (+9.8 on y when upright); the game
    // wants gravity's pull in g, so flat on a table reads (0, 0, -1).
    a = {-data[0] / SDL_STANDARD_GRAVITY, -data[1] / SDL_STANDARD_GRAVITY, -data[2] / SDL_STANDARD_GRAVITY};
  } else if (sensor_ == nullptr && motion_ && !motion_(&a)) {
    a = {0.0f, 0.0f, 0.0f};
  }
  input.SetAcceleration(a);
}

}  // namespace engine
