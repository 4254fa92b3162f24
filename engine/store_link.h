#pragma once

#include <string>

namespace engine {

// The store's own web page for a store link, for platforms without the store's app: a
// "market://details?id=..." link becomes the store's documented https page for the same
// id (the rest of the query kept). Any other link comes back unchanged.
std::string StoreWebPage(const std::string& link);

}  // namespace engine
