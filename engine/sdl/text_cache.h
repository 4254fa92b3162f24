#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/text.h"

namespace engine {

// Label textures made with SDL_ttf. Labels set their text every frame, so a texture is
// looked up by what it shows (string, size, weight, alignment) and only made again when
// one of those changes. Glyphs are rendered white and tinted when drawn, so a colour
// change or a fade never rebuilds anything. Sizes step like the picture cache does.
class TextCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;  // see Texture()
    SDL_Surface* pixels = nullptr;   // ARGB8888, kept when the cache keeps pixels
    int width = 0;
    int height = 0;
    float lineHeight = 0.0f;  // pixels of one line in this texture
    uint64_t lastUsed = 0;
  };

  TextCache(SDL_Renderer* renderer, std::string regularFont, std::string boldFont);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // False (with error()) when the fonts cannot be opened.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // The texture for `text` with lines `linePixels` high; nullptr for an empty text.
  // `reachPixels`, when larger, is the tallest its clips show its lines: while its size
  // keeps changing it is drawn from one texture made at that size, and made at its own
  // size once that holds for a few frames.
  const Entry* Get(const std::string& text, float linePixels, bool bold, TextAlign align, float reachPixels = 0.0f);
  void EndFrame();
  // Keeps each label's pixels and makes its texture only when asked (Texture()): for a
  // renderer that paints labels itself. Set before the first Get().
  void KeepPixels(bool keep) { keepPixels_ = keep; }
  // The entry's texture, made now if it has none yet.
  SDL_Texture* Texture(const Entry& e);

  // Full-screen RGBA frames that labels may add up to; past it, the labels shown
  // longest ago go. Counters make a label for every number they show, so the cache
  // fills whatever it is given; one frame holds many screens of labels.
  static constexpr int kBudgetFrames = 1;
  void SetWindow(int width, int height);
  size_t budgetBytes() const { return budget_; }
  size_t liveBytes() const { return live_; }
  size_t peakBytes() const { return peak_; }

  // Textures made so far: the same label set again must not add to it.
  int builds() const { return builds_; }
  size_t size() const { return entries_.size(); }
  // Whether the regular font has a glyph for the code point.
  bool HasGlyph(uint32_t codePoint);

 private:
  TTF_Font* Font(int pointSize, bool bold);
  using Key = std::tuple<std::string, int, bool, int>;
  Key KeyFor(const std::string& text, float linePixels, bool bold, TextAlign align) const;
  // The label at `key`, made now if it is not held.
  const Entry* Obtain(const Key& key);
  static constexpr int kSteadyFrames = 3;
  struct Streak {
    uint64_t lastFrame = 0;
    int frames = 0;
    float pixels = 0.0f;
  };
  std::map<Key, Streak> streaks_;  // how long a scaled label has been asked for at one size
  void Release(Entry& e);
  void Hold(size_t bytes);
  // Lets the labels shown longest ago go (never one shown this frame) until `incoming`
  // more bytes fit.
  void KeepWithinBudget(size_t incoming = 0);
  SDL_Renderer* renderer_;
  std::string regularFile_;
  std::string boldFile_;
  std::string error_;
  float lineSkipPerPoint_ = 1.0f;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::map<Key, Entry> entries_;
  int builds_ = 0;
  bool ttfStarted_ = false;
  bool keepPixels_ = false;
  uint64_t frame_ = 0;
  size_t budget_ = SIZE_MAX;
  size_t live_ = 0;
  size_t peak_ = 0;
};

}  // namespace engine
