#include "engine/sdl/canvas_player.h"

#include <algorithm>

namespace engine {

namespace {

// Where the renderer puts a fractional rectangle: each part truncated.
SDL_Rect Truncated(const SDL_FRect& r) {
  return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

// Whether an item can touch rows [top, bottom), so a band skips what lies wholly above
// or below it. A copy pixel for pixel may be a row or two taller than its box.
bool ReachesRows(const DrawItem& item, int top, int bottom) {
  if (item.shape == DrawItem::Shape::Particles) return true;
  if (item.turned()) {
    const SDL_Rect box = SoftwareCanvas::TurnedBox(item.turn());
    return box.y < bottom && box.y + box.h > top;
  }
  const SDL_Rect at = Truncated(item.box);
  return at.y - 2 < bottom && at.y + std::max(at.h, 1) + 2 > top;
}

}  // namespace

CanvasPlayer::CanvasPlayer(SDL_Renderer* renderer, SvgTextureCache& pictures, FadingDisc& disc)
    : renderer_(renderer), pictures_(&pictures), disc_(&disc) {}

CanvasPlayer::~CanvasPlayer() {
  if (band_ != nullptr) SDL_DestroyTexture(band_);
}

bool CanvasPlayer::MakeBand(int width, int rows, std::string* error) {
  if (band_ != nullptr && bandW_ == width && bandH_ == rows) return true;
  if (band_ != nullptr) SDL_DestroyTexture(band_);
  // The window's own layout, so the copy to the screen is row by row.
  band_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, rows);
  bandW_ = width;
  bandH_ = rows;
  if (band_ == nullptr) {
    *error = std::string("cannot make the frame's texture: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureBlendMode(band_, SDL_BLENDMODE_NONE);
  return true;
}

bool CanvasPlayer::Play(const DrawList& list, int width, int height, std::string* error) {
  if (width <= 0 || height <= 0) return true;
  if (!MakeBand(width, std::min(height, kBandRows), error)) return false;
  for (int top = 0; top < height; top += bandH_) {
    const int rows = std::min(bandH_, height - top);
    void* pixels = nullptr;
    int pitch = 0;
    // Locking it waits for the band before to be copied out.
    if (SDL_LockTexture(band_, nullptr, &pixels, &pitch) != 0) {
      *error = std::string("cannot paint the frame: ") + SDL_GetError();
      return false;
    }
    canvas_.Reset(pixels, pitch, width, rows, top);
    PaintInto(list, canvas_);
    SDL_UnlockTexture(band_);
    const SDL_Rect from{0, 0, width, rows}, to{0, top, width, rows};
    SDL_RenderCopy(renderer_, band_, &from, &to);
  }
  canvas_.Reset(nullptr, 0, 0, 0);
  return true;
}

void CanvasPlayer::PaintInto(const DrawList& list, SoftwareCanvas& canvas) {
  const int top = canvas.top(), bottom = canvas.top() + canvas.height();
  const SDL_Rect* clip = nullptr;
  for (const DrawItem& item : list.items()) {
    if (!ReachesRows(item, top, bottom)) continue;
    const SDL_Rect* own = list.ClipOf(item);
    // Play in a band above or below the field is all cut away.
    if (own != nullptr && (own->y >= bottom || own->y + own->h <= top)) continue;
    if (own != clip) {
      canvas.SetClip(own);
      clip = own;
    }
    switch (item.shape) {
      case DrawItem::Shape::Rect: {
        // As the renderer places a filled rectangle: truncated, at least a pixel.
        SDL_Rect at = Truncated(item.box);
        at.w = std::max(at.w, 1);
        at.h = std::max(at.h, 1);
        canvas.Fill(at, item.tint, item.blend);
        break;
      }
      case DrawItem::Shape::Picture: PaintPicture(canvas, item); break;
      case DrawItem::Shape::Particles: PaintParticles(canvas, list, item); break;
    }
  }
  if (clip != nullptr) canvas.SetClip(nullptr);
}

void CanvasPlayer::PaintPicture(SoftwareCanvas& canvas, const DrawItem& item) {
  const SDL_Surface* pixels = item.picture != nullptr ? item.picture->source
                              : item.label != nullptr ? item.label->pixels
                                                      : nullptr;
  if (pixels == nullptr) return;
  const PixelRuns* runs = item.picture != nullptr ? item.picture->runs.get() : nullptr;
  if (item.turned()) {
    canvas.CopyTurned(*pixels, item.turn(), item.tint, item.blend, item.flip, true);
  } else if (item.exact) {
    canvas.Copy(*pixels, static_cast<int>(item.box.x), static_cast<int>(item.box.y), item.tint, item.blend, item.flip,
                 runs);
  } else {
    canvas.CopyScaled(*pixels, Truncated(item.box), item.tint, item.blend, item.flip, runs);
  }
}

void CanvasPlayer::PaintParticles(SoftwareCanvas& canvas, const DrawList& list, const DrawItem& item) {
  const SvgTextureCache::Entry* e = item.picture;
  const SDL_Surface* pixels = e != nullptr ? e->source : disc_->Pixels();
  if (pixels == nullptr) return;
  const PixelRuns* runs = e != nullptr ? e->runs.get() : nullptr;
  const int top = canvas.top(), bottom = canvas.top() + canvas.height();
  const DrawParticle* p = list.particlesOf(item);
  for (uint32_t i = 0; i < item.count; ++i) {
    const float size = p[i].size;
    const SDL_Rect to = Truncated({p[i].x - size * 0.5f, p[i].y - size * 0.5f, size, size});
    if (to.y >= bottom || to.y + to.h <= top) continue;
    // The picture resized to the particle's size once, then copied: far cheaper than
    // scaling it for every particle of every frame.
    if (const SvgTextureCache::Entry* own = e != nullptr ? pictures_->Resized(*e, to.w) : nullptr;
        own != nullptr && to.w == to.h) {
      canvas.Copy(*own->source, to.x, to.y, p[i].tint, item.blend, 0, own->runs.get());
      continue;
    }
    canvas.CopyScaled(*pixels, to, p[i].tint, item.blend, 0, runs);
  }
}

}  // namespace engine
