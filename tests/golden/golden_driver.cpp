// Plays the real program as a player would, for making the recordings in recordings/:
// loaded into `tolvarin` with LD_PRELOAD, it looks at each finished frame (read back just
// before it is shown) and puts fingers on the screen through SDL's own event queue, the
// way a touch screen's events arrive. What to do comes from $TOLVARIN_DRIVE, steps
// separated by ';':
//   wait S          do nothing for S seconds
//   tap X Y         touch the point (fractions of the window) for a tenth of a second
//   defend S        for S seconds aim each turret at the alien nearest the brain on its
//                   side, as seen on screen (both fingers stay down)
//   quit            ask the program to quit, as closing the window does
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Step {
  std::string what;
  float a = 0.0f, b = 0.0f;
};

struct Driver {
  std::vector<Step> steps;
  size_t next = 0;
  Uint32 stepStart = 0;
  bool started = false;
  bool fingerDown[3] = {false, false, false};
  std::vector<Uint32> pixels;

  Driver() {
    const char* script = std::getenv("TOLVARIN_DRIVE");
    std::stringstream all(script ? script : "");
    std::string part;
    while (std::getline(all, part, ';')) {
      std::stringstream words(part);
      Step s;
      if (!(words >> s.what)) continue;
      words >> s.a >> s.b;
      steps.push_back(s);
    }
  }

  static void Finger(Uint32 type, int finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.timestamp = SDL_GetTicks();
    e.tfinger.touchId = 77;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1.0f;
    SDL_PushEvent(&e);
  }

  void Touch(int finger, bool down, float x, float y) {
    if (down) {
      Finger(fingerDown[finger] ? SDL_FINGERMOTION : SDL_FINGERDOWN, finger, x, y);
    } else if (fingerDown[finger]) {
      Finger(SDL_FINGERUP, finger, x, y);
    }
    fingerDown[finger] = down;
  }

  // The alien nearest the brain on each side, from the frame's pixels: the aliens' bodies
  // are the only hot pink outside the shield.
  void Aim(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) return;
    const float cx = static_cast<float>(w) * 0.5f, cy = static_cast<float>(h) * 0.5f;
    // The shield's radius: the field is 10 units tall, or as wide as the window allows.
    const float shield = std::min(static_cast<float>(w) * 0.37f, static_cast<float>(h) * 0.205f);
    float best[2] = {1e30f, 1e30f};
    float at[2][2] = {{cx - shield * 1.5f, cy}, {cx + shield * 1.5f, cy}};
    for (int y = 0; y < h; y += 2) {
      for (int x = 0; x < w; x += 2) {
        const Uint32 p = pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        const int r = static_cast<int>((p >> 16) & 255u), g = static_cast<int>((p >> 8) & 255u),
                  b = static_cast<int>(p & 255u);
        if (r < 200 || g > 110 || b < 60 || b > 190) continue;
        const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
        const float d = dx * dx + dy * dy;
        if (d < shield * shield) continue;
        const int side = dx < 0.0f ? 0 : 1;
        if (d < best[side]) {
          best[side] = d;
          at[side][0] = static_cast<float>(x);
          at[side][1] = static_cast<float>(y);
        }
      }
    }
    for (int side = 0; side < 2; ++side) {
      Touch(side + 1, true, at[side][0] / static_cast<float>(w), at[side][1] / static_cast<float>(h));
    }
  }

  void Frame(SDL_Renderer* renderer) {
    const Uint32 now = SDL_GetTicks();
    if (!started) {
      started = true;
      stepStart = now;
    }
    while (next < steps.size()) {
      const Step& s = steps[next];
      const float elapsed = static_cast<float>(now - stepStart) / 1000.0f;
      bool done = false;
      if (s.what == "wait") {
        done = elapsed >= s.a;
      } else if (s.what == "tap") {
        Touch(0, elapsed < 0.1f, s.a, s.b);
        done = elapsed >= 0.1f;
      } else if (s.what == "defend") {
        if (elapsed < s.a) {
          Aim(renderer);
        } else {
          Touch(1, false, 0.0f, 0.0f);
          Touch(2, false, 0.0f, 0.0f);
          done = true;
        }
      } else if (s.what == "quit") {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        done = true;
      } else {
        std::fprintf(stderr, "golden driver: unknown step '%s'\n", s.what.c_str());
        done = true;
      }
      if (!done) return;
      ++next;
      stepStart = now;
    }
  }
};

Driver& TheDriver() {
  static Driver driver;
  return driver;
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  TheDriver().Frame(renderer);
  real(renderer);
}
