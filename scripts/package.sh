#!/usr/bin/env bash
# Builds the Debian package of the game (build/release/packages/tolvarin_*.deb) and the
# screenshots its AppStream data points at (build/release/packaging/screenshots/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
jobs="${TOLVARIN_JOBS:-$(nproc)}"
# CPack builds everything before it installs; build it here first, with the jobs asked for.
cmake --build --preset release -j"$jobs"
cmake --build --preset release -j"$jobs" --target tolvarin_screenshots
rm -rf build/release/packages
cpack --config build/release/CPackConfig.cmake -G DEB -B build/release/packages
rm -rf build/release/packages/_CPack_Packages
deb=$(ls build/release/packages/*.deb)
dpkg-deb --info "$deb"
echo "files:"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print "  " $NF}'
echo "package: $deb"
