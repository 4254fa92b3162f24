/*
 * Plain value types for 2D and 3D vectors and colours, with the small arithmetic used on them. The
 * operators take and return copies and share no state, so calls can be chained freely. The colour
 * blend is built on the scalar one, component by component.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  // Exact comparison without tolerance, so a NaN component makes a vector unequal even to itself.
  friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
  float Length() const { return std::sqrt(x * x + y * y); }
  Vec2 Normalized() const {
    float len = Length();
    // A zero or NaN length yields the zero vector instead of a division by it.
    return len > 0.0f ? Vec2{x / len, y / len} : Vec2{};
  }
};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  Vec3 Normalized() const {
    float len = Length();
    return len > 0.0f ? Vec3{x / len, y / len, z / len} : Vec3{};
  }
  Vec2 xy() const { return {x, y}; }
};

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  friend bool operator==(Color p, Color q) {
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
  }
};

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// t is not clamped: Lerp(2, 4, 1.5) gives 5, past the far end.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

constexpr float kDegToRad = 0.017453292f;

}  // namespace engine
