#include "engine/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/clip_reach.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/sdl/software_canvas.h"
#include "engine/sdl/svg_texture_cache.h"
#include "engine/sdl/text_cache.h"

namespace engine {

namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp(v, 0.0f, 1.0f) * 255.0f)); }

void Tint(SDL_Texture* t, Color c, bool additive) {
  SDL_SetTextureColorMod(t, ToByte(c.r), ToByte(c.g), ToByte(c.b));
  SDL_SetTextureAlphaMod(t, ToByte(c.a));
  SDL_SetTextureBlendMode(t, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
}

// A quick test against the view, so off-screen things cost no rasterising.
bool Visible(const View& view, Vec2 center, float radius) {
  return view.Overlaps({center.x - radius, center.y - radius}, {center.x + radius, center.y + radius});
}

// Whether a box of the screen touches the screen at all.
bool OnScreen(const View& view, float x, float y, float w, float h) {
  return x < static_cast<float>(view.screen().width) && y < static_cast<float>(view.screen().height) && x + w > 0.0f &&
         y + h > 0.0f;
}

SoftwareCanvas::Blend BlendOf(bool additive, bool replace) {
  return additive ? SoftwareCanvas::Blend::Add : replace ? SoftwareCanvas::Blend::None : SoftwareCanvas::Blend::Alpha;
}

// Where the renderer puts a fractional rectangle: each part truncated.
SDL_Rect Truncated(const SDL_FRect& r) {
  return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SvgTextureCache& pictures, TextCache& texts)
    : renderer_(renderer), pictures_(&pictures), texts_(&texts) {}

SceneRenderer::~SceneRenderer() {
  if (softDot_ != nullptr) SDL_DestroyTexture(softDot_);
  if (softDotPixels_ != nullptr) SDL_FreeSurface(softDotPixels_);
  if (scratch_ != nullptr) SDL_DestroyTexture(scratch_);
  if (frame_ != nullptr) SDL_DestroyTexture(frame_);
}

void SceneRenderer::PaintPixels(bool on) {
  paint_ = on;
  pictures_->KeepPixels(on);
  texts_->KeepPixels(on);
}

SDL_Surface* SceneRenderer::SoftDotPixels() {
  if (softDotPixels_ != nullptr) return softDotPixels_;
  // A white disc that fades out towards its rim, for particles without a picture.
  constexpr int kSide = 64;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) return nullptr;
  for (int y = 0; y < kSide; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kSide; ++x) {
      float dx = (static_cast<float>(x) + 0.5f) / (kSide * 0.5f) - 1.0f;
      float dy = (static_cast<float>(y) + 0.5f) / (kSide * 0.5f) - 1.0f;
      float d = std::sqrt(dx * dx + dy * dy);
      float a = Clamp(1.0f - d, 0.0f, 1.0f);
      a = a * a * (3.0f - 2.0f * a);
      row[x] = (Uint32{ToByte(a)} << 24) | 0x00ffffffu;
    }
  }
  softDotPixels_ = s;
  return softDotPixels_;
}

SDL_Texture* SceneRenderer::SoftDot() {
  if (softDot_ != nullptr) return softDot_;
  if (SDL_Surface* s = SoftDotPixels()) softDot_ = SDL_CreateTextureFromSurface(renderer_, s);
  return softDot_;
}

bool SceneRenderer::BeginCanvas(const View& view) {
  const int w = view.screen().width, h = view.screen().height;
  if (w <= 0 || h <= 0) return false;
  const int band = std::min(h, kBandRows);
  if (frame_ == nullptr || frameW_ != w || frameH_ != band) {
    if (frame_ != nullptr) SDL_DestroyTexture(frame_);
    // The window's own layout, so the copy to the screen is row by row.
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, band);
    frameW_ = w;
    frameH_ = band;
    if (frame_ == nullptr) {
      if (error_.empty()) error_ = std::string("cannot make the frame's texture: ") + SDL_GetError();
      return false;
    }
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  }
  paintList_.Clear();
  return true;
}

void SceneRenderer::EndCanvas(const View& view) {
  const int w = view.screen().width, h = view.screen().height;
  for (int top = 0; top < h; top += frameH_) {
    const int rows = std::min(frameH_, h - top);
    void* pixels = nullptr;
    int pitch = 0;
    // Locking it waits for the band before to be copied out.
    if (SDL_LockTexture(frame_, nullptr, &pixels, &pitch) != 0) {
      if (error_.empty()) error_ = std::string("cannot paint the frame: ") + SDL_GetError();
      return;
    }
    canvas_.Reset(pixels, pitch, w, rows, top);
    paintList_.PaintInto(canvas_);
    SDL_UnlockTexture(frame_);
    const SDL_Rect from{0, 0, w, rows}, to{0, top, w, rows};
    SDL_RenderCopy(renderer_, frame_, &from, &to);
  }
  canvas_.Reset(nullptr, 0, 0, 0);
  paintList_.Clear();
}

void SceneRenderer::Draw(const Scene& scene, const View& view, Color background) {
  itemsDrawn_ = 0;
  skipped_ = 0;
  items_.clear();
  drawn_.clear();
  for (const GameObject* o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    float z = o->WorldPosition().z;
    if (o->sprite && o->sprite->visible) items_.push_back({o->sprite->order, z, o->orderIndex(), Kind::Sprite, o});
    if (o->particles && !o->particles->particles().empty()) {
      items_.push_back({o->particles->settings.order, z, o->orderIndex(), Kind::Particles, o});
    }
    if (o->text && !o->text->text.empty()) items_.push_back({o->text->order, z, o->orderIndex(), Kind::Text, o});
  }
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    if (a.sceneIndex != b.sceneIndex) return a.sceneIndex < b.sceneIndex;
    return a.kind < b.kind;
  });
  // What lies under an opaque picture that fills the whole view is never seen: it is
  // neither drawn nor rasterised, and neither is the background.
  size_t from = 0;
  for (size_t i = items_.size(); i-- > 0;) {
    if (items_[i].kind == Kind::Sprite && CoversView(*items_[i].object, view)) {
      from = i;
      break;
    }
  }
  coveredView_ = from > 0 || (!items_.empty() && items_[0].kind == Kind::Sprite && CoversView(*items_[0].object, view));
  skipped_ = static_cast<int>(from);
  if (paint_ && !BeginCanvas(view)) return;
  if (!coveredView_) {
    if (paint_) {
      paintList_.Fill({0, 0, view.screen().width, view.screen().height},
                   {ToByte(background.r), ToByte(background.g), ToByte(background.b), 255}, SoftwareCanvas::Blend::None);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
      SDL_RenderFillRect(renderer_, nullptr);
    }
  }
  for (size_t i = from; i < items_.size(); ++i) {
    const Item& item = items_[i];
    switch (item.kind) {
      case Kind::Sprite: DrawSprite(*item.object, view); break;
      case Kind::Particles: DrawParticles(*item.object, view); break;
      case Kind::Text: DrawText(*item.object, view); break;
    }
  }
  if (paint_) EndCanvas(view);
}

SceneRenderer::Placement SceneRenderer::Place(const GameObject& o, const View& view) const {
  const Sprite& s = *o.sprite;
  Placement p;
  Vec3 scale = o.WorldScale();
  float ppu = view.pixelsPerUnit();
  p.worldW = s.size.x * scale.x;
  p.worldH = s.size.y * scale.y;
  p.center = o.WorldPosition().xy();
  p.w = std::fabs(p.worldW) * ppu;
  p.h = std::fabs(p.worldH) * ppu;
  p.screen = view.WorldToScreen(p.center);
  // The engine turns counter-clockwise with y up; SDL turns clockwise with y down.
  p.angle = -static_cast<double>(o.WorldRotation());
  // A round picture turned is the same picture.
  if (s.round) p.angle = 0.0;
  p.turned = std::fmod(p.angle, 360.0) != 0.0;
  return p;
}

bool SceneRenderer::CoversView(const GameObject& o, const View& view) {
  const Sprite& s = *o.sprite;
  if (s.image.empty() || s.additive || s.color.a < 1.0f) return false;
  const Placement p = Place(o, view);
  if (p.turned) return false;
  const float sw = static_cast<float>(view.screen().width);
  const float sh = static_cast<float>(view.screen().height);
  if (p.screen.x - p.w * 0.5f > 0.0f || p.screen.x + p.w * 0.5f < sw || p.screen.y - p.h * 0.5f > 0.0f ||
      p.screen.y + p.h * 0.5f < sh) {
    return false;
  }
  const SvgTextureCache::Entry* e = pictures_->Get(s.image, p.w, p.h);
  return e != nullptr && e->opaque;
}

void SceneRenderer::DrawSprite(const GameObject& o, const View& view) {
  const Sprite& s = *o.sprite;
  const Placement p = Place(o, view);
  float radius = 0.5f * std::sqrt(p.worldW * p.worldW + p.worldH * p.worldH);
  if (s.color.a <= 0.0f || !Visible(view, p.center, radius)) return;
  const float w = p.w;
  const float h = p.h;
  if (w < 0.5f || h < 0.5f) return;
  // Turned, it reaches at most its half diagonal from its centre.
  const float reach = 0.5f * std::sqrt(w * w + h * h);
  if (!OnScreen(view, p.screen.x - reach, p.screen.y - reach, 2.0f * reach, 2.0f * reach)) return;
  SDL_FRect dst{p.screen.x - w * 0.5f, p.screen.y - h * 0.5f, w, h};
  const int flip = (p.worldW < 0.0f ? SDL_FLIP_HORIZONTAL : 0) | (p.worldH < 0.0f ? SDL_FLIP_VERTICAL : 0);
  if (keepDrawn_) {
    // Plain rectangles are drawn unrotated; pictures turn with the object.
    float r = s.image.empty() ? 0.0f : static_cast<float>(-p.angle) * kDegToRad;
    float ew = 0.5f * (w * std::fabs(std::cos(r)) + h * std::fabs(std::sin(r)));
    float eh = 0.5f * (w * std::fabs(std::sin(r)) + h * std::fabs(std::cos(r)));
    drawn_.push_back({Kind::Sprite, &o, {p.screen.x - ew, p.screen.y - eh, 2.0f * ew, 2.0f * eh}, s.color.a, s.image});
  }
  const SDL_Color tint{ToByte(s.color.r), ToByte(s.color.g), ToByte(s.color.b), ToByte(s.color.a)};
  if (s.image.empty()) {
    // No picture: a plain rectangle in the sprite's colour (unrotated; used for panels).
    FillRect(dst, tint, s.additive);
    ++itemsDrawn_;
    return;
  }
  // A clip that scales it: made once at the largest size the clip shows it at.
  const Vec2 peak = ClipReach::PeakScale(o);
  const float ppu = view.pixelsPerUnit();
  const SvgTextureCache::Entry* e =
      pictures_->Get(s.image, w, h, std::fabs(s.size.x) * peak.x * ppu, std::fabs(s.size.y) * peak.y * ppu);
  if (e == nullptr) {
    if (error_.empty()) error_ = pictures_->error();
    return;
  }
  ++itemsDrawn_;
  const bool plain = s.color.a >= 1.0f && !s.additive;
  if (e->uniform && !p.turned) {
    // One colour throughout: a filled rectangle is the same picture.
    const Color c{s.color.r * static_cast<float>(e->color.r) / 255.0f, s.color.g * static_cast<float>(e->color.g) / 255.0f,
                  s.color.b * static_cast<float>(e->color.b) / 255.0f, s.color.a * static_cast<float>(e->color.a) / 255.0f};
    FillRect(dst, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}, s.additive, plain && e->opaque);
    return;
  }
  // Made at this size (give or take the rasteriser's rounding): copied pixel for pixel,
  // which also lets the renderer clip it to the screen instead of scaling it. Placed
  // where the renderer puts a copy at a fractional place: truncated.
  const bool exact = std::fabs(static_cast<float>(e->width) - w) < 1.5f && std::fabs(static_cast<float>(e->height) - h) < 1.5f;
  if (paint_) {
    // An opaque picture replaces what is under it: a copy, no blending.
    const SoftwareCanvas::Blend blend = BlendOf(s.additive, plain && e->opaque);
    if (e->source == nullptr) return;
    if (p.turned) {
      paintList_.CopyTurned(*e->source, {p.screen.x, p.screen.y, p.w, p.h, p.angle}, tint, blend, flip, true);
    } else if (exact) {
      paintList_.Copy(*e->source, static_cast<int>(dst.x), static_cast<int>(dst.y), tint, blend, flip, e->runs.get());
    } else {
      paintList_.CopyScaled(*e->source, Truncated(dst), tint, blend, flip, e->runs.get());
    }
    return;
  }
  SDL_Texture* texture = e->texture;
  const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
  if (p.turned && e->source != nullptr) {
    DrawTurnedCopy(*e->source, tint, s.additive, p, flip);
    return;
  }
  if (!white && !p.turned) {
    // The renderer blends a tinted texture far slower than a plain one: bake the tint.
    if (SDL_Texture* baked = pictures_->Tinted(*e, tint)) texture = baked;
  }
  Tint(texture, texture == e->texture ? s.color : Color{1.0f, 1.0f, 1.0f, 1.0f}, s.additive);
  if (plain && e->opaque) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  if (p.turned) {
    DrawTurned(*e, s.color, dst, p.angle, flip);
    return;
  }
  const auto f = static_cast<SDL_RendererFlip>(flip);
  if (exact) {
    SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), e->width, e->height};
    SDL_RenderCopyEx(renderer_, texture, nullptr, &at, 0.0, nullptr, f);
  } else {
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, 0.0, nullptr, f);
  }
}

void SceneRenderer::FillRect(const SDL_FRect& r, SDL_Color c, bool additive, bool replace) {
  if (paint_) {
    // As the renderer places a filled rectangle: truncated, at least a pixel.
    SDL_Rect at = Truncated(r);
    at.w = std::max(at.w, 1);
    at.h = std::max(at.h, 1);
    paintList_.Fill(at, c, BlendOf(additive, replace));
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, additive ? SDL_BLENDMODE_ADD : replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(renderer_, &r);
}

void SceneRenderer::DrawTurnedCopy(const SDL_Surface& src, SDL_Color tint, bool additive, const Placement& p, int flip) {
  // A turned, tinted copy made here (nearest pixel, as the renderer's own turning does),
  // then copied pixel for pixel: much cheaper than the renderer turning it per draw.
  const SoftwareCanvas::Turn turn{p.screen.x, p.screen.y, p.w, p.h, p.angle};
  const SDL_Rect box = SoftwareCanvas::TurnedBox(turn);
  if (box.w <= 0 || box.h <= 0 || box.w > 4096 || box.h > 4096) return;
  if (scratch_ == nullptr || scratchW_ < box.w || scratchH_ < box.h) {
    if (scratch_ != nullptr) SDL_DestroyTexture(scratch_);
    scratchW_ = std::max(box.w, scratchW_);
    scratchH_ = std::max(box.h, scratchH_);
    scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, scratchW_, scratchH_);
    if (scratch_ == nullptr) return;
  }
  const SDL_Rect area{0, 0, box.w, box.h};
  void* out = nullptr;
  int pitch = 0;
  // Locking a texture still waiting to be drawn first draws what is queued.
  if (SDL_LockTexture(scratch_, &area, &out, &pitch) != 0) return;
  for (int y = 0; y < box.h; ++y) std::memset(static_cast<Uint8*>(out) + y * pitch, 0, static_cast<size_t>(box.w) * 4u);
  SoftwareCanvas scratch(out, pitch, box.w, box.h);
  scratch.CopyTurnedAt(src, turn, area, tint, SoftwareCanvas::Blend::None, flip);
  SDL_UnlockTexture(scratch_);
  SDL_SetTextureColorMod(scratch_, 255, 255, 255);
  SDL_SetTextureAlphaMod(scratch_, 255);
  SDL_SetTextureBlendMode(scratch_, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  SDL_RenderCopy(renderer_, scratch_, &area, &box);
}

void SceneRenderer::DrawTurned(const SvgTextureCache::Entry& e, Color tint, const SDL_FRect& dst, double angle,
                               int flip) {
  // Two textured triangles: the renderer maps them straight onto the screen, with no
  // turned copy of the picture made for each draw.
  const float rad = static_cast<float>(angle) * kDegToRad;
  const float c = std::cos(rad), s = std::sin(rad);
  const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
  const float hw = dst.w * 0.5f, hh = dst.h * 0.5f;
  const float u0 = (flip & SDL_FLIP_HORIZONTAL) != 0 ? 1.0f : 0.0f, u1 = 1.0f - u0;
  const float v0 = (flip & SDL_FLIP_VERTICAL) != 0 ? 1.0f : 0.0f, v1 = 1.0f - v0;
  // The tint goes with the corners; the texture's own tint stays neutral.
  const SDL_Color col{ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(tint.a)};
  SDL_SetTextureColorMod(e.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(e.texture, 255);
  auto corner = [&](float dx, float dy, float u, float v) {
    return SDL_Vertex{{cx + dx * c - dy * s, cy + dx * s + dy * c}, col, {u, v}};
  };
  const SDL_Vertex quad[4] = {corner(-hw, -hh, u0, v0), corner(hw, -hh, u1, v0), corner(hw, hh, u1, v1),
                              corner(-hw, hh, u0, v1)};
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, e.texture, quad, 4, kIndices, 6);
}

void SceneRenderer::DrawText(const GameObject& o, const View& view) {
  const Text& t = *o.text;
  if (t.color.a <= 0.0f) return;
  Vec3 scale = o.WorldScale();
  float ppu = view.pixelsPerUnit();
  float linePx = t.size * std::fabs(scale.y) * ppu;
  const TextCache::Entry* e = texts_->Get(t.text, linePx, t.bold, t.align);
  if (e == nullptr) return;
  // The texture was made at a size step; draw it at the exact size asked for.
  float k = linePx / e->lineHeight;
  float sx = std::fabs(scale.x) / std::max(1e-6f, std::fabs(scale.y));
  float w = static_cast<float>(e->width) * k * sx;
  float h = static_cast<float>(e->height) * k;
  Vec2 p = view.WorldToScreen(o.WorldPosition().xy());
  // Left-aligned text starts at its object, right-aligned ends there; lines centre on it.
  float left = t.align == TextAlign::Left ? p.x : t.align == TextAlign::Right ? p.x - w : p.x - w * 0.5f;
  SDL_FRect dst{left, p.y - h * 0.5f, w, h};
  if (dst.x > static_cast<float>(view.screen().width) || dst.x + w < 0.0f ||
      dst.y > static_cast<float>(view.screen().height) || dst.y + h < 0.0f) {
    return;
  }
  SDL_FPoint pivot{p.x - left, h * 0.5f};
  if (keepDrawn_) drawn_.push_back({Kind::Text, &o, dst, t.color.a, ""});
  const double angle = -static_cast<double>(o.WorldRotation());
  ++itemsDrawn_;
  if (paint_) {
    if (e->pixels == nullptr) return;
    const SDL_Color tint{ToByte(t.color.r), ToByte(t.color.g), ToByte(t.color.b), ToByte(t.color.a)};
    if (std::fmod(angle, 360.0) == 0.0) {
      paintList_.CopyScaled(*e->pixels, Truncated(dst), tint, SoftwareCanvas::Blend::Alpha, 0);
      return;
    }
    // Turned about its anchor, not its middle: the middle moves with the turn.
    const float rad = static_cast<float>(angle) * kDegToRad;
    const float mx = dst.x + w * 0.5f - p.x, my = 0.0f;
    const float cx = p.x + mx * std::cos(rad) - my * std::sin(rad), cy = p.y + mx * std::sin(rad) + my * std::cos(rad);
    paintList_.CopyTurned(*e->pixels, {cx, cy, w, h, angle}, tint, SoftwareCanvas::Blend::Alpha, 0, true);
    return;
  }
  SDL_Texture* texture = texts_->Texture(*e);
  if (texture == nullptr) return;
  Tint(texture, t.color, false);
  SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, &pivot, SDL_FLIP_NONE);
}

void SceneRenderer::DrawParticles(const GameObject& o, const View& view) {
  const ParticleSystem& ps = *o.particles;
  const ParticleSystem::Settings& st = ps.settings;
  float ppu = view.pixelsPerUnit();
  const SvgTextureCache::Entry* e = nullptr;
  if (!st.image.empty()) {
    // One picture for the whole system, at its largest particle size.
    float largest = std::max(st.sizeStart, st.sizeEnd) * ppu;
    e = pictures_->Get(st.image, largest, largest);
    if (e == nullptr) {
      if (error_.empty()) error_ = pictures_->error();
      return;
    }
  }
  // Painted or shrunk and tinted from pixels where there are pixels: cheaper than the
  // renderer scaling a tinted texture.
  const SDL_Surface* pixels = e != nullptr ? e->source : (paint_ ? SoftDotPixels() : nullptr);
  SDL_Texture* texture = nullptr;
  if (pixels == nullptr) {
    texture = e != nullptr ? e->texture : SoftDot();
    if (texture == nullptr) return;
    SDL_SetTextureBlendMode(texture, st.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  }
  const SoftwareCanvas::Blend blend = BlendOf(st.additive, false);
  SDL_FRect all{0.0f, 0.0f, 0.0f, 0.0f};
  float mostOpaque = 0.0f;
  for (const ParticleSystem::Particle& p : ps.particles()) {
    float size = ps.SizeOf(p) * ppu;
    Color c = ps.ColorOf(p);
    if (size < 0.5f || c.a <= 0.0f) continue;
    Vec2 at = view.WorldToScreen(p.position);
    if (keepDrawn_) {
      const SDL_FRect box{at.x - size * 0.5f, at.y - size * 0.5f, size, size};
      if (all.w <= 0.0f) {
        all = box;
      } else {
        SDL_FRect both;
        SDL_UnionFRect(&all, &box, &both);
        all = both;
      }
      mostOpaque = std::max(mostOpaque, c.a);
    }
    if (!OnScreen(view, at.x - size * 0.5f, at.y - size * 0.5f, size, size)) continue;
    const SDL_Color tint{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    if (pixels != nullptr) {
      if (paint_) {
        const SDL_Rect to = Truncated({at.x - size * 0.5f, at.y - size * 0.5f, size, size});
        // The picture resized to the particle's size once, then copied: far cheaper than
        // scaling it for every particle of every frame.
        if (const SvgTextureCache::Entry* own = e != nullptr ? pictures_->Resized(*e, to.w) : nullptr;
            own != nullptr && to.w == to.h) {
          paintList_.Copy(*own->source, to.x, to.y, tint, blend, 0, own->runs.get());
          continue;
        }
        paintList_.CopyScaled(*pixels, to, tint, blend, 0, e != nullptr ? e->runs.get() : nullptr);
      } else {
        DrawTurnedCopy(*pixels, tint, st.additive, Placement{size, size, size, size, p.position, at, 0.0, false}, 0);
      }
      continue;
    }
    SDL_FRect dst{at.x - size * 0.5f, at.y - size * 0.5f, size, size};
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
  }
  if (keepDrawn_ && all.w > 0.0f) drawn_.push_back({Kind::Particles, &o, all, mostOpaque, st.image});
  ++itemsDrawn_;
}

}  // namespace engine
