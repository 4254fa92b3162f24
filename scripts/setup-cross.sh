#!/usr/bin/env bash
# Installs what the arm64 build that replays the recordings needs: Debian's cross
# compiler, the arm64 OpenSSL headers and C++ library through multiarch (qemu runs the
# arm64 programs here against them); and
# xdotool and Xvfb for driving the real program by hand. Box2D is built from Debian's
# source package for arm64 without fused multiply-adds (Debian's arm64 library has them,
# and an ulp there can move a contact); it is kept in ~/.cache/tolvarin-cross. Prints the
# folder it is installed in on its last line of standard output.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then as_root=(sudo); else
    echo "setup-cross: need root or sudo to install packages" >&2; exit 1; fi
fi
apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)

packages=(g++-aarch64-linux-gnu qemu-user-static xdotool xvfb dpkg-dev cmake
  libbox2d-dev libssl-dev:arm64 libstdc++6:arm64 nlohmann-json3-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "setup-cross: adding the arm64 architecture to dpkg" >&2
    "${as_root[@]}" dpkg --add-architecture arm64
  fi
  echo "setup-cross: installing ${missing[*]}" >&2
  "${apt_get[@]}" update -qq >&2
  "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

cache_root="${TOLVARIN_CROSS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tolvarin-cross}"
apt_dir="$cache_root/apt"
src_root="$cache_root/src"
mkdir -p "$src_root"
# shellcheck source=scripts/debian-source.sh
source scripts/debian-source.sh
host_box2d=libbox2d-dev
version="$(installed_version "$host_box2d")"
prefix="$cache_root/arm64-box2d-$version"
dir="$src_root/$(source_name "$host_box2d")-$version"
if [ ! -f "$prefix/.built" ]; then
  log="$cache_root/box2d-arm64.log"
  echo "setup-cross: building Box2D $version for arm64 (log: $log)" >&2
  rm -rf "$dir/build-arm64"
  if ! { make_private_apt && fetch_source "$host_box2d" &&
         cmake -S "$dir" -B "$dir/build-arm64" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
           -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-ffp-contract=off -fno-fast-math" \
           -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
           -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF &&
         cmake --build "$dir/build-arm64" -j"${TOLVARIN_JOBS:-$(nproc)}" &&
         cmake --install "$dir/build-arm64"; } >"$log" 2>&1; then
    echo "setup-cross: the Box2D build failed; its log: $log" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  touch "$prefix/.built"
fi
echo "$prefix"
