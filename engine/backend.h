#pragma once

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/preferences.h"
#include "engine/services.h"

namespace engine {

class Scene;

// What a platform layer provides to the engine: frames, input, drawing and services.
class Backend {
 public:
  virtual ~Backend() = default;
  // Polls events into `input` and returns this frame's time in seconds.
  virtual float BeginFrame(Input& input) = 0;
  // Fills what does not change from frame to frame (language, platform), so scenes
  // opened before the first frame already see them.
  virtual void DescribeDevice(Input& input) = 0;
  virtual ScreenSize screen() const = 0;
  // The edges of the screen the platform keeps for itself; nothing there by default.
  virtual SafeArea safeArea() const { return {}; }
  // Draws the scene into the back buffer; the picture is readable until Present.
  virtual void Draw(const Scene& scene, const View& view) = 0;
  virtual void Present() = 0;
  // A scene built ahead, not yet shown: the backend may make what drawing it will take
  // (labels, pictures) now, between frames, rather than in the frame it first shows. A
  // little at a time: called once a frame until it answers that it is done.
  virtual bool PrepareToDraw(const Scene& scene) {
    (void)scene;
    return true;
  }
  // The window was closed or the platform asked the game to stop.
  virtual bool closeRequested() const { return false; }

  virtual Audio& audio() = 0;
  virtual Platform& platform() = 0;
  virtual Preferences& preferences() = 0;
  virtual GameServices& gameServices() = 0;
  virtual LegacyStore& legacyStore() = 0;
  virtual ShareSheet& shareSheet() = 0;
};

}  // namespace engine
