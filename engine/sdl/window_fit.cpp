/*
 * Chooses an opening window size and place that the display and the renderer can hold. The calls
 * go in order: LookAtDisplay measures the room, Fit shrinks the asked size into it and centres it,
 * and Settle corrects the result once the window and renderer exist. They share size_, the size
 * decided so far, and note_, the message that Settle returns.
 */
#include "engine/sdl/window_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::string Text(WindowFit::Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }
}  // namespace

WindowFit::Size WindowFit::Within(Size asked, Size room) {
  // A size that fits is returned untouched; nothing is ever enlarged.
  if (asked.w <= room.w && asked.h <= room.h) return asked;
  // Layout only, never game state: plain doubles are fine here.
  const double scale = std::min(static_cast<double>(room.w) / asked.w, static_cast<double>(room.h) / asked.h);
  // The tighter side sets the scale: 4000x1000 in a room of 2000x1032 halves to 2000x500. The
  // floor of 1 keeps a very thin shape from losing a side.
  return {std::max(1, static_cast<int>(std::floor(asked.w * scale))),
          std::max(1, static_cast<int>(std::floor(asked.h * scale)))};
}

void WindowFit::LookAtDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool screenless = driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
  // Leaving here keeps the fixed room and the centred position, and screen_ stays false so usable_
  // is not relied on.
  if (screenless || SDL_GetDisplayUsableBounds(0, &usable_) != 0 || usable_.w <= 0 || usable_.h <= kTitleBarRoom) return;
  screen_ = true;
  room_ = {usable_.w, usable_.h - kTitleBarRoom};
}

WindowFit::Size WindowFit::Fit(Size asked, bool fullscreen) {
  asked_ = asked;
  // Returns before size_ is set; with size_ still zero, Settle does nothing.
  if (fullscreen) return asked;
  size_ = Within(asked, room_);
  if (!(size_ == asked)) {
    if (screen_) {
      Note("the screen's usable area (" + Text({usable_.w, usable_.h}) + ", with room for a title bar)");
    } else {
      Note("the largest window without a screen (" + Text(room_) + ")");
    }
  }
  if (screen_) {
    // Centred in the room below the title bar's.
    x_ = usable_.x + (usable_.w - size_.w) / 2;
    // With usable bounds of 1920x1080 at the origin, a 1280x720 window gets x 320 and y 48 + (1032
    // - 720) / 2 = 204.
    y_ = usable_.y + kTitleBarRoom + (room_.h - size_.h) / 2;
  }
  return size_;
}

void WindowFit::Note(const std::string& what) {
  note_ = "a " + Text(asked_) + " window does not fit " + what + "; it opens at " + Text(size_) + ", the same shape";
}

std::string WindowFit::Settle(SDL_Window* window, SDL_Renderer* renderer) {
  if (size_.w <= 0 || size_.h <= 0) return "";
  SDL_RendererInfo info{};
  int pw = 0, ph = 0;
  if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0 &&
      SDL_GetRendererOutputSize(renderer, &pw, &ph) == 0 && pw > 0 && ph > 0) {
    // The frame is one texture of the window's pixels; on a high-DPI screen a point is more.
    const double perPoint = std::max(static_cast<double>(pw) / size_.w, static_cast<double>(ph) / size_.h);
    // Turns the pixel limit into points: 2560 pixels across 1280 points is 2 per point, so a 4096
    // limit allows 2048 points.
    const Size most{static_cast<int>(info.max_texture_width / perPoint), static_cast<int>(info.max_texture_height / perPoint)};
    const Size smaller = Within(size_, most);
    if (!(smaller == size_)) {
      size_ = smaller;
      SDL_SetWindowSize(window, size_.w, size_.h);
      // Replaces any note from Fit, so one line covers the whole change from the asked size to the
      // final one.
      Note("the renderer's largest picture (" + Text(most) + " points)");
    }
  }
  int top = 0;
  if (screen_ && SDL_GetWindowBordersSize(window, &top, nullptr, nullptr, nullptr) == 0 && top > 0) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    // SDL positions the window's content, not its frame, so the title bar starts at y - top. With
    // usable_.y 0, top 37 and y 20, the window moves down to 37.
    if (y - top < usable_.y) SDL_SetWindowPosition(window, x, usable_.y + top);
  }
  return note_;
}

}  // namespace engine
