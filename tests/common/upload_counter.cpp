/*
 * Counts texture uploads by standing between the program and SDL. With the linker's --wrap, a call
 * to one of these functions arrives at its __wrap_ version, which raises one shared count and
 * passes the arguments and result through unchanged. The count only grows, so a test compares the
 * values before and after.
 */
#include "tests/common/upload_counter.h"

#include <atomic>

#include <SDL.h>

namespace {
// Atomic, so calls from several threads are not lost.
std::atomic<int64_t> uploads{0};
}  // namespace

int64_t testutil::UploadCounter::Count() { return uploads.load(); }

// The linker's --wrap: our calls land here, the real ones are __real_*.
extern "C" {
// C linkage keeps these names unmangled, as --wrap matches plain symbol names. The linker binds
// each __real_ name to the SDL function.
SDL_Texture* __real_SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface);
int __real_SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);
int __real_SDL_LockTexture(SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch);
int __real_SDL_LockTextureToSurface(SDL_Texture* texture, const SDL_Rect* rect, SDL_Surface** surface);

SDL_Texture* __wrap_SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
  // Counted before the real call, so an upload that SDL fails counts as well.
  ++uploads;
  return __real_SDL_CreateTextureFromSurface(renderer, surface);
}
int __wrap_SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
  ++uploads;
  return __real_SDL_UpdateTexture(texture, rect, pixels, pitch);
}
int __wrap_SDL_LockTexture(SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch) {
  ++uploads;
  return __real_SDL_LockTexture(texture, rect, pixels, pitch);
}
int __wrap_SDL_LockTextureToSurface(SDL_Texture* texture, const SDL_Rect* rect, SDL_Surface** surface) {
  ++uploads;
  return __real_SDL_LockTextureToSurface(texture, rect, surface);
}
}
