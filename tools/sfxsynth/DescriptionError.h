#pragma once

#include <stdexcept>
#include <string>

namespace sfx {

// Thrown for anything wrong with a sound description; the message already names the file.
class DescriptionError : public std::runtime_error {
 public:
  explicit DescriptionError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace sfx
