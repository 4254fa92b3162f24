#include "engine/sdl/svg_texture_cache.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <SDL_image.h>
#include "engine/data_limits.h"
#include "engine/regular_file.h"
#include "engine/sdl/raster_cache.h"
#include "engine/sdl/software_canvas.h"
#include "engine/sdl/strip_picture.h"

namespace engine {

namespace {
constexpr uint64_t kKeepFrames = 600;   // ten seconds unused at 60 fps
constexpr size_t kTrimAbove = 128;      // only trim once the cache has grown
constexpr int kSteadyFrames = 3;        // asked at one size this long: made at that size
constexpr int kProbeAbove = 256;        // pictures this large are checked for a plain colour
constexpr int kProbeSide = 32;

bool ReadAll(const std::string& file, std::string& out, std::string* why) {
  std::optional<std::string> bytes = RegularFile::Read(file, DataLimits::kMediaBytes, why);
  if (!bytes) return false;
  out = std::move(*bytes);
  return true;
}

// Looks at every pixel (ARGB8888): fully opaque throughout, and one colour throughout.
void Inspect(const SDL_Surface* s, bool& opaque, bool& uniform, SDL_Color& color) {
  const auto* first = static_cast<const Uint32*>(s->pixels);
  const Uint32 ref = s->w > 0 && s->h > 0 ? first[0] : 0u;
  Uint32 all = 0xff000000u, differ = 0;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      all &= row[x];
      differ |= row[x] ^ ref;
    }
  }
  opaque = (all & 0xff000000u) == 0xff000000u;
  uniform = differ == 0;
  color = {static_cast<Uint8>(ref >> 16), static_cast<Uint8>(ref >> 8), static_cast<Uint8>(ref), static_cast<Uint8>(ref >> 24)};
}

}  // namespace

SvgTextureCache::~SvgTextureCache() { Clear(); }

void SvgTextureCache::Clear() {
  strips_.clear();
  for (auto& [key, e] : entries_) Release(e);
  for (auto& [key, e] : uniform_) Release(e);
  for (auto& [key, e] : resized_) Release(e);
  resized_.clear();
  entries_.clear();
  uniform_.clear();
  probed_.clear();
  streaks_.clear();
  perFile_.clear();
  live_ = 0;
}

size_t SvgTextureCache::Bytes(const Entry& e) {
  size_t n = 0;
  if (e.texture != nullptr) n += static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4u;
  if (e.source != nullptr) {
    const size_t pixels = static_cast<size_t>(e.source->w) * static_cast<size_t>(e.source->h) * 4u;
    n += e.tinted != nullptr ? 2u * pixels : pixels;
  }
  return n;
}

void SvgTextureCache::Hold(size_t bytes) {
  live_ += bytes;
  peak_ = std::max(peak_, live_);
}

void SvgTextureCache::SetWindow(int width, int height, int largestTexture) {
  window_ = {width, height};
  if (width <= 0 || height <= 0) {
    cap_ = kMaxSide;
    budget_ = SIZE_MAX;
  } else {
    cap_ = std::min(kMaxSide, (3 * std::max(width, height) + 1) / 2);
    if (largestTexture > 0) cap_ = std::min(cap_, largestTexture);
    budget_ = static_cast<size_t>(kBudgetFrames) * static_cast<size_t>(width) * static_cast<size_t>(height) * 4u;
  }
  peak_ = live_;
  KeepWithinBudget();
}

void SvgTextureCache::Capped(float& w, float& h) const {
  const float longer = std::max(w, h), cap = static_cast<float>(cap_);
  if (longer <= cap) return;
  w *= cap / longer;
  h *= cap / longer;
}

void SvgTextureCache::KeepWithinBudget(size_t incoming) {
  while (live_ + incoming > budget_) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->second.lastUsed < frame_ && (oldest == entries_.end() || it->second.lastUsed < oldest->second.lastUsed)) {
        oldest = it;
      }
    }
    // What this frame draws stays, even over the budget.
    if (oldest == entries_.end()) return;
    Drop(oldest);
  }
}

std::map<SvgTextureCache::Key, SvgTextureCache::Entry>::iterator SvgTextureCache::Drop(
    std::map<Key, Entry>::iterator it) {
  // Its resized copies go with it: another picture may get its pixels' address.
  const SDL_Surface* pixels = it->second.source;
  for (auto r = resized_.lower_bound({pixels, 0}); r != resized_.end() && std::get<0>(r->first) == pixels;) {
    Release(r->second);
    r = resized_.erase(r);
  }
  Release(it->second);
  --perFile_[std::get<0>(it->first)];
  return entries_.erase(it);
}

void SvgTextureCache::Release(Entry& e) {
  live_ -= std::min(live_, Bytes(e));
  if (e.texture != nullptr) SDL_DestroyTexture(e.texture);
  if (e.tinted != nullptr) SDL_DestroyTexture(e.tinted);
  if (e.source != nullptr) SDL_FreeSurface(e.source);
  e = Entry{};
}

SDL_Texture* SvgTextureCache::MakeTexture(SDL_Surface* surface, bool opaque) {
  SDL_Texture* texture = nullptr;
  if (opaque) {
    // Without alpha the renderer copies it row by row onto the screen.
    if (SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0)) {
      texture = SDL_CreateTextureFromSurface(renderer_, rgb);
      SDL_FreeSurface(rgb);
    }
  }
  if (texture == nullptr) texture = SDL_CreateTextureFromSurface(renderer_, surface);
  if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

SDL_Texture* SvgTextureCache::Texture(const Entry& entry) {
  auto& e = const_cast<Entry&>(entry);
  if (e.texture == nullptr && e.source != nullptr) {
    e.texture = MakeTexture(e.source, e.opaque);
    if (e.texture != nullptr) {
      const size_t bytes = static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4u;
      KeepWithinBudget(bytes);
      Hold(bytes);
    }
  }
  return e.texture;
}

SDL_Texture* SvgTextureCache::Tinted(const Entry& entry, SDL_Color tint) {
  auto& e = const_cast<Entry&>(entry);
  if (e.source == nullptr) return nullptr;
  if (e.tinted != nullptr && e.tintedAs.r == tint.r && e.tintedAs.g == tint.g && e.tintedAs.b == tint.b &&
      e.tintedAs.a == tint.a) {
    return e.tinted;
  }
  if (e.tinted == nullptr) {
    e.tinted = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, e.source->w, e.source->h);
    if (e.tinted == nullptr) return nullptr;
    const size_t bytes = static_cast<size_t>(e.source->w) * static_cast<size_t>(e.source->h) * 4u;
    KeepWithinBudget(bytes);
    Hold(bytes);
  }
  void* out = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(e.tinted, nullptr, &out, &pitch) != 0) return nullptr;
  // As the renderer's colour and alpha modulation would do it, once.
  const Uint32 tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
  for (int y = 0; y < e.source->h; ++y) {
    const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(e.source->pixels) + y * e.source->pitch);
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) + y * pitch);
    for (int x = 0; x < e.source->w; ++x) {
      const Uint32 p = in[x];
      const Uint32 a = ((p >> 24) * ta) / 255u, r = (((p >> 16) & 0xffu) * tr) / 255u;
      const Uint32 g = (((p >> 8) & 0xffu) * tg) / 255u, b = ((p & 0xffu) * tb) / 255u;
      to[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  SDL_UnlockTexture(e.tinted);
  e.tintedAs = tint;
  return e.tinted;
}

int SvgTextureCache::Bucket(float pixels) {
  if (!(pixels > 1.0f)) return 1;
  if (pixels >= static_cast<float>(kMaxSide)) return kMaxSide;
  // Eight steps per doubling, rounded up.
  float step = std::ceil(std::log2(pixels) * 8.0f - 1e-4f);
  int side = static_cast<int>(std::ceil(std::exp2(step / 8.0f) - 1e-3f));
  return std::clamp(side, 1, kMaxSide);
}

int SvgTextureCache::Rung(float pixels) {
  if (!(pixels > 1.0f)) return 1;
  if (pixels >= static_cast<float>(kMaxSide)) return kMaxSide;
  const float step = std::ceil(std::log(pixels) / std::log(1.25f) - 1e-4f);
  const int side = static_cast<int>(std::ceil(std::pow(1.25f, step) - 1e-3f));
  return std::clamp(side, 1, kMaxSide);
}

int SvgTextureCache::Exact(float pixels) {
  if (!(pixels > 1.0f)) return 1;
  if (pixels >= static_cast<float>(kMaxSide)) return kMaxSide;
  return std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxSide);
}

const SvgTextureCache::Entry* SvgTextureCache::Get(const std::string& file, float w, float h, float reachW,
                                                   float reachH) {
  if (failed_.count(file) != 0u) return nullptr;
  if (reachW > w * 1.01f || reachH > h * 1.01f) {
    // Its clip scales it: one size for the whole clip, on the ladder, within the cap.
    const Key key = ReachKey(file, reachW, reachH);
    if (auto it = entries_.find(key); it != entries_.end()) {
      it->second.lastUsed = frame_;
      return &it->second;
    }
    if (auto job = strips_.find(key); job != strips_.end()) {
      job->second->Finish();
      if (const Entry* made = Adopt(job)) return made;
    }
    return Make(file, std::get<1>(key), std::get<2>(key), true);
  }
  Capped(w, h);
  const int ew = Exact(w);
  const int eh = Exact(h);
  if (std::max(ew, eh) >= kProbeAbove && IsUniform(file)) {
    Entry& u = uniform_[file];
    u.lastUsed = frame_;
    return &u;
  }
  if (failed_.count(file) != 0u) return nullptr;
  const Key exact{file, ew, eh};
  if (auto it = entries_.find(exact); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  // A size asked for frame after frame is steady: make the picture at exactly that size.
  Streak& streak = streaks_[exact];
  streak.frames = streak.lastFrame + 1 == frame_ ? streak.frames + 1 : (streak.lastFrame == frame_ ? streak.frames : 1);
  streak.lastFrame = frame_;
  const bool first = perFile_[file] == 0;
  if (first || streak.frames >= kSteadyFrames) {
    streaks_.erase(exact);
    return Make(file, ew, eh, true);
  }
  float rw = w * static_cast<float>(Rung(std::max(w, h))) / std::max(w, h), rh = h * static_cast<float>(Rung(std::max(w, h))) / std::max(w, h);
  Capped(rw, rh);
  const Key bucket{file, Exact(rw), Exact(rh)};
  if (auto it = entries_.find(bucket); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  // Passing through: not worth a place on disk.
  return Make(file, std::get<1>(bucket), std::get<2>(bucket), false);
}

const SvgTextureCache::Entry* SvgTextureCache::Resized(const Entry& base, int side) {
  if (base.source == nullptr || side < 1 || side > kResizedUpTo) return nullptr;
  const auto key = std::make_tuple(static_cast<const SDL_Surface*>(base.source), side);
  if (auto it = resized_.find(key); it != resized_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) return nullptr;
  SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * static_cast<size_t>(side));
  SoftwareCanvas(s->pixels, s->pitch, side, side)
      .CopyScaled(*base.source, {0, 0, side, side}, {255, 255, 255, 255}, SoftwareCanvas::Blend::None, 0);
  Entry e;
  e.source = s;
  e.width = side;
  e.height = side;
  e.opaque = base.opaque;
  e.runs = PixelRuns::Of(*s);
  e.lastUsed = frame_;
  KeepWithinBudget(Bytes(e));
  Hold(Bytes(e));
  return &resized_.emplace(key, e).first->second;
}

bool SvgTextureCache::IsUniform(const std::string& file) {
  if (auto it = probed_.find(file); it != probed_.end()) return it->second;
  probed_[file] = false;
  const Entry* small = Make(file, kProbeSide, kProbeSide, false);
  if (small == nullptr) return false;
  auto it = entries_.find(Key{file, kProbeSide, kProbeSide});
  if (!small->uniform) {
    // Only a look: the picture is made at the size it is shown at.
    Release(it->second);
    entries_.erase(it);
    --perFile_[file];
    return false;
  }
  // Kept as its colour (and a small texture for turned copies), at every size.
  uniform_[file] = it->second;
  entries_.erase(it);
  --perFile_[file];
  probed_[file] = true;
  return true;
}

SDL_Surface* SvgTextureCache::Rasterise(const std::string& file, int bw, int bh, bool keep) {
  std::string svg, unreadable;
  if (!ReadAll(file, svg, &unreadable)) return Refuse(file, unreadable);
  if (disk_ != nullptr && keep) {
    if (SDL_Surface* kept = disk_->Load(svg, bw, bh)) return kept;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (rw == nullptr) return Refuse(file, "not an SVG picture");
  // Only SVG goes to the rasteriser; it leaks on some files that are no SVG at all.
  const bool isSvg = IMG_isSVG(rw) != 0;
  const Uint64 start = SDL_GetPerformanceCounter();
  SDL_Surface* surface = isSvg ? IMG_LoadSizedSVG_RW(rw, bw, bh) : nullptr;
  const double took =
      static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
  SDL_RWclose(rw);
  if (surface == nullptr) return Refuse(file, isSvg ? "not a readable SVG picture" : "not an SVG picture");
  ++rasterisations_;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (rgba == nullptr) return Refuse(file, "not a readable SVG picture");
  if (disk_ != nullptr && keep) disk_->Store(svg, bw, bh, rgba, took);
  return rgba;
}

SDL_Surface* SvgTextureCache::Refuse(const std::string& file, const std::string& why) {
  error_ = file + ": " + why;
  failed_[file] = error_;
  return nullptr;
}

const SvgTextureCache::Entry* SvgTextureCache::Make(const std::string& file, int bw, int bh, bool keep) {
  SDL_Surface* surface = Rasterise(file, bw, bh, keep);
  if (surface == nullptr) return nullptr;
  Entry e;
  Inspect(surface, e.opaque, e.uniform, e.color);
  // Not one colour at this size, so at none: no look needed later.
  if (!e.uniform) probed_.emplace(file, false);
  e.width = surface->w;
  e.height = surface->h;
  if (!e.opaque) e.runs = PixelRuns::Of(*surface);
  if (keepPixels_) {
    // Painted from its pixels; a texture only if something asks for one.
    e.source = surface;
  } else {
    // Where it holds colour (the runs): the renderer draws only those parts of a sparse picture.
    e.texture = MakeTexture(surface, e.opaque);
    if (surface->w * surface->h <= kKeepSourceUpTo && e.texture != nullptr) {
      e.source = surface;
    } else {
      SDL_FreeSurface(surface);
    }
    if (e.texture == nullptr) {
      Refuse(file, std::string("cannot make a texture: ") + SDL_GetError());
      return nullptr;
    }
  }
  e.lastUsed = frame_;
  ++perFile_[file];
  // Room is made first, so the bytes held never pass the budget while older ones can go.
  KeepWithinBudget(Bytes(e));
  Hold(Bytes(e));
  return &entries_.insert_or_assign(Key{file, bw, bh}, e).first->second;
}

SvgTextureCache::Key SvgTextureCache::ReachKey(const std::string& file, float reachW, float reachH) const {
  const float longer = std::max(reachW, reachH);
  float rw = reachW * static_cast<float>(Rung(longer)) / longer, rh = reachH * static_cast<float>(Rung(longer)) / longer;
  Capped(rw, rh);
  return Key{file, Exact(rw), Exact(rh)};
}

void SvgTextureCache::Prepare(const std::string& file, float reachW, float reachH) {
  if (workMs_ <= 0.0 || keepPixels_ || failed_.count(file) != 0u) return;
  const Key key = ReachKey(file, reachW, reachH);
  if (std::get<1>(key) * std::get<2>(key) < kPrepareFrom) return;
  if (entries_.count(key) != 0u || strips_.count(key) != 0u) return;
  // Not read or not cut into bands: it is made when first shown, as any other.
  std::string svg, why;
  if (!ReadAll(file, svg, &why)) return;
  if (auto strip = StripPicture::Start(renderer_, std::move(svg), std::get<1>(key), std::get<2>(key))) {
    strips_.emplace(key, std::move(strip));
  }
}

const SvgTextureCache::Entry* SvgTextureCache::Adopt(std::map<Key, std::unique_ptr<StripPicture>>::iterator it) {
  StripPicture& strip = *it->second;
  if (!strip.done() || strip.failed()) {
    if (strip.failed()) strips_.erase(it);
    return nullptr;
  }
  Entry e;
  e.width = strip.width();
  e.height = strip.height();
  e.opaque = strip.opaque();
  e.texture = strip.TakeTexture();
  e.lastUsed = frame_;
  const Key key = it->first;
  strips_.erase(it);
  ++rasterisations_;
  ++perFile_[std::get<0>(key)];
  KeepWithinBudget(Bytes(e));
  Hold(Bytes(e));
  return &entries_.insert_or_assign(key, e).first->second;
}

void SvgTextureCache::Work() {
  if (strips_.empty()) return;
  auto it = strips_.begin();
  it->second->Step(workMs_);
  if (it->second->done() || it->second->failed()) Adopt(it);
}

void SvgTextureCache::EndFrame() {
  ++frame_;
  KeepWithinBudget();
  if (resized_.size() > kTrimAbove) {
    for (auto it = resized_.begin(); it != resized_.end();) {
      if (frame_ - it->second.lastUsed > kKeepFrames) {
        Release(it->second);
        it = resized_.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (entries_.size() <= kTrimAbove) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      it = Drop(it);
    } else {
      ++it;
    }
  }
  // Sizes asked for once long ago need no streak.
  std::erase_if(streaks_, [&](const auto& kv) { return frame_ - kv.second.lastFrame > 2; });
}

}  // namespace engine
