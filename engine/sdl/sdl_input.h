#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <SDL.h>

#include "engine/finger_tracker.h"
#include "engine/input.h"

namespace engine {

// Turns SDL events into the engine's touches, back key and acceleration.
// Touch fingers are tracked by id. On a desktop the left mouse button is a finger at the
// pointer, and Space or the right button adds a second finger at the pointer's mirror
// image across the centre line, so both turrets can fire. Mouse events that SDL made up
// from touches are ignored, so one tap never counts twice.
class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Where the game's picture sits: window size in points, drawable size in pixels and the
  // game's viewport inside the drawable (touch positions are relative to it).
  void SetGeometry(int windowW, int windowH, int outputW, int outputH, SDL_Rect viewport);
  // The renderer's viewport as last set for drawing, in drawable pixels. SDL's renderer
  // gives finger positions as 0..1 across that rectangle (clamped to its edges), not
  // across the window; an empty one stands for the whole drawable.
  void SetFingerFrame(SDL_Rect drawnViewport) { fingerFrame_ = drawnViewport; }
  // Opens the first accelerometer, if the device has one.
  void OpenAccelerometer();
  bool hasAccelerometer() const { return sensor_ != nullptr; }
  // Where the acceleration comes from when SDL has no sensor (a browser page): true with
  // the value in g, false for none (it then reads (0, 0, 0)).
  using MotionSource = std::function<bool(Vec3*)>;
  void SetMotionSource(MotionSource source) { motion_ = std::move(source); }

  // Returns true when the event was input.
  bool HandleEvent(const SDL_Event& e);
  // Lifts every finger (the game went to the background; the ups may never come).
  void LiftAll();
  // This frame's touches, back key and acceleration; ends the frame's input.
  void Fill(Input& input);

 private:
  enum class Source { Touch, Mouse, Mirror };
  static FingerTracker::Key KeyOf(Source source, int64_t sdlId) { return {static_cast<int>(source), sdlId}; }
  void Down(Source source, int64_t sdlId, Vec2 position);
  void Move(Source source, int64_t sdlId, Vec2 position);
  void Up(Source source, int64_t sdlId);
  Vec2 FromWindow(float x, float y) const;      // window points to viewport pixels
  Vec2 FromNormalised(float x, float y) const;  // 0..1 over the finger frame to viewport pixels
  Vec2 Mirror(Vec2 p) const;
  void MirrorHold(int bit, bool down);

  FingerTracker fingers_;
  Vec2 pointer_{};
  int mirrorHolds_ = 0;  // bit 1: Space, bit 2: right button
  bool backPending_ = false;
  int windowW_ = 540, windowH_ = 960, outputW_ = 540, outputH_ = 960;
  SDL_Rect viewport_{0, 0, 540, 960};
  SDL_Rect fingerFrame_{0, 0, 0, 0};
  SDL_Sensor* sensor_ = nullptr;
  MotionSource motion_;
};

}  // namespace engine
