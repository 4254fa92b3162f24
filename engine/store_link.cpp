#include "engine/store_link.h"

#include <string_view>

namespace engine {

std::string StoreWebPage(const std::string& link) {
  constexpr std::string_view kApp = "market://details?";
  constexpr std::string_view kWeb = "https://play.google.com/store/apps/details?";
  if (link.size() <= kApp.size() || link.compare(0, kApp.size(), kApp) != 0) return link;
  std::string query = link.substr(kApp.size());
  // Only an id in the store's alphabet goes on to the web; anything stranger stays the
  // app link, which no browser follows.
  for (char c : query) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '_' || c == '=' || c == '&' || c == '-' || c == '%';
    if (!plain) return link;
  }
  return std::string(kWeb) + query;
}

}  // namespace engine
