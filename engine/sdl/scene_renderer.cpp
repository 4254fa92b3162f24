#include "engine/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/clip_reach.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/sdl/canvas_player.h"
#include "engine/sdl/geometry_player.h"
#include "engine/sdl/svg_texture_cache.h"
#include "engine/sdl/text_cache.h"

namespace engine {

namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToColor(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// A quick test against the view, so off-screen things cost no rasterising.
bool Visible(const View& view, Vec2 center, float radius) {
  return view.Overlaps({center.x - radius, center.y - radius}, {center.x + radius, center.y + radius});
}

// Whether a box of the screen touches the screen at all.
bool OnScreen(const View& view, float x, float y, float w, float h) {
  return x < static_cast<float>(view.screen().width) && y < static_cast<float>(view.screen().height) && x + w > 0.0f &&
         y + h > 0.0f;
}

DrawItem::Blend BlendOf(bool additive, bool replace) {
  return additive ? DrawItem::Blend::Add : replace ? DrawItem::Blend::None : DrawItem::Blend::Alpha;
}

// The play field's pixels, when the screen shows more than the field (scenery around it).
std::optional<SDL_Rect> FieldOf(const View& view) {
  const Vec2 c = view.center();
  const Vec2 topLeft = view.WorldToScreen({c.x - view.fieldHalfWidth(), c.y + view.fieldHalfHeight()});
  const Vec2 bottomRight = view.WorldToScreen({c.x + view.fieldHalfWidth(), c.y - view.fieldHalfHeight()});
  const int x0 = static_cast<int>(std::lround(topLeft.x)), y0 = static_cast<int>(std::lround(topLeft.y));
  const int x1 = static_cast<int>(std::lround(bottomRight.x)), y1 = static_cast<int>(std::lround(bottomRight.y));
  if (x0 <= 0 && y0 <= 0 && x1 >= view.screen().width && y1 >= view.screen().height) return std::nullopt;
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SvgTextureCache& pictures, TextCache& texts)
    : renderer_(renderer),
      pictures_(&pictures),
      texts_(&texts),
      player_(std::make_unique<GeometryPlayer>(renderer, pictures, texts, disc_)) {}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::PaintPixels(bool on) {
  paint_ = on;
  pictures_->KeepPixels(on);
  texts_->KeepPixels(on);
  if (on) {
    player_ = std::make_unique<CanvasPlayer>(renderer_, *pictures_, disc_);
  } else {
    player_ = std::make_unique<GeometryPlayer>(renderer_, *pictures_, *texts_, disc_);
  }
}

void SceneRenderer::Collect(const Scene& scene) {
  items_.clear();
  for (const GameObject* o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    float z = o->WorldPosition().z;
    const bool inField = o->InPlayField();
    if (o->sprite && o->sprite->visible) {
      items_.push_back({o->sprite->order, z, o->orderIndex(), Kind::Sprite, o, inField});
    }
    if (o->particles && !o->particles->particles().empty()) {
      items_.push_back({o->particles->settings.order, z, o->orderIndex(), Kind::Particles, o, inField});
    }
    if (o->text && !o->text->text.empty()) {
      items_.push_back({o->text->order, z, o->orderIndex(), Kind::Text, o, inField});
    }
  }
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    if (a.sceneIndex != b.sceneIndex) return a.sceneIndex < b.sceneIndex;
    return a.kind < b.kind;
  });
}

// What lies under an opaque picture that fills the whole view is never seen: it is
// neither drawn nor rasterised, and neither is the background. Play kept to a field
// smaller than the view covers at most the field.
size_t SceneRenderer::FirstSeen(const View& view) {
  const bool clipped = list_.field().has_value();
  auto covers = [&](const Item& item) {
    return item.kind == Kind::Sprite && !(clipped && item.inField) && CoversView(*item.object, view);
  };
  size_t from = 0;
  for (size_t i = items_.size(); i-- > 0;) {
    if (covers(items_[i])) {
      from = i;
      break;
    }
  }
  coveredView_ = from > 0 || (!items_.empty() && covers(items_[0]));
  skipped_ = static_cast<int>(from);
  return from;
}

void SceneRenderer::Draw(const Scene& scene, const View& view, const Camera& camera) {
  itemsDrawn_ = 0;
  inField_ = false;
  drawn_.clear();
  list_.Clear();
  list_.SetField(FieldOf(view));
  Collect(scene);
  if (pictures_->offFrame()) AskUnheld(view);
  const size_t from = FirstSeen(view);
  // A scene's first frame sets only what it shows.
  if (&scene == lastScene_) {
    SetCoveredLabel(from, view);
    KeepCovered(from, view);
  }
  lastScene_ = &scene;
  const int w = view.screen().width, h = view.screen().height;
  if (!coveredView_) {
    const SDL_Color bg = ToColor(camera.background);
    AddRect({0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)}, {bg.r, bg.g, bg.b, 255}, false, true);
  }
  bool shaded = !list_.field() || camera.outsideShade.a <= 0.0f;
  for (size_t i = from; i < items_.size(); ++i) {
    if (!shaded && items_[i].order >= camera.shadeOrder) shaded = ShadeOutside(camera.outsideShade, w, h);
    DrawOne(items_[i], view);
  }
  if (!shaded) ShadeOutside(camera.outsideShade, w, h);
  std::string why;
  if (!player_->Play(list_, w, h, &why) && error_.empty()) error_ = why;
  PrepareHidden(scene, view);
}

Vec2 SceneRenderer::ReachOf(const GameObject& o, float ppu) {
  const Sprite& s = *o.sprite;
  const Vec2 peak = ClipReach::PeakScale(o);
  return {std::fabs(s.size.x) * peak.x * ppu, std::fabs(s.size.y) * peak.y * ppu};
}

void SceneRenderer::PrepareHidden(const Scene& scene, const View& view) {
  const bool offFrame = pictures_->offFrame();
  // A look twice a second is soon enough: the pictures wait for a later event.
  if ((!offFrame && pictures_->workBudget() <= 0.0) || framesToPrepare_-- > 0) return;
  framesToPrepare_ = 30;
  const float ppu = view.pixelsPerUnit();
  hidden_.clear();
  for (const GameObject* o : scene.objects()) {
    if (o->activeInHierarchy() || !o->sprite || o->sprite->image.empty()) continue;
    const Hidden h = AheadOf(*o, Place(*o, view), ppu);
    // The same test the drawing makes: with a work budget only a picture its clip scales
    // up is made once, ahead; off the frame every hidden picture is.
    if (offFrame || h.swept) hidden_.push_back(h);
  }
  MakeAheadListed(offFrame);
}

SceneRenderer::Hidden SceneRenderer::AheadOf(const GameObject& o, const Placement& p, float ppu) {
  const Vec2 reach = ReachOf(o, ppu);
  const bool swept = SvgTextureCache::ClipScales(p.w, p.h, reach.x, reach.y);
  return {&o.sprite->image, p.w, p.h, reach.x, reach.y, swept ? reach.x * reach.y : p.w * p.h, swept};
}

void SceneRenderer::MakeAheadListed(bool offFrame) {
  // The largest first: they cost the most to make when shown, and the budget may not
  // have room for all.
  std::stable_sort(hidden_.begin(), hidden_.end(), [](const Hidden& a, const Hidden& b) { return a.area > b.area; });
  for (const Hidden& h : hidden_) {
    if (offFrame) {
      pictures_->MakeAhead(*h.image, h.w, h.h, h.reachW, h.reachH);
    } else {
      pictures_->Prepare(*h.image, h.reachW, h.reachH);
    }
  }
}

void SceneRenderer::PrepareScene(const Scene& scene, const View& view) {
  if (!pictures_->offFrame()) return;
  const float ppu = view.pixelsPerUnit();
  hidden_.clear();
  // Hidden sprites too: made now, while another scene plays, they are not made in the
  // first frames after the scene opens, which have the most to do.
  for (const GameObject* o : scene.objects()) {
    if (!o->sprite || o->sprite->image.empty()) continue;
    const Placement p = Place(*o, view);
    // Faded out now is no matter: a scene's pictures often fade in.
    const float radius = 0.5f * std::sqrt(p.worldW * p.worldW + p.worldH * p.worldH);
    if (p.w < 0.5f || p.h < 0.5f || (o->activeInHierarchy() && !Visible(view, p.center, radius))) continue;
    hidden_.push_back(AheadOf(*o, p, ppu));
  }
  MakeAheadListed(true);
}

void SceneRenderer::AskUnheld(const View& view) {
  const bool clipped = list_.field().has_value();
  // What lies under the last picture that may fill the view is not asked for.
  size_t from = 0;
  for (size_t i = items_.size(); i-- > 0;) {
    const Item& item = items_[i];
    if (item.kind == Kind::Sprite && !(clipped && item.inField) && FillsView(*item.object, view)) {
      from = i;
      break;
    }
  }
  const float ppu = view.pixelsPerUnit();
  for (size_t i = from; i < items_.size(); ++i) {
    const GameObject& o = *items_[i].object;
    if (items_[i].kind == Kind::Sprite && !o.sprite->image.empty()) {
      AskForPicture(o, view, false);
    } else if (items_[i].kind == Kind::Particles && !o.particles->settings.image.empty()) {
      const ParticleSystem::Settings& st = o.particles->settings;
      const float largest = std::max(st.sizeStart, st.sizeEnd) * ppu;
      if (!pictures_->Holds(st.image)) pictures_->Want(st.image, largest, largest);
    }
  }
}

bool SceneRenderer::ShadeOutside(Color shade, int w, int h) {
  inField_ = false;
  const SDL_Color c = ToColor(shade);
  const SDL_Rect& f = *list_.field();
  // The field as far as it is on the screen (a shaking camera moves it a little past).
  const int x0 = std::clamp(f.x, 0, w), x1 = std::clamp(f.x + f.w, 0, w);
  const int y0 = std::clamp(f.y, 0, h), y1 = std::clamp(f.y + f.h, 0, h);
  // Above and below it across the whole width, then beside it: no pixel shaded twice.
  const SDL_Rect parts[] = {{0, 0, w, y0}, {0, y1, w, h - y1}, {0, y0, x0, y1 - y0}, {x1, y0, w - x1, y1 - y0}};
  for (const SDL_Rect& r : parts) {
    if (r.w <= 0 || r.h <= 0) continue;
    AddRect({static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)}, c,
            false);
  }
  return true;
}

void SceneRenderer::DrawOne(const Item& item, const View& view) {
  inField_ = item.inField;
  const size_t listed = drawn_.size();
  switch (item.kind) {
    case Kind::Sprite: DrawSprite(*item.object, view); break;
    case Kind::Particles: DrawParticles(*item.object, view); break;
    case Kind::Text: DrawText(*item.object, view); break;
  }
  if (inField_ && list_.field() && drawn_.size() > listed) KeepLastInField();
}

void SceneRenderer::KeepLastInField() {
  DrawnItem& item = drawn_.back();
  const SDL_Rect& f = *list_.field();
  const SDL_FRect field{static_cast<float>(f.x), static_cast<float>(f.y), static_cast<float>(f.w),
                        static_cast<float>(f.h)};
  SDL_FRect seen{0.0f, 0.0f, 0.0f, 0.0f};
  // What the clip leaves of it; nothing at all is listed as nothing.
  if (SDL_IntersectFRect(&item.box, &field, &seen) == SDL_FALSE) {
    drawn_.pop_back();
    return;
  }
  item.box = seen;
}

void SceneRenderer::Add(DrawItem item) {
  item.inField = inField_;
  list_.Add(item);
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
  if (s.round || std::fmod(p.angle, 360.0) == 0.0) p.angle = 0.0;
  return p;
}

bool SceneRenderer::FillsView(const GameObject& o, const View& view) const {
  const Sprite& s = *o.sprite;
  if (s.image.empty() || s.additive || s.color.a < 1.0f) return false;
  const Placement p = Place(o, view);
  if (p.angle != 0.0) return false;
  const float sw = static_cast<float>(view.screen().width);
  const float sh = static_cast<float>(view.screen().height);
  return !(p.screen.x - p.w * 0.5f > 0.0f || p.screen.x + p.w * 0.5f < sw || p.screen.y - p.h * 0.5f > 0.0f ||
           p.screen.y + p.h * 0.5f < sh);
}

bool SceneRenderer::CoversView(const GameObject& o, const View& view) {
  if (!FillsView(o, view)) return false;
  const Placement p = Place(o, view);
  const SvgTextureCache::Entry* e = pictures_->Get(o.sprite->image, p.w, p.h);
  return e != nullptr && e->opaque;
}

void SceneRenderer::KeepDrawn(const GameObject& o, const Placement& p) {
  const Sprite& s = *o.sprite;
  // Plain rectangles are drawn unturned; pictures turn with the object.
  const float r = s.image.empty() ? 0.0f : static_cast<float>(-p.angle) * kDegToRad;
  const float ew = 0.5f * (p.w * std::fabs(std::cos(r)) + p.h * std::fabs(std::sin(r)));
  const float eh = 0.5f * (p.w * std::fabs(std::sin(r)) + p.h * std::fabs(std::cos(r)));
  drawn_.push_back({Kind::Sprite, &o, {p.screen.x - ew, p.screen.y - eh, 2.0f * ew, 2.0f * eh}, s.color.a, s.image});
}

bool SceneRenderer::Shows(const GameObject& o, const View& view, const Placement& p) {
  const float radius = 0.5f * std::sqrt(p.worldW * p.worldW + p.worldH * p.worldH);
  if (o.sprite->color.a <= 0.0f || !Visible(view, p.center, radius)) return false;
  if (p.w < 0.5f || p.h < 0.5f) return false;
  // Turned, it reaches at most its half diagonal from its centre.
  const float reach = 0.5f * std::sqrt(p.w * p.w + p.h * p.h);
  return OnScreen(view, p.screen.x - reach, p.screen.y - reach, 2.0f * reach, 2.0f * reach);
}

void SceneRenderer::DrawSprite(const GameObject& o, const View& view) {
  const Sprite& s = *o.sprite;
  const Placement p = Place(o, view);
  if (!Shows(o, view, p)) return;
  if (keepDrawn_) KeepDrawn(o, p);
  const SDL_Color tint = ToColor(s.color);
  if (s.image.empty()) {
    // No picture: a plain rectangle in the sprite's colour (unturned; used for panels).
    AddRect({p.screen.x - p.w * 0.5f, p.screen.y - p.h * 0.5f, p.w, p.h}, tint, s.additive);
    ++itemsDrawn_;
    return;
  }
  AddPicture(o, p, tint, view.pixelsPerUnit());
}

void SceneRenderer::AddPicture(const GameObject& o, const Placement& p, SDL_Color tint, float ppu) {
  const Sprite& s = *o.sprite;
  // A clip that scales it: made once at the largest size the clip shows it at.
  const Vec2 reach = ReachOf(o, ppu);
  const SvgTextureCache::Entry* e = pictures_->Get(s.image, p.w, p.h, reach.x, reach.y);
  if (e == nullptr) {
    if (error_.empty()) error_ = pictures_->error();
    return;
  }
  ++itemsDrawn_;
  const SDL_FRect box{p.screen.x - p.w * 0.5f, p.screen.y - p.h * 0.5f, p.w, p.h};
  // An opaque picture replaces what is under it: a copy, no blending. Turned, its
  // corners leave the box's and its edges blend.
  const bool replace = s.color.a >= 1.0f && !s.additive && e->opaque;
  if (e->uniform && p.angle == 0.0) {
    // One colour throughout: a filled rectangle is the same picture.
    const Color c{s.color.r * static_cast<float>(e->color.r) / 255.0f, s.color.g * static_cast<float>(e->color.g) / 255.0f,
                  s.color.b * static_cast<float>(e->color.b) / 255.0f, s.color.a * static_cast<float>(e->color.a) / 255.0f};
    AddRect(box, ToColor(c), s.additive, replace);
    return;
  }
  DrawItem item;
  item.shape = DrawItem::Shape::Picture;
  item.blend = BlendOf(s.additive, replace && p.angle == 0.0);
  item.flip = (p.worldW < 0.0f ? SDL_FLIP_HORIZONTAL : 0) | (p.worldH < 0.0f ? SDL_FLIP_VERTICAL : 0);
  item.tint = tint;
  item.box = box;
  item.angle = p.angle;
  item.picture = e;
  item.exact = std::fabs(static_cast<float>(e->width) - p.w) < 1.5f && std::fabs(static_cast<float>(e->height) - p.h) < 1.5f;
  Add(item);
}

void SceneRenderer::AddRect(const SDL_FRect& box, SDL_Color c, bool additive, bool replace) {
  DrawItem item;
  item.shape = DrawItem::Shape::Rect;
  item.blend = BlendOf(additive, replace);
  item.tint = c;
  item.box = box;
  Add(item);
}

const TextCache::Entry* SceneRenderer::LabelOf(const GameObject& o, const View& view, float* linePx) {
  const Text& t = *o.text;
  if (t.color.a <= 0.0f) return nullptr;
  *linePx = t.size * std::fabs(o.WorldScale().y) * view.pixelsPerUnit();
  bool scaled = false;
  const Vec2 peak = ClipReach::PeakScale(o, &scaled);
  const float reachPx = scaled ? t.size * peak.y * view.pixelsPerUnit() : 0.0f;
  return texts_->Get(t.text, *linePx, t.bold, t.align, reachPx);
}

void SceneRenderer::SetCoveredLabel(size_t from, const View& view) {
  const int before = texts_->builds();
  float linePx = 0.0f;
  for (size_t i = 0; i < from && texts_->builds() == before; ++i) {
    if (items_[i].kind == Kind::Text) LabelOf(*items_[i].object, view, &linePx);
  }
}

void SceneRenderer::AskForPicture(const GameObject& o, const View& view, bool keep) {
  const bool held = pictures_->Holds(o.sprite->image);
  if (held && !keep) return;
  const Placement p = Place(o, view);
  if (!Shows(o, view, p)) return;
  const Vec2 reach = ReachOf(o, view.pixelsPerUnit());
  // Held at some size, the size it is drawn at is at worst asked for, never waited for.
  if (held) {
    pictures_->Get(o.sprite->image, p.w, p.h, reach.x, reach.y);
  } else {
    pictures_->Want(o.sprite->image, p.w, p.h, reach.x, reach.y);
  }
}

void SceneRenderer::KeepCovered(size_t from, const View& view) {
  if (!pictures_->offFrame()) return;
  for (size_t i = 0; i < from; ++i) {
    if (items_[i].kind == Kind::Sprite && !items_[i].object->sprite->image.empty()) {
      AskForPicture(*items_[i].object, view, true);
    }
  }
}

void SceneRenderer::DrawText(const GameObject& o, const View& view) {
  const Text& t = *o.text;
  float linePx = 0.0f;
  const TextCache::Entry* e = LabelOf(o, view, &linePx);
  if (e == nullptr) return;
  const Vec3 scale = o.WorldScale();
  // The texture was made at a size step (or at its clip's largest); drawn at the exact
  // size asked for.
  const float k = linePx / e->lineHeight;
  const float sx = std::fabs(scale.x) / std::max(1e-6f, std::fabs(scale.y));
  const float w = static_cast<float>(e->width) * k * sx, h = static_cast<float>(e->height) * k;
  const Vec2 p = view.WorldToScreen(o.WorldPosition().xy());
  // Left-aligned text starts at its object, right-aligned ends there; lines centre on it.
  const float left = t.align == TextAlign::Left ? p.x : t.align == TextAlign::Right ? p.x - w : p.x - w * 0.5f;
  const SDL_FRect dst{left, p.y - h * 0.5f, w, h};
  if (!OnScreen(view, dst.x, dst.y, w, h)) return;
  if (keepDrawn_) drawn_.push_back({Kind::Text, &o, dst, t.color.a, ""});
  ++itemsDrawn_;
  DrawItem item;
  item.shape = DrawItem::Shape::Picture;
  item.tint = ToColor(t.color);
  item.label = e;
  item.box = dst;
  const double angle = -static_cast<double>(o.WorldRotation());
  if (std::fmod(angle, 360.0) != 0.0) {
    // Turned about its anchor, not its middle: the middle moves with the turn.
    const float rad = static_cast<float>(angle) * kDegToRad;
    const float mx = left + w * 0.5f - p.x;
    const float cx = p.x + mx * std::cos(rad), cy = p.y + mx * std::sin(rad);
    item.box = {cx - w * 0.5f, cy - h * 0.5f, w, h};
    item.angle = angle;
  }
  Add(item);
}

void SceneRenderer::DrawParticles(const GameObject& o, const View& view) {
  const ParticleSystem& ps = *o.particles;
  const ParticleSystem::Settings& st = ps.settings;
  const float ppu = view.pixelsPerUnit();
  DrawItem item;
  item.blend = BlendOf(st.additive, false);
  item.inField = inField_;
  if (!st.image.empty()) {
    // One picture for the whole system, at its largest particle size.
    const float largest = std::max(st.sizeStart, st.sizeEnd) * ppu;
    item.picture = pictures_->Get(st.image, largest, largest);
    if (item.picture == nullptr) {
      if (error_.empty()) error_ = pictures_->error();
      return;
    }
  }
  list_.BeginParticles(item);
  SDL_FRect all{0.0f, 0.0f, 0.0f, 0.0f};
  float mostOpaque = 0.0f;
  for (const ParticleSystem::Particle& p : ps.particles()) {
    const float size = ps.SizeOf(p) * ppu;
    const Color c = ps.ColorOf(p);
    if (size < 0.5f || c.a <= 0.0f) continue;
    const Vec2 at = view.WorldToScreen(p.position);
    const SDL_FRect box{at.x - size * 0.5f, at.y - size * 0.5f, size, size};
    if (keepDrawn_) {
      if (all.w <= 0.0f) {
        all = box;
      } else {
        SDL_FRect both;
        SDL_UnionFRect(&all, &box, &both);
        all = both;
      }
      mostOpaque = std::max(mostOpaque, c.a);
    }
    if (OnScreen(view, box.x, box.y, size, size)) list_.AddParticle({at.x, at.y, size, ToColor(c)});
  }
  if (keepDrawn_ && all.w > 0.0f) drawn_.push_back({Kind::Particles, &o, all, mostOpaque, st.image});
  ++itemsDrawn_;
}

}  // namespace engine
