#include "engine/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/sdl/svg_texture_cache.h"
#include "engine/sdl/text_cache.h"

namespace engine {

namespace {

using Kind = SceneRenderer::DrawnItem::Kind;

struct Item {
  int order;
  float z;
  size_t sceneIndex;
  Kind kind;
  const GameObject* object;
};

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

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SvgTextureCache& pictures, TextCache& texts)
    : renderer_(renderer), pictures_(&pictures), texts_(&texts) {}

SceneRenderer::~SceneRenderer() {
  if (softDot_ != nullptr) SDL_DestroyTexture(softDot_);
}

SDL_Texture* SceneRenderer::SoftDot() {
  if (softDot_ != nullptr) return softDot_;
  // A white disc that fades out towards its rim, for particles without a picture.
  constexpr int kSide = 64;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
  if (s == nullptr) return nullptr;
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      float dx = (static_cast<float>(x) + 0.5f) / (kSide * 0.5f) - 1.0f;
      float dy = (static_cast<float>(y) + 0.5f) / (kSide * 0.5f) - 1.0f;
      float d = std::sqrt(dx * dx + dy * dy);
      float a = Clamp(1.0f - d, 0.0f, 1.0f);
      a = a * a * (3.0f - 2.0f * a);
      Uint8* p = px + y * s->pitch + x * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = ToByte(a);
    }
  }
  softDot_ = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  return softDot_;
}

void SceneRenderer::Draw(const Scene& scene, const View& view) {
  itemsDrawn_ = 0;
  drawn_.clear();
  std::vector<Item> items;
  for (const GameObject* o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    float z = o->WorldPosition().z;
    if (o->sprite && o->sprite->visible) items.push_back({o->sprite->order, z, o->orderIndex(), Kind::Sprite, o});
    if (o->particles && !o->particles->particles().empty()) {
      items.push_back({o->particles->settings.order, z, o->orderIndex(), Kind::Particles, o});
    }
    if (o->text && !o->text->text.empty()) items.push_back({o->text->order, z, o->orderIndex(), Kind::Text, o});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    if (a.sceneIndex != b.sceneIndex) return a.sceneIndex < b.sceneIndex;
    return a.kind < b.kind;
  });
  for (const Item& item : items) {
    switch (item.kind) {
      case Kind::Sprite: DrawSprite(*item.object, view); break;
      case Kind::Particles: DrawParticles(*item.object, view); break;
      case Kind::Text: DrawText(*item.object, view); break;
    }
  }
}

void SceneRenderer::DrawSprite(const GameObject& o, const View& view) {
  const Sprite& s = *o.sprite;
  Vec3 scale = o.WorldScale();
  float ppu = view.pixelsPerUnit();
  float worldW = s.size.x * scale.x;
  float worldH = s.size.y * scale.y;
  Vec2 center = o.WorldPosition().xy();
  float radius = 0.5f * std::sqrt(worldW * worldW + worldH * worldH);
  if (s.color.a <= 0.0f || !Visible(view, center, radius)) return;
  float w = std::fabs(worldW) * ppu;
  float h = std::fabs(worldH) * ppu;
  if (w < 0.5f || h < 0.5f) return;
  Vec2 p = view.WorldToScreen(center);
  SDL_FRect dst{p.x - w * 0.5f, p.y - h * 0.5f, w, h};
  // The engine turns counter-clockwise with y up; SDL turns clockwise with y down.
  double angle = -static_cast<double>(o.WorldRotation());
  int flip = (worldW < 0.0f ? SDL_FLIP_HORIZONTAL : 0) | (worldH < 0.0f ? SDL_FLIP_VERTICAL : 0);
  if (keepDrawn_) {
    // Plain rectangles are drawn unrotated; pictures turn with the object.
    float r = s.image.empty() ? 0.0f : o.WorldRotation() * kDegToRad;
    float ew = 0.5f * (w * std::fabs(std::cos(r)) + h * std::fabs(std::sin(r)));
    float eh = 0.5f * (w * std::fabs(std::sin(r)) + h * std::fabs(std::cos(r)));
    drawn_.push_back({Kind::Sprite, &o, {p.x - ew, p.y - eh, 2.0f * ew, 2.0f * eh}, s.color.a, s.image});
  }
  if (s.image.empty()) {
    // No picture: a plain rectangle in the sprite's colour (unrotated; used for panels).
    SDL_SetRenderDrawBlendMode(renderer_, s.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ToByte(s.color.r), ToByte(s.color.g), ToByte(s.color.b), ToByte(s.color.a));
    SDL_RenderFillRectF(renderer_, &dst);
    ++itemsDrawn_;
    return;
  }
  const SvgTextureCache::Entry* e = pictures_->Get(s.image, w, h);
  if (e == nullptr) {
    if (error_.empty()) error_ = pictures_->error();
    return;
  }
  Tint(e->texture, s.color, s.additive);
  SDL_RenderCopyExF(renderer_, e->texture, nullptr, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  ++itemsDrawn_;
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
  Tint(e->texture, t.color, false);
  SDL_RenderCopyExF(renderer_, e->texture, nullptr, &dst, -static_cast<double>(o.WorldRotation()), &pivot,
                    SDL_FLIP_NONE);
  ++itemsDrawn_;
}

void SceneRenderer::DrawParticles(const GameObject& o, const View& view) {
  const ParticleSystem& ps = *o.particles;
  const ParticleSystem::Settings& st = ps.settings;
  float ppu = view.pixelsPerUnit();
  SDL_Texture* texture = nullptr;
  if (!st.image.empty()) {
    // One texture for the whole system, at its largest particle size.
    float largest = std::max(st.sizeStart, st.sizeEnd) * ppu;
    const SvgTextureCache::Entry* e = pictures_->Get(st.image, largest, largest);
    if (e == nullptr) {
      if (error_.empty()) error_ = pictures_->error();
      return;
    }
    texture = e->texture;
  } else {
    texture = SoftDot();
  }
  if (texture == nullptr) return;
  SDL_SetTextureBlendMode(texture, st.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  SDL_FRect all{0.0f, 0.0f, 0.0f, 0.0f};
  float mostOpaque = 0.0f;
  for (const ParticleSystem::Particle& p : ps.particles()) {
    float size = ps.SizeOf(p) * ppu;
    Color c = ps.ColorOf(p);
    if (size < 0.5f || c.a <= 0.0f) continue;
    Vec2 at = view.WorldToScreen(p.position);
    SDL_FRect dst{at.x - size * 0.5f, at.y - size * 0.5f, size, size};
    if (keepDrawn_) {
      if (all.w <= 0.0f) {
        all = dst;
      } else {
        SDL_FRect both;
        SDL_UnionFRect(&all, &dst, &both);
        all = both;
      }
      mostOpaque = std::max(mostOpaque, c.a);
    }
    SDL_SetTextureColorMod(texture, ToByte(c.r), ToByte(c.g), ToByte(c.b));
    SDL_SetTextureAlphaMod(texture, ToByte(c.a));
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
  }
  if (keepDrawn_ && all.w > 0.0f) drawn_.push_back({Kind::Particles, &o, all, mostOpaque, st.image});
  ++itemsDrawn_;
}

}  // namespace engine
