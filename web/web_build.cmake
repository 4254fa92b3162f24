# Settings of the browser build (the web preset), read before the targets.
if(NOT TOLVARIN_WEB_PREFIX)
  set(TOLVARIN_WEB_PREFIX "$ENV{TOLVARIN_WEB_PREFIX}")
endif()
if(NOT TOLVARIN_WEB_PREFIX OR NOT EXISTS "${TOLVARIN_WEB_PREFIX}/lib")
  message(FATAL_ERROR "The browser build needs the libraries from scripts/setup-web.sh: "
                      "set TOLVARIN_WEB_PREFIX to the folder it prints (bash scripts/web.sh does that).")
endif()
# Emscripten's toolchain only looks below its own root; the libraries are a second one,
# searched first: Emscripten's root has an SDL2 package of its own that asks for its
# downloaded port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${TOLVARIN_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${TOLVARIN_WEB_PREFIX}")
set(SDL2_DIR "${TOLVARIN_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "SDL2 built by scripts/setup-web.sh" FORCE)
set(TOLVARIN_BUILD_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)
# Emscripten's libc++ lacks some C++20 pieces the code uses; engine/web/compat adds them.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/engine/web/compat")
# The engine reports broken files through exceptions; Emscripten turns them off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The page and everything it downloads.
set(TOLVARIN_PAGE_DIR "${CMAKE_BINARY_DIR}/page")
# The label fonts cut down to the characters the game shows (web/CMakeLists.txt).
set(TOLVARIN_WEB_FONT_DIR "${CMAKE_BINARY_DIR}/web-fonts")
# SDL2_image reads PNG through its built-in stb_image and writes it with miniz, yet its
# installed package file still asks for libpng; an empty target answers it.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
# Only static libraries are built for the browser; the desktop's target names point at them.
find_package(SDL2 REQUIRED)
foreach(_lib SDL2_image SDL2_ttf SDL2_mixer)
  find_package(${_lib} REQUIRED)
  if(NOT TARGET ${_lib}::${_lib})
    add_library(${_lib}::${_lib} ALIAS ${_lib}::${_lib}-static)
  endif()
endforeach()
