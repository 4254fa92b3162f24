/*
 * Renders label text to white surfaces with SDL_ttf and keeps the results in a map, so a repeated
 * request costs a lookup. Get turns a line height into a font size, picks between the label's own
 * size and the size its clip reaches, and leaves building to Obtain, which takes fonts from Font.
 * What is built is counted in live_ through Hold and uncounted through Release, and
 * KeepWithinBudget runs before new bytes are added. EndFrame must run once per frame: it advances
 * frame_, which eviction and the steadiness count both compare against.
 */
#include "engine/sdl/text_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/regular_file.h"
#include "engine/sdl/svg_texture_cache.h"

namespace engine {

namespace {
constexpr int kProbePoints = 100;
constexpr uint64_t kKeepFrames = 60;
// At or below this many labels, idle ones stay until the budget needs their room.
constexpr size_t kTrimAbove = 64;

// An entry holding both pixels and a texture counts twice: at 200 x 50 each copy is 40,000 bytes,
// so 80,000 together.
size_t Bytes(const TextCache::Entry& e) {
  const size_t one = static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4u;
  return (e.texture != nullptr ? one : 0u) + (e.pixels != nullptr ? one : 0u);
}
}  // namespace

// The bytes are worked out before the pointers are cleared, since Bytes reads them. The min keeps
// the unsigned total from wrapping below zero.
void TextCache::Release(Entry& e) {
  live_ -= std::min(live_, Bytes(e));
  if (e.texture != nullptr) SDL_DestroyTexture(e.texture);
  if (e.pixels != nullptr) SDL_FreeSurface(e.pixels);
  e.texture = nullptr;
  e.pixels = nullptr;
}

void TextCache::Hold(size_t bytes) {
  live_ += bytes;
  peak_ = std::max(peak_, live_);
}

void TextCache::SetWindow(int width, int height) {
  // A 1920 x 1080 window gives 8,294,400 bytes; a window without a size leaves the cache
  // unlimited.
  budget_ = width > 0 && height > 0
                ? static_cast<size_t>(kBudgetFrames) * static_cast<size_t>(width) * static_cast<size_t>(height) * 4u
                : SIZE_MAX;
  peak_ = live_;
  KeepWithinBudget();
}

void TextCache::KeepWithinBudget(size_t incoming) {
  while (live_ + incoming > budget_) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      // A label used this frame has lastUsed equal to frame_ and is passed over, so entries
      // already handed out this frame stay valid even if the total remains over budget.
      if (it->second.lastUsed < frame_ && (oldest == entries_.end() || it->second.lastUsed < oldest->second.lastUsed)) {
        oldest = it;
      }
    }
    if (oldest == entries_.end()) return;  // all on screen now
    Release(oldest->second);
    entries_.erase(oldest);
  }
}

TextCache::TextCache(SDL_Renderer* renderer, std::string regularFont, std::string boldFont)
    : renderer_(renderer), regularFile_(std::move(regularFont)), boldFile_(std::move(boldFont)) {
  // SDL_ttf counts its users; every cache starts and stops it once.
  if (TTF_Init() != 0) {
    error_ = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return;
  }
  ttfStarted_ = true;
  // Equal file names are also how Font knows that it has to embolden the regular face.
  if (boldFile_.empty()) boldFile_ = regularFile_;
  TTF_Font* probe = Font(kProbePoints, false);
  if (probe == nullptr) {
    error_ = regularFile_ + ": cannot open the font: " + TTF_GetError();
    return;
  }
  if (Font(kProbePoints, true) == nullptr) {
    error_ = boldFile_ + ": cannot open the font: " + TTF_GetError();
    return;
  }
  // Text sizes are line heights; fonts are opened by point size.
  lineSkipPerPoint_ = static_cast<float>(TTF_FontLineSkip(probe)) / static_cast<float>(kProbePoints);
  if (lineSkipPerPoint_ <= 0.0f) lineSkipPerPoint_ = 1.0f;
}

TextCache::~TextCache() {
  for (auto& [key, e] : entries_) Release(e);
  // Fonts have to be closed before TTF_Quit shuts the library down.
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextCache::Font(int pointSize, bool bold) {
  auto key = std::make_pair(pointSize, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::string& file = bold ? boldFile_ : regularFile_;
  // SDL_ttf opens the file itself (and keeps it): it is looked at first, so a FIFO or a
  // device in its place is an error, not a wait.
  std::string why;
  if (!RegularFile::Check(file, &why)) {
    // TTF_GetError reads SDL's error string, so the constructor's message carries this reason too.
    SDL_SetError("%s", why.c_str());
    return nullptr;
  }
  TTF_Font* f = TTF_OpenFont(file.c_str(), pointSize);
  if (f == nullptr) return nullptr;
  // Without a separate bold file the regular face is emboldened.
  if (bold && boldFile_ == regularFile_) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  // Opened fonts stay until the destructor; a failed open is not stored, so the next request tries
  // again.
  fonts_[key] = f;
  return f;
}

bool TextCache::HasGlyph(uint32_t codePoint) {
  TTF_Font* f = Font(kProbePoints, false);
  return f != nullptr && TTF_GlyphIsProvided32(f, codePoint) != 0;
}

TextCache::Key TextCache::KeyFor(const std::string& text, float linePixels, bool bold, TextAlign align) const {
  const int bucket = SvgTextureCache::Bucket(linePixels);
  // With a line skip of 1.2 pixels per point, a bucket of 48 pixels gives 40 points. Heights that
  // share a bucket share one label.
  const int points = std::max(1, static_cast<int>(std::lround(static_cast<float>(bucket) / lineSkipPerPoint_)));
  return {text, points, bold, static_cast<int>(align)};
}

const TextCache::Entry* TextCache::Get(const std::string& text, float linePixels, bool bold, TextAlign align,
                                       float reachPixels) {
  // Written as a negation so that NaN is turned away along with heights below one pixel.
  if (text.empty() || !ok() || !(linePixels >= 1.0f)) return nullptr;
  const Key key = KeyFor(text, linePixels, bold, align);
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  if (reachPixels > linePixels * 1.01f) {
    // Growing or shrinking (a panel popping in): one texture, scaled, until it settles.
    // Settled means the same height frame after frame, not only the same size step.
    Streak& s = streaks_[key];
    const bool same = std::fabs(linePixels - s.pixels) <= 0.002f * linePixels;
    // Several requests in one frame count once; a skipped frame or a changed height starts again
    // at 1. At a steady 40 pixels in frames 10, 11 and 12 the count runs 1, 2, 3, and the third
    // request gets its own size. A move to 40.1 exceeds the 0.08 tolerance and resets it.
    s.frames = s.lastFrame == frame_ ? s.frames : s.lastFrame + 1 == frame_ && same ? s.frames + 1 : 1;
    s.lastFrame = frame_;
    s.pixels = linePixels;
    if (s.frames < kSteadyFrames) return Obtain(KeyFor(text, reachPixels, bold, align));
    // Once the label is held at its own size, the lookup at the top of Get answers first and no
    // streak is needed.
    streaks_.erase(key);
  }
  return Obtain(key);
}

const TextCache::Entry* TextCache::Obtain(const Key& key) {
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  const std::string& text = std::get<0>(key);
  const int points = std::get<1>(key);
  const bool bold = std::get<2>(key);
  const auto align = static_cast<TextAlign>(std::get<3>(key));
  TTF_Font* font = Font(points, bold);
  if (font == nullptr) return nullptr;
  // One font serves every alignment at its size and weight, so the alignment is set again before
  // each render.
  TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                            : TTF_WRAPPED_ALIGN_CENTER);
  // Width 0 breaks lines only at "\n".
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (surface == nullptr) return nullptr;
  ++builds_;
  Entry e;
  e.width = surface->w;
  e.height = surface->h;
  e.lineHeight = static_cast<float>(TTF_FontLineSkip(font));
  e.lastUsed = frame_;
  if (keepPixels_) {
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surface);
      surface = argb;
      if (surface == nullptr) return nullptr;
    }
    e.pixels = surface;
  } else {
    e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (e.texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  }
  // Room is made before the label joins the map, then its bytes are counted. Map nodes do not
  // move, so the returned pointer holds until the label is dropped.
  KeepWithinBudget(Bytes(e));
  Hold(Bytes(e));
  return &entries_.emplace(key, e).first->second;
}

// The entry must be one Get returned this frame: its lastUsed then keeps KeepWithinBudget from
// dropping it while its texture is added. Only the texture's bytes are counted here, as the pixels
// were counted when built.
SDL_Texture* TextCache::Texture(const Entry& entry) {
  auto& e = const_cast<Entry&>(entry);
  if (e.texture == nullptr && e.pixels != nullptr) {
    e.texture = SDL_CreateTextureFromSurface(renderer_, e.pixels);
    if (e.texture != nullptr) {
      SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      const size_t bytes = static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4u;
      KeepWithinBudget(bytes);
      Hold(bytes);
    }
  }
  return e.texture;
}

void TextCache::EndFrame() {
  // Advancing first makes the labels just drawn eligible for eviction below, so pointers from Get
  // must not be kept past this call.
  ++frame_;
  std::erase_if(streaks_, [&](const auto& kv) { return frame_ - kv.second.lastFrame > 2; });
  KeepWithinBudget();
  if (entries_.size() <= kTrimAbove) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // A label last used in frame 100 goes when frame_ reaches 161.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      Release(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
