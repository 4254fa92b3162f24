#include "engine/sdl/geometry_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr float kDegToRadF = 3.14159265358979f / 180.0f;

SDL_BlendMode ModeOf(DrawItem::Blend blend) {
  switch (blend) {
    case DrawItem::Blend::None: return SDL_BLENDMODE_NONE;
    case DrawItem::Blend::Add: return SDL_BLENDMODE_ADD;
    case DrawItem::Blend::Alpha: break;
  }
  return SDL_BLENDMODE_BLEND;
}

// Where the canvas puts a fractional rectangle: each part truncated. Both players land
// an unturned copy on the same whole pixels, so a copy at its own size is sampled at
// its pixels' centres and comes out unblurred.
SDL_FRect Truncated(const SDL_FRect& r) {
  return {std::trunc(r.x), std::trunc(r.y), std::trunc(r.w), std::trunc(r.h)};
}

}  // namespace

GeometryPlayer::GeometryPlayer(SDL_Renderer* renderer, SvgTextureCache& pictures, TextCache& texts,
                               FadingDisc& disc)
    : renderer_(renderer), pictures_(&pictures), texts_(&texts), disc_(&disc) {}

bool GeometryPlayer::Play(const DrawList& list, int width, int height, std::string* /*error*/) {
  screen_ = {0, 0, width, height};
  ChooseFiltering(list);
  clip_ = nullptr;
  for (const DrawItem& item : list.items()) {
    if (const SDL_Rect* own = list.ClipOf(item); own != clip_) {
      // What is batched was drawn within the clip before.
      Flush();
      clip_ = own;
    }
    // Blended at no alpha it changes nothing.
    if (item.tint.a == 0 && item.blend != DrawItem::Blend::None) continue;
    if (item.shape == DrawItem::Shape::Picture && Outside(item)) continue;
    switch (item.shape) {
      case DrawItem::Shape::Rect: FillRect(item); break;
      case DrawItem::Shape::Picture: DrawPicture(item); break;
      case DrawItem::Shape::Particles: DrawParticles(list, item); break;
    }
  }
  Flush();
  queue_.Send(renderer_);
  return true;
}

void GeometryPlayer::ChooseFiltering(const DrawList& list) {
  // A picture drawn pixel for pixel is sampled at its texels' centres, where smooth
  // sampling gives each texel's own colour: the nearest texel gives the same pixels, and a
  // software GL pays for smooth sampling pixel by pixel.
  frameTextures_.clear();
  auto note = [&](SDL_Texture* texture, bool whole) {
    if (texture == nullptr) return;
    for (auto& [t, onlyWhole] : frameTextures_) {
      if (t == texture) {
        onlyWhole = onlyWhole && whole;
        return;
      }
    }
    frameTextures_.emplace_back(texture, whole);
  };
  for (const DrawItem& item : list.items()) {
    if (item.shape == DrawItem::Shape::Rect) continue;
    const bool whole = item.shape == DrawItem::Shape::Picture && item.exact && !item.turned();
    if (item.picture != nullptr && !item.picture->tiles.empty()) {
      for (const PictureTile& t : item.picture->tiles) note(t.texture, whole);
    } else {
      note(TextureOf(item), whole);
    }
  }
  SDL_Texture* changed = nullptr;
  for (const auto& [texture, whole] : frameTextures_) {
    const SDL_ScaleMode want = whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode now = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(texture, &now) == 0 && now == want) continue;
    SDL_SetTextureScaleMode(texture, want);
    changed = texture;
  }
  // SDL's GL renderers bind a texture to set its filtering without noting it, so the next
  // draw from the texture they think bound would sample this one; binding and unbinding
  // it through SDL makes them bind afresh.
  if (changed != nullptr && SDL_GL_BindTexture(changed, nullptr, nullptr) == 0) SDL_GL_UnbindTexture(changed);
}

bool GeometryPlayer::Outside(const DrawItem& item) const {
  if (screen_.w <= 0 || screen_.h <= 0) return false;
  SDL_FRect b = item.box;
  if (item.turned()) {
    // Whatever the turn, within the circle about its centre.
    const float r = 0.5f * std::sqrt(b.w * b.w + b.h * b.h);
    b = {b.x + 0.5f * b.w - r, b.y + 0.5f * b.h - r, 2.0f * r, 2.0f * r};
  } else if (item.exact && item.picture != nullptr) {
    b.w = std::max(b.w, static_cast<float>(item.picture->width));
    b.h = std::max(b.h, static_cast<float>(item.picture->height));
  }
  return OutsideScreen(b);
}

bool GeometryPlayer::OutsideScreen(const SDL_FRect& b) const {
  // Two pixels of slack: smooth sampling and the canvas's rounding reach one.
  constexpr float kSlack = 2.0f;
  return b.x + b.w < -kSlack || b.y + b.h < -kSlack || b.x > static_cast<float>(screen_.w) + kSlack ||
         b.y > static_cast<float>(screen_.h) + kSlack;
}

void GeometryPlayer::FillRect(const DrawItem& item) {
  // As the canvas fills: truncated, at least a pixel.
  SDL_FRect at = Truncated(item.box);
  at.w = std::max(at.w, 1.0f);
  at.h = std::max(at.h, 1.0f);
  // Over everything drawn before it: that goes first.
  Flush();
  queue_.Send(renderer_);
  if (clip_ != nullptr) SDL_RenderSetClipRect(renderer_, clip_);
  SDL_SetRenderDrawBlendMode(renderer_, ModeOf(item.blend));
  SDL_SetRenderDrawColor(renderer_, item.tint.r, item.tint.g, item.tint.b, item.tint.a);
  SDL_RenderFillRectF(renderer_, &at);
  if (clip_ != nullptr) SDL_RenderSetClipRect(renderer_, nullptr);
}

SDL_Texture* GeometryPlayer::TextureOf(const DrawItem& item) {
  if (item.picture != nullptr) return pictures_->Texture(*item.picture);
  if (item.label != nullptr) return texts_->Texture(*item.label);
  return disc_->Texture(renderer_);
}

void GeometryPlayer::DrawPicture(const DrawItem& item) {
  if (item.picture != nullptr && !item.picture->tiles.empty()) {
    const SvgTextureCache::Entry& e = *item.picture;
    if (item.turned()) {
      DrawTiles(item, {-item.box.w * 0.5f, -item.box.h * 0.5f, item.box.w, item.box.h});
      return;
    }
    SDL_FRect to = Truncated(item.box);
    if (item.exact) to = {to.x, to.y, static_cast<float>(e.width), static_cast<float>(e.height)};
    DrawTiles(item, to);
    return;
  }
  SDL_Texture* texture = TextureOf(item);
  if (texture == nullptr) return;
  Use(texture, ModeOf(item.blend));
  if (item.turned()) {
    AddTurnedQuad(item);
    return;
  }
  SDL_FRect to = Truncated(item.box);
  if (item.exact) {
    int w = 0, h = 0;
    if (item.picture != nullptr) {
      w = item.picture->width;
      h = item.picture->height;
    } else {
      SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    }
    to.w = static_cast<float>(w);
    to.h = static_cast<float>(h);
  }
  if (const std::vector<SDL_Rect>* blocks = item.picture != nullptr ? BlocksOf(*item.picture, to) : nullptr) {
    AddBlocks(item, *blocks, to);
  } else {
    AddQuad(to, item.tint, item.flip, UvOf(item));
  }
}

const std::vector<SDL_Rect>* GeometryPlayer::BlocksOf(const SvgTextureCache::Entry& e, const SDL_FRect& to) {
  if (!e.runs || e.width <= 0 || e.height <= 0) return nullptr;
  Blocks& b = blocks_[e.runs.get()];
  if (b.runs.expired()) {
    // New, or another picture's pixels now at this address.
    b.runs = e.runs;
    b.cover.emplace(*e.runs, e.width, e.height);
    if (blocks_.size() > 512) std::erase_if(blocks_, [](const auto& kv) { return kv.second.runs.expired(); });
  }
  const double drawn = static_cast<double>(to.w) * static_cast<double>(to.h);
  return b.cover->Cheapest(drawn / (static_cast<double>(e.width) * static_cast<double>(e.height)));
}

void GeometryPlayer::AddBlocks(const DrawItem& item, const std::vector<SDL_Rect>& blocks, const SDL_FRect& to) {
  const SDL_Rect held = item.picture->Held();
  for (const SDL_Rect& r : blocks) AddPart(item, to, r, held, item.tint);
}

void GeometryPlayer::AddPart(const DrawItem& item, const SDL_FRect& to, const SDL_Rect& r, const SDL_Rect& held,
                             SDL_Color color) {
  const auto tw = static_cast<float>(item.picture->width), th = static_cast<float>(item.picture->height);
  const float sx = to.w / tw, sy = to.h / th;
  const bool fx = (item.flip & SDL_FLIP_HORIZONTAL) != 0, fy = (item.flip & SDL_FLIP_VERTICAL) != 0;
  const auto x = static_cast<float>(r.x), y = static_cast<float>(r.y);
  const auto w = static_cast<float>(r.w), h = static_cast<float>(r.h);
  const auto hx = static_cast<float>(held.x), hy = static_cast<float>(held.y);
  const auto hw = static_cast<float>(held.w), hh = static_cast<float>(held.h);
  // A flipped picture's part lands mirrored.
  const float px = fx ? tw - (x + w) : x, py = fy ? th - (y + h) : y;
  const SDL_FRect at{to.x + px * sx, to.y + py * sy, w * sx, h * sy};
  // Turned, `to` lies about the origin until the turn moves it.
  if (!item.turned() && screen_.w > 0 && OutsideScreen(at)) return;
  AddQuad(at, color, item.flip,
          {(x - hx) / hw, (y - hy) / hh, (x + w - hx) / hw, (y + h - hy) / hh});
}

void GeometryPlayer::DrawTiles(const DrawItem& item, const SDL_FRect& to) {
  const SvgTextureCache::Entry& e = *item.picture;
  // Turned, the whole is drawn (as an untiled picture is); upright, only what holds colour.
  const std::vector<SDL_Rect>* blocks = item.turned() ? nullptr : BlocksOf(e, to);
  const SDL_Rect whole{0, 0, e.width, e.height};
  const float sy = to.h / static_cast<float>(e.height);
  for (const PictureTile& t : e.tiles) {
    if (t.texture == nullptr) continue;
    if (!item.turned() && screen_.w > 0) {
      // A band wholly off the screen is not sent (a flipped picture's bands land mirrored).
      const bool fy = (item.flip & SDL_FLIP_VERTICAL) != 0;
      const float y = fy ? static_cast<float>(e.height - t.area.y - t.area.h) : static_cast<float>(t.area.y);
      if (OutsideScreen({to.x, to.y + y * sy, to.w, static_cast<float>(t.area.h) * sy})) continue;
    }
    Use(t.texture, ModeOf(item.blend));
    const size_t from = vertices_.size();
    auto part = [&](const SDL_Rect& r) {
      SDL_Rect in{};
      if (SDL_IntersectRect(&r, &t.area, &in) == SDL_TRUE) AddPart(item, to, in, t.held, item.tint);
    };
    if (blocks != nullptr) {
      for (const SDL_Rect& r : *blocks) part(r);
    } else {
      part(whole);
    }
    if (item.turned()) Turn(item, from);
  }
}

void GeometryPlayer::DrawParticles(const DrawList& list, const DrawItem& item) {
  if (item.picture != nullptr && !item.picture->tiles.empty()) {
    const DrawParticle* p = list.particlesOf(item);
    for (const PictureTile& t : item.picture->tiles) {
      if (t.texture == nullptr) continue;
      Use(t.texture, ModeOf(item.blend));
      for (uint32_t i = 0; i < item.count; ++i) {
        if (p[i].tint.a == 0 && item.blend != DrawItem::Blend::None) continue;
        const float size = p[i].size;
        AddPart(item, Truncated({p[i].x - size * 0.5f, p[i].y - size * 0.5f, size, size}), t.area, t.held, p[i].tint);
      }
    }
    return;
  }
  SDL_Texture* texture = TextureOf(item);
  if (texture == nullptr || item.count == 0) return;
  Use(texture, ModeOf(item.blend));
  const DrawParticle* p = list.particlesOf(item);
  const Uv uv = UvOf(item);
  for (uint32_t i = 0; i < item.count; ++i) {
    if (p[i].tint.a == 0 && item.blend != DrawItem::Blend::None) continue;
    const float size = p[i].size;
    AddQuad(Truncated({p[i].x - size * 0.5f, p[i].y - size * 0.5f, size, size}), p[i].tint, 0, uv);
  }
}

GeometryPlayer::Uv GeometryPlayer::UvOf(const DrawItem& item) {
  if (item.picture == nullptr) return {0.0f, 0.0f, 1.0f, 1.0f};
  const SDL_Rect held = item.picture->Held();
  const auto hx = static_cast<float>(held.x), hy = static_cast<float>(held.y);
  const auto hw = static_cast<float>(held.w), hh = static_cast<float>(held.h);
  const auto w = static_cast<float>(item.picture->width), h = static_cast<float>(item.picture->height);
  return {-hx / hw, -hy / hh, (w - hx) / hw, (h - hy) / hh};
}

void GeometryPlayer::AddQuad(const SDL_FRect& to, SDL_Color color, int flip, Uv uv) {
  if ((flip & SDL_FLIP_HORIZONTAL) != 0) std::swap(uv.u0, uv.u1);
  if ((flip & SDL_FLIP_VERTICAL) != 0) std::swap(uv.v0, uv.v1);
  const float u0 = uv.u0, u1 = uv.u1, v0 = uv.v0, v1 = uv.v1;
  const int at = static_cast<int>(vertices_.size());
  vertices_.push_back({{to.x, to.y}, color, {u0, v0}});
  vertices_.push_back({{to.x + to.w, to.y}, color, {u1, v0}});
  vertices_.push_back({{to.x + to.w, to.y + to.h}, color, {u1, v1}});
  vertices_.push_back({{to.x, to.y + to.h}, color, {u0, v1}});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(at + i);
}

void GeometryPlayer::AddTurnedQuad(const DrawItem& item) {
  // The upright quad about the origin, then each corner turned and moved to the centre.
  const float hw = item.box.w * 0.5f, hh = item.box.h * 0.5f;
  const size_t from = vertices_.size();
  AddQuad({-hw, -hh, 2.0f * hw, 2.0f * hh}, item.tint, item.flip, UvOf(item));
  Turn(item, from);
}

void GeometryPlayer::Turn(const DrawItem& item, size_t from) {
  // Centred as the canvas centres it.
  const float rad = static_cast<float>(item.angle) * kDegToRadF;
  const float c = std::cos(rad), s = std::sin(rad);
  const SDL_FPoint centre = SoftwareCanvas::TurnedCentre(item.turn());
  for (size_t i = from; i < vertices_.size(); ++i) {
    SDL_FPoint& p = vertices_[i].position;
    p = {centre.x + p.x * c - p.y * s, centre.y + p.x * s + p.y * c};
  }
}

void GeometryPlayer::Use(SDL_Texture* texture, SDL_BlendMode mode) {
  if (texture == batchTexture_ && mode == batchMode_) return;
  Flush();
  batchTexture_ = texture;
  batchMode_ = mode;
}

void GeometryPlayer::Flush() {
  if (!indices_.empty()) queue_.Add(batchTexture_, batchMode_, clip_, vertices_, indices_);
  vertices_.clear();
  indices_.clear();
  batchTexture_ = nullptr;
}

}  // namespace engine
