#include "engine/sdl/svg_texture_cache.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/data_limits.h"
#include "engine/regular_file.h"
#include "engine/sdl/raster_cache.h"
#include "engine/sdl/software_canvas.h"
#include "engine/sdl/strip_picture.h"
#include "engine/sdl/texture_upload.h"

namespace engine {

namespace {
constexpr uint64_t kKeepFrames = 600;   // ten seconds unused at 60 fps
constexpr size_t kTrimAbove = 128;      // only trim once the cache has grown
constexpr int kSteadyFrames = 3;        // asked at one size this long: made at that size
constexpr int kProbeAbove = 256;        // pictures this large are checked for a plain colour
constexpr int kProbeSide = PictureMaker::kProbeSide;

bool ReadAll(const std::string& file, std::string& out, std::string* why) {
  std::optional<std::string> bytes = RegularFile::Read(file, DataLimits::kMediaBytes, why);
  if (!bytes) return false;
  out = std::move(*bytes);
  return true;
}

}  // namespace

SvgTextureCache::SvgTextureCache(SDL_Renderer* renderer, RasterCache* disk) : renderer_(renderer), disk_(disk) {}

SvgTextureCache::~SvgTextureCache() { Clear(); }

void SvgTextureCache::MakeOffFrame(int threads) {
  workers_ = PictureWorkers::Start(threads, disk_);
}

void SvgTextureCache::Clear() {
  strips_.clear();
  if (workers_ != nullptr) workers_->Clear();
  asked_.clear();
  aheadGone_.clear();
  arriving_.clear();
  for (auto& [key, e] : entries_) Release(e);
  for (auto& [key, e] : uniform_) Release(e);
  for (auto& [key, e] : resized_) Release(e);
  resized_.clear();
  entries_.clear();
  uniform_.clear();
  probed_.clear();
  streaks_.clear();
  perFile_.clear();
  if (atlas_ != nullptr) {
    for (SDL_Texture* page : atlas_->TakePages()) retiring_.emplace_back(page, atlas_->PageBytes());
  }
  live_ = 0;
  Retire(SIZE_MAX);
}

size_t SvgTextureCache::Bytes(const Entry& e) {
  size_t n = 0;
  // A shared page's bytes are counted once, as the page is made.
  if (e.texture != nullptr && e.slot.texture == nullptr) {
    n += static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4u;
  }
  n += PictureTile::Bytes(e.tiles);
  if (e.source != nullptr) n += static_cast<size_t>(e.source->w) * static_cast<size_t>(e.source->h) * 4u;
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
  if (atlas_ != nullptr) atlas_->SetMost(AtlasMost());
  peak_ = live_;
  KeepWithinBudget();
  ReservePages();
}

void SvgTextureCache::ReservePages() {
  // A new page costs a software GL a frame's worth (it clears the texture's memory): the
  // first few are made with the window, not in the frame that first needs them.
  constexpr size_t kPagesAhead = 2;
  if (keepPixels_ || budget_ == SIZE_MAX) return;
  const size_t before = Atlas().bytes();
  atlas_->Reserve(static_cast<int>(std::min(kPagesAhead, AtlasMost() / atlas_->PageBytes())));
  if (atlas_->bytes() > before) Hold(atlas_->bytes() - before);
}

PictureAtlas& SvgTextureCache::Atlas() {
  if (atlas_ == nullptr) atlas_ = std::make_unique<PictureAtlas>(renderer_, kPageSide, AtlasMost());
  return *atlas_;
}

size_t SvgTextureCache::AtlasMost() const { return budget_ == SIZE_MAX ? size_t{16} << 20 : budget_ / 3u; }

void SvgTextureCache::Capped(float& w, float& h) const {
  const float longer = std::max(w, h), cap = static_cast<float>(cap_);
  if (longer <= cap) return;
  w *= cap / longer;
  h *= cap / longer;
}

void SvgTextureCache::KeepWithinBudget(size_t incoming) {
  // What was not drawn for a while goes first (IdleBefore), then what was
  // made ahead and not shown yet (the smallest, quickest to make again, first), then
  // what was drawn lately; never what this frame draws.
  auto rank = [&](const Entry& e) { return e.unseen ? 1 : e.lastUsed + kIdleFrames < frame_ ? 0 : 2; };
  while (live_ + incoming > budget_) {
    const size_t need = live_ + incoming - budget_;
    auto before = [&](const Entry& a, const Entry& b) {
      const int ra = rank(a), rb = rank(b);
      if (ra != rb) return ra < rb;
      if (ra == 0) return IdleBefore(a, b, need);
      return ra == 1 ? Bytes(a) < Bytes(b) : a.lastUsed < b.lastUsed;
    };
    auto first = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->second.lastUsed >= frame_ && !it->second.unseen) continue;
      // On a shared page it frees nothing.
      if (it->second.slot.texture != nullptr) continue;
      if (first == entries_.end() || before(it->second, first->second)) first = it;
    }
    if (first == entries_.end()) return;
    Drop(first);
  }
}

bool SvgTextureCache::IdleBefore(const Entry& a, const Entry& b, size_t need) {
  // The smallest that makes room alone: a large picture costs more frames to send again,
  // and the one large picture a run needs again at its end is idle all through it.
  const bool aMakes = Bytes(a) >= need, bMakes = Bytes(b) >= need;
  if (aMakes != bMakes) return aMakes;
  if (aMakes && Bytes(a) != Bytes(b)) return Bytes(a) < Bytes(b);
  return a.lastUsed < b.lastUsed;
}

std::map<SvgTextureCache::Key, SvgTextureCache::Entry>::iterator SvgTextureCache::Drop(
    std::map<Key, Entry>::iterator it) {
  // Its resized copies go with it: another picture may get its pixels' address.
  const SDL_Surface* pixels = it->second.source;
  for (auto r = resized_.lower_bound({pixels, 0}); r != resized_.end() && std::get<0>(r->first) == pixels;) {
    Release(r->second);
    r = resized_.erase(r);
  }
  // Made ahead and never shown: not made ahead again, to go the same way.
  if (it->second.unseen) aheadGone_[it->first] = true;
  Release(it->second);
  --perFile_[std::get<0>(it->first)];
  return entries_.erase(it);
}

void SvgTextureCache::Release(Entry& e) {
  live_ -= std::min(live_, Bytes(e));
  if (e.slot.texture != nullptr) {
    if (SDL_Texture* page = atlas_->Free(e.slot)) {
      live_ -= std::min(live_, atlas_->PageBytes());
      retiring_.emplace_back(page, atlas_->PageBytes());
      retiringBytes_ += atlas_->PageBytes();
    }
  } else if (e.texture != nullptr) {
    retiring_.emplace_back(e.texture, static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4u);
    retiringBytes_ += retiring_.back().second;
  }
  for (const PictureTile& t : e.tiles) {
    retiring_.emplace_back(t.texture, t.bytes());
    retiringBytes_ += retiring_.back().second;
  }
  if (e.source != nullptr) SDL_FreeSurface(e.source);
  e = Entry{};
}

void SvgTextureCache::Retire(size_t bytes) {
  size_t gone = 0;
  while (!retiring_.empty() && (gone == 0 || gone < bytes)) {
    auto [texture, size] = retiring_.back();
    retiring_.pop_back();
    if (texture != nullptr) SDL_DestroyTexture(texture);
    gone += size;
    retiringBytes_ -= std::min(retiringBytes_, size);
  }
}

size_t SvgTextureCache::FrameBytes() const {
  return window_.x > 0 && window_.y > 0 ? static_cast<size_t>(window_.x) * static_cast<size_t>(window_.y) * 4u
                                        : size_t{8} << 20;
}

bool SvgTextureCache::Copy(const Entry& e, const SDL_FRect& to) {
  if (!e.tiles.empty()) {
    PictureTile::CopyAll(renderer_, e.tiles, e.width, e.height, to);
    return true;
  }
  SDL_Texture* t = Texture(e);
  if (t == nullptr) return false;
  SDL_SetTextureColorMod(t, 255, 255, 255);
  SDL_SetTextureAlphaMod(t, 255);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_RenderCopyF(renderer_, t, e.slot.texture != nullptr ? &e.slot.at : nullptr, &to);
  return true;
}

SDL_Texture* SvgTextureCache::MakeTexture(SDL_Surface* surface, bool opaque) {
  SDL_Texture* texture = nullptr;
  if (opaque && surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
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

bool SvgTextureCache::Share(Entry& e, const SDL_Surface& pixels) {
  if (!PictureAtlas::Fits(pixels.w, pixels.h) || pixels.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  if (Atlas().NeedsPage(pixels.w, pixels.h)) {
    // Small pictures not drawn for a while give their slots first: a new page costs a
    // frame as much as a large picture.
    for (auto it = entries_.begin(); it != entries_.end();) {
      const Entry& held = it->second;
      it = held.slot.texture != nullptr && !held.unseen && held.lastUsed + kIdleFrames < frame_ ? Drop(it) : ++it;
    }
  }
  if (atlas_->NeedsPage(pixels.w, pixels.h)) {
    // A new page's room is made first, as any texture's.
    if (atlas_->bytes() + atlas_->PageBytes() > AtlasMost()) return false;
    KeepWithinBudget(atlas_->PageBytes());
  }
  const size_t before = atlas_->bytes();
  e.slot = atlas_->Place(pixels);
  if (atlas_->bytes() > before) Hold(atlas_->bytes() - before);
  e.texture = e.slot.texture;
  return e.texture != nullptr;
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
  // Its clip scales it: one size for the whole clip, on the ladder, within the cap.
  if (ClipScales(w, h, reachW, reachH)) return Obtain(ReachKey(file, reachW, reachH), true);
  Capped(w, h);
  const int ew = Exact(w);
  const int eh = Exact(h);
  // Off the frame, the first look for a plain colour is part of making the picture.
  const bool look = workers_ == nullptr || probed_.count(file) != 0u;
  if (std::max(ew, eh) >= kProbeAbove && look && IsUniform(file)) {
    Entry& u = uniform_[file];
    u.lastUsed = frame_;
    return &u;
  }
  if (failed_.count(file) != 0u) return nullptr;
  const Key exact{file, ew, eh};
  if (auto it = entries_.find(exact); it != entries_.end()) return Use(it->second);
  // A size asked for frame after frame is steady: make the picture at exactly that size.
  Streak& streak = streaks_[exact];
  streak.frames = streak.lastFrame + 1 == frame_ ? streak.frames + 1 : (streak.lastFrame == frame_ ? streak.frames : 1);
  streak.lastFrame = frame_;
  const bool first = perFile_[file] == 0;
  if (first || streak.frames >= kSteadyFrames) {
    streaks_.erase(exact);
    return Obtain(exact, true);
  }
  float rw = w * static_cast<float>(Rung(std::max(w, h))) / std::max(w, h), rh = h * static_cast<float>(Rung(std::max(w, h))) / std::max(w, h);
  Capped(rw, rh);
  // Passing through: not worth a place on disk.
  return Obtain(Key{file, Exact(rw), Exact(rh)}, false);
}

SvgTextureCache::Entry* SvgTextureCache::Use(Entry& e) {
  e.lastUsed = frame_;
  e.unseen = false;
  return &e;
}

const SvgTextureCache::Entry* SvgTextureCache::Obtain(const Key& key, bool keep) {
  if (auto it = entries_.find(key); it != entries_.end()) return Use(it->second);
  const std::string& file = std::get<0>(key);
  if (auto job = strips_.find(key); job != strips_.end()) {
    job->second->Finish();
    if (const Entry* made = Adopt(job)) return made;
  }
  if (workers_ == nullptr) return Make(file, std::get<1>(key), std::get<2>(key), keep);
  if (asked_.count(key) != 0u) {
    // Asked before: it may be made by now.
    Collect();
    if (auto it = entries_.find(key); it != entries_.end()) return Use(it->second);
    if (failed_.count(file) != 0u) return nullptr;
  }
  if (auto up = arriving_.find(key); up != arriving_.end()) {
    // On its way to its texture: finished now only when nothing else can stand in.
    up->second.ahead = false;
    if (const Entry* near = Nearest(file, std::get<1>(key), std::get<2>(key))) return near;
    ++sentWhole_;
    return Arrived(key, true);
  }
  // Drawn scaled from the nearest size held until this one is made.
  const Entry* near = Nearest(file, std::get<1>(key), std::get<2>(key));
  PictureJob job = JobFor(key, keep);
  job.waitedFor = near == nullptr;
  workers_->Request(key, job, false);
  asked_[key] = false;
  if (near != nullptr) return near;
  ++waited_;
  MadePicture made = workers_->Await(key, job);
  asked_.erase(key);
  return TakeIn(key, std::move(made), false, true);
}

const SvgTextureCache::Entry* SvgTextureCache::Nearest(const std::string& file, int w, int h) {
  Entry* best = nullptr;
  double bestOff = 0.0;
  for (auto it = entries_.lower_bound(Key{file, 0, 0}); it != entries_.end() && std::get<0>(it->first) == file; ++it) {
    const Entry& e = it->second;
    const double off = std::fabs(std::log(static_cast<double>(e.width) * static_cast<double>(e.height) /
                                          (static_cast<double>(w) * static_cast<double>(h))));
    if (best == nullptr || off < bestOff) {
      best = &it->second;
      bestOff = off;
    }
  }
  return best != nullptr ? Use(*best) : nullptr;
}

PictureJob SvgTextureCache::JobFor(const Key& key, bool keep) {
  PictureJob job;
  job.file = std::get<0>(key);
  job.width = std::get<1>(key);
  job.height = std::get<2>(key);
  job.keep = keep;
  job.probe = std::max(job.width, job.height) >= kProbeAbove && probed_.count(job.file) == 0u;
  job.forTexture = !keepPixels_;
  return job;
}

const SvgTextureCache::Entry* SvgTextureCache::TakeIn(const Key& key, MadePicture made, bool ahead, bool now) {
  const std::string& file = std::get<0>(key);
  if (!made.error.empty()) {
    Refuse(file, made.error);
    return nullptr;
  }
  rasterisations_ += made.rasterisations;
  if (made.plainColour) {
    // Kept as its colour (and a small texture for turned copies), at every size.
    Entry u;
    if (!Fill(u, made, file)) return nullptr;
    Hold(Bytes(u));
    probed_[file] = true;
    Release(uniform_[file]);
    uniform_[file] = u;
    return Use(uniform_[file]);
  }
  if (auto it = entries_.find(key); it != entries_.end()) return Use(it->second);
  const size_t bytes = static_cast<size_t>(made.width) * static_cast<size_t>(made.height) * 4u;
  // Made ahead: asked again later when there is no room now.
  if (ahead && !RoomAhead(bytes, true)) return nullptr;
  Entry e;
  // A small picture goes on a shared page at once: its copy costs a frame next to nothing.
  if (keepPixels_ || now || PictureAtlas::Fits(made.width, made.height)) {
    if (!Fill(e, made, file)) return nullptr;
    return Admit(key, e, ahead);
  }
  // Its textures filled a band at a time over the next frames (Arrive).
  Describe(e, made, file);
  // No one texture larger than a screen's worth, the most a frame may make.
  std::unique_ptr<TextureUpload> upload = TextureUpload::Start(renderer_, made.TakePixels(), FrameBytes());
  if (upload == nullptr) {
    Refuse(file, std::string("cannot make a texture: ") + SDL_GetError());
    return nullptr;
  }
  const size_t held = upload->bytes();
  KeepWithinBudget(held);
  Hold(held);
  arriving_[key] = Arriving{e, held, ahead, std::move(upload)};
  return nullptr;
}

const SvgTextureCache::Entry* SvgTextureCache::Admit(const Key& key, const Entry& e, bool ahead, bool held) {
  ++perFile_[std::get<0>(key)];
  if (!held) {
    // Room is made first, so the bytes held never pass the budget while older ones can go.
    KeepWithinBudget(Bytes(e));
    Hold(Bytes(e));
  }
  Entry& kept = entries_.insert_or_assign(key, e).first->second;
  if (!ahead) return Use(kept);
  // Not shown yet: the first to give way when room is needed.
  kept.lastUsed = 0;
  kept.unseen = true;
  return &kept;
}

bool SvgTextureCache::RoomAhead(size_t bytes, bool make) {
  // Beside what is held, or in place of what has not been drawn for a while, or of
  // smaller pictures made ahead (quick to make when they show): never pushing out what a
  // frame draws now.
  auto idle = [&](const Entry& e) { return !e.unseen && e.lastUsed + kIdleFrames < frame_; };
  auto smaller = [&](const Entry& e) { return e.unseen && Bytes(e) < bytes; };
  if (!make) {
    size_t free = budget_ > live_ ? budget_ - live_ : 0u;
    for (const auto& [key, e] : entries_) free += idle(e) || smaller(e) ? Bytes(e) : 0u;
    return free >= bytes;
  }
  while (live_ + bytes > budget_) {
    auto first = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      const Entry& e = it->second;
      if ((!idle(e) && !smaller(e)) || e.slot.texture != nullptr) continue;
      // What has not been drawn for a while first, then the largest of those made ahead.
      const Entry* f = first == entries_.end() ? nullptr : &first->second;
      if (f == nullptr || (idle(e) && (!idle(*f) || IdleBefore(e, *f, live_ + bytes - budget_))) ||
          (!idle(e) && !idle(*f) && Bytes(e) > Bytes(*f))) {
        first = it;
      }
    }
    if (first == entries_.end()) return false;
    Drop(first);
  }
  return true;
}

bool SvgTextureCache::HeldNear(const Key& key) const {
  const std::string& file = std::get<0>(key);
  const int side = std::max(std::get<1>(key), std::get<2>(key));
  // Within one and a half times: drawn scaled, it stands in well until the size is made.
  auto near = [&](const Key& k) {
    const int other = std::max(std::get<1>(k), std::get<2>(k));
    return 3 * other >= 2 * side && 2 * other <= 3 * side;
  };
  for (auto it = entries_.lower_bound(Key{file, 0, 0}); it != entries_.end() && std::get<0>(it->first) == file; ++it) {
    if (near(it->first)) return true;
  }
  for (auto it = asked_.lower_bound(Key{file, 0, 0}); it != asked_.end() && std::get<0>(it->first) == file; ++it) {
    if (near(it->first)) return true;
  }
  for (auto it = arriving_.lower_bound(Key{file, 0, 0}); it != arriving_.end() && std::get<0>(it->first) == file; ++it) {
    if (near(it->first)) return true;
  }
  return false;
}

const SvgTextureCache::Entry* SvgTextureCache::Arrived(const Key& key, bool finish) {
  auto it = arriving_.find(key);
  if (it == arriving_.end()) return nullptr;
  Arriving& a = it->second;
  if (finish) a.upload->Finish();
  if (a.upload->failed()) {
    live_ -= std::min(live_, a.bytes);
    Refuse(std::get<0>(key), std::string("cannot make a texture: ") + SDL_GetError());
    arriving_.erase(it);
    return nullptr;
  }
  if (!a.upload->done()) return nullptr;
  Entry e = a.entry;
  e.tiles = a.upload->TakeTiles();
  if (e.tiles.size() == 1) {
    e.texture = e.tiles[0].texture;
    e.tiles.clear();
  }
  const bool ahead = a.ahead;
  arriving_.erase(it);
  return Admit(key, e, ahead, true);
}

void SvgTextureCache::Arrive() {
  // A frame's worth of pixels at most for what a frame asked for, a quarter for what is
  // made ahead: no one frame sends a large picture whole.
  const size_t frameBytes = FrameBytes();
  bool askedSent = false, aheadSent = false;
  for (auto it = arriving_.begin(); it != arriving_.end();) {
    const Key key = it->first;
    Arriving& a = it->second;
    ++it;
    bool& sent = a.ahead ? aheadSent : askedSent;
    if (sent) continue;
    sent = true;
    a.upload->Step(a.ahead ? frameBytes / 4u : frameBytes);
    Arrived(key, false);
  }
}

void SvgTextureCache::Collect() {
  if (workers_ == nullptr) return;
  for (PictureWorkers::Done& d : workers_->TakeDone(SIZE_MAX)) {
    auto asked = asked_.find(d.key);
    const bool ahead = asked != asked_.end() ? asked->second : d.ahead;
    if (asked != asked_.end()) asked_.erase(asked);
    TakeIn(d.key, std::move(d.made), ahead, false);
  }
}

SvgTextureCache::Key SvgTextureCache::FirstKey(const std::string& file, float w, float h, float reachW,
                                               float reachH) const {
  if (ClipScales(w, h, reachW, reachH)) return ReachKey(file, reachW, reachH);
  Capped(w, h);
  return Key{file, Exact(w), Exact(h)};
}

bool SvgTextureCache::Holds(const std::string& file) const {
  auto held = perFile_.find(file);
  return (held != perFile_.end() && held->second > 0) || uniform_.count(file) != 0u;
}

void SvgTextureCache::Want(const std::string& file, float w, float h, float reachW, float reachH) {
  if (workers_ == nullptr || failed_.count(file) != 0u || Holds(file) || w < 0.5f || h < 0.5f) return;
  const Key key = FirstKey(file, w, h, reachW, reachH);
  if (auto asked = asked_.find(key); asked != asked_.end() && !asked->second) return;
  workers_->Request(key, JobFor(key, true), false);
  asked_[key] = false;
}

void SvgTextureCache::MakeAhead(const std::string& file, float w, float h, float reachW, float reachH) {
  if (workers_ == nullptr || failed_.count(file) != 0u || w < 0.5f || h < 0.5f) return;
  if (auto look = probed_.find(file); look != probed_.end() && look->second) return;
  const Key key = FirstKey(file, w, h, reachW, reachH);
  // Made ahead only where nothing held could stand in for it.
  if (aheadGone_.count(key) != 0u || HeldNear(key)) return;
  // Asked again later when there is no room now.
  const size_t bytes = static_cast<size_t>(std::get<1>(key)) * static_cast<size_t>(std::get<2>(key)) * 4u;
  if (!RoomAhead(bytes, false)) return;
  PictureJob job = JobFor(key, true);
  job.waitedFor = false;
  workers_->Request(key, job, true);
  asked_[key] = true;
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
  // Kept on disk like any picture: a second start reads the look back.
  const Entry* small = Make(file, kProbeSide, kProbeSide, true);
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

SDL_Surface* SvgTextureCache::Refuse(const std::string& file, const std::string& why) {
  error_ = file + ": " + why;
  failed_[file] = error_;
  return nullptr;
}

void SvgTextureCache::Describe(Entry& e, MadePicture& made, const std::string& file) {
  e.opaque = made.opaque;
  e.uniform = made.uniform;
  e.color = made.color;
  e.width = made.width;
  e.height = made.height;
  e.runs = std::move(made.runs);
  // Not one colour at this size, so at none: no look needed later.
  if (!e.uniform) probed_.emplace(file, false);
}

bool SvgTextureCache::Fill(Entry& e, MadePicture& made, const std::string& file) {
  Describe(e, made, file);
  SDL_Surface* pixels = made.TakePixels();
  if (keepPixels_) {
    // Painted from its pixels; a texture only if something asks for one.
    e.source = pixels;
    return true;
  }
  // Drawn from its texture alone: the pixels are not kept beside it.
  if (!Share(e, *pixels)) e.texture = MakeTexture(pixels, e.opaque);
  SDL_FreeSurface(pixels);
  if (e.texture != nullptr) return true;
  Refuse(file, std::string("cannot make a texture: ") + SDL_GetError());
  return false;
}

const SvgTextureCache::Entry* SvgTextureCache::Make(const std::string& file, int bw, int bh, bool keep) {
  PictureJob job;
  job.file = file;
  job.width = bw;
  job.height = bh;
  job.keep = keep;
  job.forTexture = !keepPixels_;
  MadePicture made = PictureMaker::Make(job, disk_);
  if (!made.error.empty()) {
    Refuse(file, made.error);
    return nullptr;
  }
  rasterisations_ += made.rasterisations;
  Entry e;
  if (!Fill(e, made, file)) return nullptr;
  return Admit(Key{file, bw, bh}, e, false);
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
  Collect();
  Arrive();
  if (strips_.empty()) return;
  auto it = strips_.begin();
  it->second->Step(workMs_);
  if (it->second->done() || it->second->failed()) Adopt(it);
}

void SvgTextureCache::EndFrame() {
  ++frame_;
  // A quarter of a frame's worth at most: beside a texture being sent, a frame stays light.
  Retire(FrameBytes() / 4u);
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
  // Sizes asked for once long ago need no streak.
  std::erase_if(streaks_, [&](const auto& kv) { return frame_ - kv.second.lastFrame > 2; });
  if (entries_.size() <= kTrimAbove) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      it = Drop(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
