#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace engine {

// The whole text as one number of type T, as std::from_chars reads it (no spaces, no
// leading '+'), or false when anything is left over or the number is out of T's range.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace engine
