#pragma once

#include <functional>
#include <string>

namespace engine {

// Opens links in a new tab of the browser. A tab the browser refuses (a popup blocker)
// is reported, not taken for opened.
class PageLinkOpener {
 public:
  using Log = std::function<void(const std::string&)>;
  explicit PageLinkOpener(Log log) : log_(std::move(log)) {}
  void Open(const std::string& url);
  void Poll() {}

 private:
  Log log_;
};

}  // namespace engine
