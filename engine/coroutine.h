#pragma once

// The C++20 coroutine names the engine uses, from <coroutine>. Emscripten 3.1.6's
// libc++ has them only in <experimental/coroutine> (namespace std::experimental), where
// its clang 14 also looks for them, with a warning at every coroutine that a later clang
// will stop looking there. The names are brought into std, and that warning is off for
// the rest of each file that includes this.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
