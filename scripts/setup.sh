#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; only what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libssl-dev fonts-nanum
  libgtest-dev libgmock-dev libbenchmark-dev
  # The Debian package and the checks of the desktop files.
  dpkg-dev desktop-file-utils appstream groff-base xvfb x11-utils
  debhelper lintian devscripts debootstrap
  # The balance report's plots (scripts/balance.sh).
  gnuplot-nox
  # The fuzzers: clang 14 and its libFuzzer runtime.
  clang libclang-rt-14-dev
  # The bench's whole-process figures and its clicks on a private X display (scripts/bench.sh).
  time xdotool
  # Mesa's software GL through EGL: the GPU drawing path, tested and timed without a GPU.
  libegl1 libgles2 libegl-mesa0 libgl1-mesa-dri
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "setup: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "setup: installing ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
