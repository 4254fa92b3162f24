/*
 * Records paint calls as commands and replays them onto a canvas that holds some rows of the
 * frame. Each command stores its box in frame coordinates and the clip in force when it was
 * recorded, so PaintInto can run once per band without changing the list.
 */
#include "engine/sdl/paint_list.h"

namespace engine {

void PaintList::Fill(const SDL_Rect& rect, SDL_Color color, Blend blend) {
  Add({Op::Fill, nullptr, nullptr, rect, {}, color, blend, 0, false, false, {}});
}

void PaintList::Copy(const SDL_Surface& source, int x, int y, SDL_Color tint, Blend blend, int flip,
                     const PixelRuns* runs) {
  Add({Op::Copy, &source, runs, {x, y, source.w, source.h}, {}, tint, blend, flip, false, false, {}});
}

void PaintList::CopyScaled(const SDL_Surface& source, const SDL_Rect& to, SDL_Color tint, Blend blend, int flip,
                           const PixelRuns* runs) {
  Add({Op::Scaled, &source, runs, to, {}, tint, blend, flip, true, false, {}});
}

void PaintList::CopyTurned(const SDL_Surface& source, const SoftwareCanvas::Turn& turn, SDL_Color tint, Blend blend,
                           int flip, bool smooth) {
  Add({Op::Turned, &source, nullptr, SoftwareCanvas::TurnedBox(turn), turn, tint, blend, flip, smooth, false, {}});
}

void PaintList::SetClip(const SDL_Rect* clip) {
  clipped_ = clip != nullptr;
  // Without a clip the old rectangle stays in clip_, which does no harm: PaintInto reads it only
  // for commands marked clipped.
  if (clip != nullptr) clip_ = *clip;
}

void PaintList::Add(Command c) {
  c.clipped = clipped_;
  c.clip = clip_;
  commands_.push_back(c);
}

void PaintList::PaintInto(SoftwareCanvas& canvas) const {
  const int top = canvas.top(), bottom = canvas.top() + canvas.height();
  bool clipped = false;
  for (const Command& c : commands_) {
    // Both ends are half-open: on a canvas with top 64, a box at y 60 is skipped when 4 rows high
    // and painted when 5.
    if (c.box.y >= bottom || c.box.y + c.box.h <= top) continue;
    // The local `clipped` tells whether the canvas still holds a clip, so the first unclipped
    // command after a clipped one lifts it.
    if (c.clipped || clipped) {
      canvas.SetClip(c.clipped ? &c.clip : nullptr);
      clipped = c.clipped;
    }
    switch (c.op) {
      case Op::Fill: canvas.Fill(c.box, c.color, c.blend); break;
      case Op::Copy: canvas.Copy(*c.source, c.box.x, c.box.y, c.color, c.blend, c.flip, c.runs); break;
      case Op::Scaled: canvas.CopyScaled(*c.source, c.box, c.color, c.blend, c.flip, c.runs); break;
      case Op::Turned: canvas.CopyTurnedAt(*c.source, c.turn, c.box, c.color, c.blend, c.flip, c.smooth); break;
    }
  }
  canvas.SetClip(nullptr);
}

}  // namespace engine
