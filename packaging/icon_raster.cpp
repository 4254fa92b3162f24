// Draws an SVG into square PNGs with the same SDL_image rasteriser the game draws its
// pictures with, so the launcher icon looks like the game's own art at every size.
//   tolvarin_icon_raster ICON.svg SIZE OUT.png [SIZE OUT.png ...]
#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <string>

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "tolvarin_icon_raster: %s\n", message.c_str());
  return 1;
}

bool ParseSize(const char* text, int& size) {
  std::string s = text;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), size);
  return ec == std::errc() && ptr == s.data() + s.size() && size >= 16 && size <= 1024;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 2) % 2 != 0) return Fail("usage: tolvarin_icon_raster ICON.svg SIZE OUT.png [SIZE OUT.png ...]");
  const std::string svg = argv[1];
  for (int i = 2; i + 1 < argc; i += 2) {
    int size = 0;
    if (!ParseSize(argv[i], size)) return Fail(std::string("size is 16 to 1024 pixels, not '") + argv[i] + "'");
    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    if (rw == nullptr) return Fail(svg + ": " + SDL_GetError());
    bool isSvg = IMG_isSVG(rw) != 0;
    SDL_Surface* surface = isSvg ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    SDL_RWclose(rw);
    if (!isSvg) return Fail(svg + ": not an SVG picture");
    if (surface == nullptr) return Fail(svg + ": " + IMG_GetError());
    bool square = surface->w == size && surface->h == size;
    int saved = square ? IMG_SavePNG(surface, argv[i + 1]) : -1;
    SDL_FreeSurface(surface);
    if (!square) return Fail(svg + ": the picture is not square");
    if (saved != 0) return Fail(std::string(argv[i + 1]) + ": " + IMG_GetError());
  }
  return 0;
}
