#!/usr/bin/env bash
# Installs Emscripten and builds the libraries the browser build links against, from
# Debian's source packages at the versions the desktop build uses. The built libraries
# are kept in ~/.cache/tolvarin-web/<version>/prefix, so a second run only checks them.
# Prints the prefix on its last line of standard output.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

# Bump when the recipes below change, so old caches are not mixed with new builds.
recipe=2
cache_root="${TOLVARIN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tolvarin-web}"
jobs="${TOLVARIN_JOBS:-$(nproc)}"
log_dir="$cache_root/logs"
mkdir -p "$log_dir"

current_step=""
current_log=""
on_error() {
  echo "setup-web: step '$current_step' failed${current_log:+; its log: $current_log}" >&2
  if [ -n "$current_log" ] && [ -f "$current_log" ]; then
    echo "setup-web: last lines of the log:" >&2
    tail -n 25 "$current_log" >&2
  fi
}
trap 'rc=$?; [ $rc -eq 0 ] || on_error' EXIT

# Runs "$@" as one named step with its output in a log file of its own.
step() {
  current_step="$1"; shift
  current_log="$log_dir/$(echo "$current_step" | tr -c 'a-zA-Z0-9_.-' '_').log"
  echo "setup-web: $current_step" >&2
  "$@" >"$current_log" 2>&1
  current_log=""
}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then as_root=(sudo); else
    echo "setup-web: need root or sudo to install packages" >&2; exit 1; fi
fi
apt_opts=(-o DPkg::Lock::Timeout=600)

install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}"
}

# The desktop packages fix the versions, so the desktop setup runs first.
current_step="desktop packages"
bash scripts/setup.sh
step "install emscripten and the source tools" \
  install_packages emscripten dpkg-dev cmake make patch python3 nlohmann-json3-dev libfreetype-dev fonttools

# Debian's emcc runs node with acorn from Debian's node-acorn; a node from elsewhere
# does not look in Debian's module folder by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
em_version="$(emcc -dumpversion 2>/dev/null || true)"
if [ -z "$em_version" ]; then
  current_step="emcc"; echo "setup-web: emcc does not run" >&2; exit 1
fi
prefix_root="$cache_root/emscripten-$em_version-r$recipe"
prefix="$prefix_root/prefix"
src_root="$prefix_root/src"
mkdir -p "$prefix" "$src_root"

apt_dir="$cache_root/apt"
# shellcheck source=scripts/debian-source.sh
source scripts/debian-source.sh

em_cmake() {
  emcmake cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "${@:3}"
  cmake --build "$2" -j"$jobs"
  cmake --install "$2"
}

# Our changes to a library's source for the browser (scripts/web-patches), applied once.
apply_patch() {
  patch -d "$1" -p1 -R --dry-run -s -f <"$2" >/dev/null 2>&1 || patch -d "$1" -p1 -N -s <"$2"
}
build_sdl2() {
  # The renderer compiles only the shaders of RGB pictures at start (the YUV ones when
  # first drawn with), and the window finds the page's canvas size without resizing its
  # drawing buffer: each costs a wait for the GPU process in a page's start.
  apply_patch "$1" "$PWD/scripts/web-patches/sdl2-browser-start.patch"
  em_cmake "$1" "$1/build-web" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}
build_freetype() {
  em_cmake "$1" "$1/build-web" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_sdl2_image() {
  em_cmake "$1" "$1/build-web" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
    -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}
build_sdl2_ttf() {
  em_cmake "$1" "$1/build-web" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_FREETYPE=ON
}
build_sdl2_mixer() {
  em_cmake "$1" "$1/build-web" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF
}
build_box2d() {
  em_cmake "$1" "$1/build-web" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF
}
# Header only: copied with its CMake package files so the relative paths hold.
install_nlohmann_json() {
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  [ -f /usr/share/pkgconfig/nlohmann_json.pc ] && cp /usr/share/pkgconfig/nlohmann_json.pc "$prefix/share/" || true
}

# One library: rebuilt only when its stamp (package and version) is missing.
stamp_of() { echo "$prefix/.built-$1-$(installed_version "$2")"; }

# Unpacks the sources of each library still to build, one after the other (apt-get).
fetch_sources() {
  local entry lib pkg
  for entry in "$@"; do
    IFS=: read -r lib pkg _ <<<"$entry"
    [ -f "$(stamp_of "$lib" "$pkg")" ] && continue
    if [ -z "${private_apt_ready:-}" ]; then
      step "private apt configuration with deb-src entries" make_private_apt
      private_apt_ready=1
    fi
    step "source of $lib $(installed_version "$pkg")" fetch_source "$pkg"
  done
}

# Builds the given libraries at the same time, each in its own log; a failure names its
# step and the log.
build_together() {
  local entry lib pkg recipe_fn pids=() names=() i failed=()
  for entry in "$@"; do
    IFS=: read -r lib pkg recipe_fn <<<"$entry"
    [ -f "$(stamp_of "$lib" "$pkg")" ] && continue
    (
      trap 'rc=$?; [ $rc -eq 0 ] || on_error' EXIT
      dir="$src_root/$(source_name "$pkg")-$(installed_version "$pkg")"
      rm -rf "$dir/build-web"
      step "build $lib $(installed_version "$pkg") with emcc" "$recipe_fn" "$dir"
      touch "$(stamp_of "$lib" "$pkg")"
    ) &
    pids+=($!)
    names+=("$lib")
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${names[$i]}")
  done
  if [ ${#failed[@]} -gt 0 ]; then
    current_step="build ${failed[*]}"
    current_log=""
    return 1
  fi
}

nl_stamp="$prefix/.built-nlohmann-json-$(installed_version nlohmann-json3-dev)"
if [ ! -f "$nl_stamp" ]; then
  step "copy nlohmann-json headers" install_nlohmann_json
  touch "$nl_stamp"
fi
# SDL2_image, SDL2_ttf and SDL2_mixer build on SDL2 (and SDL2_ttf on FreeType).
first=(sdl2:libsdl2-dev:build_sdl2 freetype:libfreetype-dev:build_freetype box2d:libbox2d-dev:build_box2d)
second=(sdl2-image:libsdl2-image-dev:build_sdl2_image sdl2-ttf:libsdl2-ttf-dev:build_sdl2_ttf
        sdl2-mixer:libsdl2-mixer-dev:build_sdl2_mixer)
fetch_sources "${first[@]}" "${second[@]}"
# Each build runs its own parallel make; together they share the cores.
jobs=$(( (jobs + 2) / 3 ))
build_together "${first[@]}"
build_together "${second[@]}"

current_step=""
echo "setup-web: libraries ready in $prefix" >&2
echo "$prefix"
