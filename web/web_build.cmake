# Settings of the browser build (the web preset), read before the targets.
if(NOT TOLVARIN_WEB_PREFIX)
  set(TOLVARIN_WEB_PREFIX "$ENV{TOLVARIN_WEB_PREFIX}")
endif()
if(NOT TOLVARIN_WEB_PREFIX OR NOT EXISTS "${TOLVARIN_WEB_PREFIX}/lib")
  message(FATAL_ERROR "The browser build needs the libraries from scripts/setup-web.sh: "
                      "set TOLVARIN_WEB_PREFIX to the folder it prints (bash scripts/web.sh does that).")
endif()
# Emscripten's toolchain only looks below its own root; the libraries are a second one.
list(APPEND CMAKE_FIND_ROOT_PATH "${TOLVARIN_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${TOLVARIN_WEB_PREFIX}")
set(TOLVARIN_BUILD_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)
# The engine reports broken files through exceptions; Emscripten turns them off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The page and everything it downloads.
set(TOLVARIN_PAGE_DIR "${CMAKE_BINARY_DIR}/page")
