#pragma once

#include <string>

namespace engine {

// Integers and floats by key. A key never written reads as the caller's default; a key
// written as one type reads as the default when asked for as the other.
class Preferences {
 public:
  virtual ~Preferences() = default;
  virtual int GetInt(const std::string& key, int defaultValue) const = 0;
  virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  // Called by the engine at the end of every frame: a store that saves itself writes the
  // frame's changes out here, once however many there were.
  virtual void EndFrame() {}
};

}  // namespace engine
