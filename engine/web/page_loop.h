#pragma once

#include <functional>

namespace engine {

// The browser's main loop: one frame per animation frame of the page, nothing while
// the page is hidden. The browser owns the loop, so Run returns at once.
class PageLoop {
 public:
  struct Hooks {
    std::function<bool()> frame;                // false stops the loop
    std::function<void(bool hidden)> visibility;  // the page was hidden or shown again
  };
  static void Run(Hooks hooks);
  static bool hidden();
};

}  // namespace engine
