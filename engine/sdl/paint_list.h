#pragma once

#include <vector>

#include <SDL.h>

#include "engine/sdl/pixel_runs.h"
#include "engine/sdl/software_canvas.h"

namespace engine {

// One frame's painting, written down and then played into each band of the frame in turn,
// so the frame is painted a few rows at a time through one small texture instead of one
// as large as the screen. The pictures painted must outlive the list (a frame's).
class PaintList {
 public:
  using Blend = SoftwareCanvas::Blend;

  void Clear() {
    commands_.clear();
    clipped_ = false;
  }
  size_t size() const { return commands_.size(); }

  // As SoftwareCanvas's, recorded.
  void Fill(const SDL_Rect& rect, SDL_Color color, Blend blend);
  void Copy(const SDL_Surface& source, int x, int y, SDL_Color tint, Blend blend, int flip,
            const PixelRuns* runs = nullptr);
  void CopyScaled(const SDL_Surface& source, const SDL_Rect& to, SDL_Color tint, Blend blend, int flip,
                  const PixelRuns* runs = nullptr);
  void CopyTurned(const SDL_Surface& source, const SoftwareCanvas::Turn& turn, SDL_Color tint, Blend blend, int flip,
                  bool smooth = false);

  // What follows paints only inside `clip`; nullptr: the whole canvas again.
  void SetClip(const SDL_Rect* clip);

  // Paints, in order, what reaches the canvas's rows.
  void PaintInto(SoftwareCanvas& canvas) const;

 private:
  enum class Op { Fill, Copy, Scaled, Turned };
  struct Command {
    Op op;
    const SDL_Surface* source;
    const PixelRuns* runs;
    SDL_Rect box;  // where it lands on the frame
    SoftwareCanvas::Turn turn;
    SDL_Color color;
    Blend blend;
    int flip;
    bool smooth;
    bool clipped;
    SDL_Rect clip;
  };
  void Add(Command c);
  std::vector<Command> commands_;
  bool clipped_ = false;
  SDL_Rect clip_{0, 0, 0, 0};
};

}  // namespace engine
