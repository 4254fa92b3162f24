#pragma once

#include <string>

#include <SDL.h>

namespace engine {

// The opening window's size and place. A window larger than what it may take - the
// display's usable area less room for a title bar, or the renderer's largest texture -
// is made smaller, keeping its shape, and says so in one line. Drivers without a screen
// (offscreen, dummy) offer a fixed room, so that no size the command line accepts needs
// more memory than a desktop has.
class WindowFit {
 public:
  struct Size {
    int w = 0;
    int h = 0;
    bool operator==(const Size&) const = default;
  };
  static constexpr int kTitleBarRoom = 48;     // points kept above the window for its title bar
  static constexpr int kScreenlessRoom = 4096;

  // `asked`, or the largest size of its shape within `room`.
  static Size Within(Size asked, Size room);

  // Before the window is made: the room and the place the display offers.
  void LookAtDisplay();
  // A full screen takes the screen whatever was asked.
  Size Fit(Size asked, bool fullscreen);
  int x() const { return x_; }
  int y() const { return y_; }
  // After: never beyond the renderer's largest texture (in the window's pixels), and the
  // title bar on the screen. "" or the line to log.
  std::string Settle(SDL_Window* window, SDL_Renderer* renderer);

 private:
  void Note(const std::string& what);
  Size asked_;
  Size size_;
  Size room_{kScreenlessRoom, kScreenlessRoom};
  bool screen_ = false;
  SDL_Rect usable_{0, 0, 0, 0};
  int x_ = SDL_WINDOWPOS_CENTERED;
  int y_ = SDL_WINDOWPOS_CENTERED;
  std::string note_;
};

}  // namespace engine
