#pragma once

namespace engine {

// The float functions that play depends on (turning, aiming, spawning, clips, flight).
// They are our own, built from + - * / in double precision, so that a run comes out
// to the same bits on every machine and C library; the C library's versions differ in
// the last bit from one platform to the next. Special values follow the C library's
// rules (NaN in, NaN out; signed zeros; infinities). Drawing and sound, which never
// feed back into play, may keep the library's.
float Sin(float x);
float Cos(float x);
float Atan2(float y, float x);
// Exact, as the C library's is: the remainder of x / y with the sign of x.
float Fmod(float x, float y);
float Exp2(float x);

}  // namespace engine
