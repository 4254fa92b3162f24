#include "engine/sdl/picture_maker.h"

#include <optional>
#include <utility>

#include <SDL_image.h>

#include "engine/data_limits.h"
#include "engine/regular_file.h"
#include "engine/sdl/raster_cache.h"

namespace engine {

MadePicture& MadePicture::operator=(MadePicture&& other) noexcept {
  if (this == &other) return *this;
  if (pixels != nullptr) SDL_FreeSurface(pixels);
  pixels = std::exchange(other.pixels, nullptr);
  width = other.width;
  height = other.height;
  opaque = other.opaque;
  uniform = other.uniform;
  color = other.color;
  runs = std::move(other.runs);
  plainColour = other.plainColour;
  rasterisations = other.rasterisations;
  error = std::move(other.error);
  return *this;
}

MadePicture::~MadePicture() {
  if (pixels != nullptr) SDL_FreeSurface(pixels);
}

SDL_Surface* MadePicture::TakePixels() { return std::exchange(pixels, nullptr); }

SDL_Surface* PictureMaker::AsArgb(SDL_Surface* made) {
  const bool ours = (made->flags & (SDL_PREALLOC | SDL_DONTFREE | SDL_RLEACCEL)) == 0;
  SDL_Surface* argb = nullptr;
  if (made->format->format == SDL_PIXELFORMAT_ABGR8888 && ours) {
    argb = SDL_CreateRGBSurfaceWithFormatFrom(made->pixels, made->w, made->h, 32, made->pitch,
                                              SDL_PIXELFORMAT_ARGB8888);
  }
  if (argb == nullptr) {
    argb = SDL_ConvertSurfaceFormat(made, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(made);
    return argb;
  }
  // The rasteriser's RGBA turned into ARGB where it lies, red and blue swapped: a large
  // picture is never held twice while it is made.
  for (int y = 0; y < made->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(made->pixels) + static_cast<ptrdiff_t>(y) * made->pitch);
    for (int x = 0; x < made->w; ++x) {
      const Uint32 p = row[x];
      row[x] = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
    }
  }
  // The pixels go with the new surface, freed as the rasteriser's would have been.
  argb->flags = (argb->flags & ~static_cast<Uint32>(SDL_PREALLOC)) | (made->flags & SDL_SIMD_ALIGNED);
  made->flags |= SDL_PREALLOC;
  SDL_FreeSurface(made);
  return argb;
}

SDL_Surface* PictureMaker::Rasterise(const std::string& svg, int w, int h, std::string& why) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (rw == nullptr) {
    why = "not an SVG picture";
    return nullptr;
  }
  // Only SVG goes to the rasteriser; it leaks on some files that are no SVG at all.
  const bool isSvg = IMG_isSVG(rw) != 0;
  SDL_Surface* made = isSvg ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
  SDL_RWclose(rw);
  SDL_Surface* argb = made != nullptr ? AsArgb(made) : nullptr;
  if (argb == nullptr) why = isSvg ? "not a readable SVG picture" : "not an SVG picture";
  return argb;
}

SDL_Surface* PictureMaker::Pixels(const std::string& svg, int w, int h, const PictureJob& job, RasterCache* disk,
                                  MadePicture& made) {
  const bool keep = disk != nullptr && job.keep;
  if (keep) {
    if (SDL_Surface* kept = disk->Load(svg, w, h)) return kept;
  }
  const Uint64 start = SDL_GetPerformanceCounter();
  SDL_Surface* pixels = Rasterise(svg, w, h, made.error);
  if (pixels == nullptr) return nullptr;
  ++made.rasterisations;
  const double took =
      static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
  // What no frame waited for costs nothing to make again: it goes first when the folder
  // is full.
  if (keep) disk->Store(svg, w, h, pixels, job.waitedFor ? took : 0.0);
  return pixels;
}

void PictureMaker::Inspect(MadePicture& made, bool forTexture) {
  const SDL_Surface* s = made.pixels;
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
  made.width = s->w;
  made.height = s->h;
  made.opaque = (all & 0xff000000u) == 0xff000000u;
  made.uniform = differ == 0;
  made.color = {static_cast<Uint8>(ref >> 16), static_cast<Uint8>(ref >> 8), static_cast<Uint8>(ref),
                static_cast<Uint8>(ref >> 24)};
  // Where it holds colour: the canvas copies only those parts, the GPU player draws only
  // those blocks of a sparse picture.
  if (!made.opaque) made.runs = PixelRuns::Of(*s);
  if (forTexture && made.opaque) {
    // Without alpha the renderer copies it row by row onto the screen.
    if (SDL_Surface* rgb = SDL_ConvertSurfaceFormat(made.pixels, SDL_PIXELFORMAT_RGB888, 0)) {
      SDL_FreeSurface(made.pixels);
      made.pixels = rgb;
    }
  }
}

MadePicture PictureMaker::Make(const PictureJob& job, RasterCache* disk) {
  MadePicture made;
  std::string why;
  std::optional<std::string> svg = RegularFile::Read(job.file, DataLimits::kMediaBytes, &why);
  if (!svg) {
    made.error = why;
    return made;
  }
  if (job.probe) {
    // A large picture of one colour throughout is kept as that colour: a small copy tells.
    made.pixels = Pixels(*svg, kProbeSide, kProbeSide, job, disk, made);
    if (made.pixels == nullptr) return made;
    Inspect(made, job.forTexture);
    if (made.uniform) {
      made.plainColour = true;
      return made;
    }
    const int looked = made.rasterisations;
    made = MadePicture{};
    made.rasterisations = looked;
  }
  made.pixels = Pixels(*svg, job.width, job.height, job, disk, made);
  if (made.pixels == nullptr) return made;
  Inspect(made, job.forTexture);
  return made;
}

}  // namespace engine
