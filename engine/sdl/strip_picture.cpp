#include "engine/sdl/strip_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <SDL_image.h>

namespace engine {

namespace {

// The value of attribute `name` in the tag text, as [begin, end) of its quotes' inside.
bool Attribute(const std::string& tag, const std::string& name, size_t& begin, size_t& end) {
  for (size_t at = tag.find(name + "=\""); at != std::string::npos; at = tag.find(name + "=\"", at + 1)) {
    // A whole name: "width" is not the end of "stroke-width".
    if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    begin = at + name.size() + 2;
    end = tag.find('"', begin);
    return end != std::string::npos;
  }
  return false;
}

// A length in user units: a number, at most followed by "px".
bool Length(const std::string& text, float& out) {
  char* rest = nullptr;
  out = std::strtof(text.c_str(), &rest);
  const std::string unit(rest);
  return rest != text.c_str() && (unit.empty() || unit == "px") && out > 0.0f && std::isfinite(out);
}

std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

struct Root {
  size_t tagBegin = 0, tagEnd = 0;  // the root's tag, "<svg" to its '>'
  float w = 0.0f, h = 0.0f;
  float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

bool ReadRoot(const std::string& svg, Root& root) {
  root.tagBegin = svg.find("<svg");
  if (root.tagBegin == std::string::npos) return false;
  root.tagEnd = svg.find('>', root.tagBegin);
  if (root.tagEnd == std::string::npos) return false;
  const std::string tag = svg.substr(root.tagBegin, root.tagEnd - root.tagBegin);
  size_t b = 0, e = 0;
  if (!Attribute(tag, "width", b, e) || !Length(tag.substr(b, e - b), root.w)) return false;
  if (!Attribute(tag, "height", b, e) || !Length(tag.substr(b, e - b), root.h)) return false;
  if (!Attribute(tag, "viewBox", b, e)) return false;
  std::string box = tag.substr(b, e - b);
  std::replace(box.begin(), box.end(), ',', ' ');
  if (std::sscanf(box.c_str(), "%f %f %f %f", &root.box[0], &root.box[1], &root.box[2], &root.box[3]) != 4) return false;
  if (!(root.box[2] > 0.0f) || !(root.box[3] > 0.0f)) return false;
  // Same proportions, so the view box fills the viewport with no margin to align.
  const float kx = root.box[2] / root.w, ky = root.box[3] / root.h;
  return std::fabs(kx - ky) <= 1e-4f * std::max(kx, ky);
}

// The rasteriser's scale and size for a picture asked at w x h, as SDL_image finds them.
float ScaleFor(const Root& root, int w, int h) {
  return std::min(static_cast<float>(w) / root.w, static_cast<float>(h) / root.h);
}

}  // namespace

std::string StripPicture::Band(const std::string& svg, int width, int height, int top, int rows) {
  Root root;
  if (!ReadRoot(svg, root) || rows <= 0) return "";
  const double scale = static_cast<double>(ScaleFor(root, width, height));
  const double units = static_cast<double>(root.box[3] / root.h);  // view box units per user unit
  const double bandHeight = static_cast<double>(rows) / scale;
  std::string tag = svg.substr(root.tagBegin, root.tagEnd - root.tagBegin);
  size_t b = 0, e = 0;
  Attribute(tag, "viewBox", b, e);
  tag.replace(b, e - b,
              Number(static_cast<double>(root.box[0])) + " " +
                  Number(static_cast<double>(root.box[1]) + static_cast<double>(top) / scale * units) + " " +
                  Number(static_cast<double>(root.box[2])) + " " + Number(bandHeight * units));
  Attribute(tag, "height", b, e);
  tag.replace(b, e - b, Number(bandHeight));
  return svg.substr(0, root.tagBegin) + tag + svg.substr(root.tagEnd);
}

std::unique_ptr<StripPicture> StripPicture::Start(SDL_Renderer* renderer, std::string svg, int w, int h) {
  Root root;
  if (!ReadRoot(svg, root) || w <= 0 || h <= 0) return nullptr;
  std::unique_ptr<StripPicture> p(new StripPicture());
  const float scale = ScaleFor(root, w, h);
  p->width_ = static_cast<int>(std::ceil(root.w * scale));
  p->height_ = static_cast<int>(std::ceil(root.h * scale));
  if (p->width_ <= 0 || p->height_ <= 0) return nullptr;
  p->texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p->width_, p->height_);
  if (p->texture_ == nullptr) return nullptr;
  SDL_SetTextureBlendMode(p->texture_, SDL_BLENDMODE_BLEND);
  p->svg_ = std::move(svg);
  return p;
}

StripPicture::~StripPicture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
}

SDL_Texture* StripPicture::TakeTexture() {
  if (!done() || failed_) return nullptr;
  SDL_Texture* t = texture_;
  texture_ = nullptr;
  return t;
}

bool StripPicture::Rows(int top, int rows) {
  const std::string band = Band(svg_, width_, height_, top, rows);
  if (band.empty()) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(band.data(), static_cast<int>(band.size()));
  if (rw == nullptr) return false;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width_, rows);
  SDL_RWclose(rw);
  if (s == nullptr) return false;
  // A rounding may add a row; one short or another width is a band gone wrong.
  bool ok = s->w == width_ && s->h >= rows && s->format->format == SDL_PIXELFORMAT_RGBA32;
  if (ok) {
    for (int y = 0; y < rows && opaque_; ++y) {
      const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
      for (int x = 0; x < width_; ++x) {
        if (row[4 * x + 3] != 255) {
          opaque_ = false;
          break;
        }
      }
    }
    const SDL_Rect where{0, top, width_, rows};
    ok = SDL_UpdateTexture(texture_, &where, s->pixels, s->pitch) == 0;
  }
  SDL_FreeSurface(s);
  return ok;
}

bool StripPicture::Step(double ms) {
  if (failed_) return false;
  const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
  const Uint64 start = SDL_GetPerformanceCounter();
  while (!done()) {
    const int rows = std::min(bandRows_, height_ - next_);
    const Uint64 before = SDL_GetPerformanceCounter();
    if (!Rows(next_, rows)) {
      failed_ = true;
      return false;
    }
    next_ += rows;
    const double took = static_cast<double>(SDL_GetPerformanceCounter() - before) / perMs;
    // Bands of about a third of the time given, so a step ends near its time.
    const double perRow = std::max(took, 0.01) / rows;
    bandRows_ = std::clamp(static_cast<int>(ms / 3.0 / perRow), 8, 1024);
    if (static_cast<double>(SDL_GetPerformanceCounter() - start) / perMs >= ms) break;
  }
  return done();
}

}  // namespace engine
