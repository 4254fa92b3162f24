#!/usr/bin/env bash
# installed_package_test.sh BUILD_DIR BUILD_PROGRAM HERE: builds the Debian package with
# CPack, checks its control data and file list, unpacks it into a scratch root with
# dpkg -x and runs the game from there. The unpacked game must draw the same menu as the
# build, still run once its root is moved, and never fall back to the build or source
# tree for its files.
set -uo pipefail
build=$(realpath "$1") build_program=$(realpath "$2") here=$(realpath "$3")
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (scripts/setup.sh installs dpkg-dev); skipped"
    exit 77
  fi
done
# No display needed: the game draws into an offscreen window, silently.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_RENDER_DRIVER="${SDL_RENDER_DRIVER:-software}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-package-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack could not build the package"; }
debs=("$scratch"/out/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb="${debs[0]}"

info=$(dpkg-deb --info "$deb") || fail "dpkg-deb cannot read $deb"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tolvarin ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
depends=$(field Depends)
# libssl3 and the mixer are loaded only when first needed, so shlibdeps cannot see them.
for dep in fonts-nanum libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libssl3 libc6; do
  [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "Depends lacks $dep: $depends"
done
description=$(field Description)
[[ "$description" == *"laser turrets"* && "$description" == *"brain test"* ]] ||
  fail "the description is not the game's: $description"

files=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for f in ./usr/bin/tolvarin ./usr/share/applications/tolvarin.desktop \
  ./usr/share/icons/hicolor/scalable/apps/tolvarin.svg \
  ./usr/share/icons/hicolor/48x48/apps/tolvarin.png ./usr/share/icons/hicolor/64x64/apps/tolvarin.png \
  ./usr/share/icons/hicolor/128x128/apps/tolvarin.png ./usr/share/icons/hicolor/256x256/apps/tolvarin.png \
  ./usr/share/metainfo/tolvarin.metainfo.xml ./usr/share/man/man6/tolvarin.6.gz \
  ./usr/share/tolvarin/assets/scenes/testmode.json ./usr/share/tolvarin/assets/sounds/laser.wav \
  ./usr/share/tolvarin/assets/pictures/brain_left.svg; do
  grep -qxF -- "$f" <<<"$files" || fail "the package lacks $f"
done
# The font comes from fonts-nanum, and nothing of the build tree rides along.
if grep -Eq '\.ttf$|/tests?/|CMakeFiles' <<<"$files"; then
  fail "the package carries files it should not: $(printf '%s\n' "$files" | grep -E '\.ttf$|/tests?/|CMakeFiles')"
fi

root="$scratch/root"
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
for f in usr/share/applications/tolvarin.desktop usr/share/metainfo/tolvarin.metainfo.xml; do
  kind=desktop
  [[ "$f" == *metainfo* ]] && kind=metainfo
  bash "$here/validate.sh" "$kind" "$root/$f"
  rc=$?
  [ "$rc" -eq 0 ] || [ "$rc" -eq 77 ] || fail "the installed $f does not validate"
done
bash "$here/man_page_test.sh" "$root/usr/bin/tolvarin" "$root/usr/share/man/man6/tolvarin.6.gz" ||
  fail "the installed manual page does not cover the installed --help"

# The menu, drawn by the installed game and by the build's: the same pixels.
run() {
  local program="$1" data="$2"
  shift 2
  (cd "$scratch" && env -u TOLVARIN_FONT "$program" --data-dir "$data" --seed 3 --scene testmode --frames 60 "$@")
}
run "$root/usr/bin/tolvarin" "$scratch/data1" --screenshot "$scratch/installed.png" 2>"$scratch/err1.txt" ||
  { cat "$scratch/err1.txt"; fail "the installed game did not run"; }
run "$build_program" "$scratch/data2" --screenshot "$scratch/build.png" 2>"$scratch/err2.txt" ||
  { cat "$scratch/err2.txt"; fail "the build's game did not run"; }
[ "$(stat -c %s "$scratch/installed.png")" -gt 20000 ] || fail "the installed game's menu picture is nearly empty"
cmp -s "$scratch/installed.png" "$scratch/build.png" || fail "the installed game draws another menu than the build's"

# Moved elsewhere, the unpacked tree still finds its own files.
mv "$root" "$scratch/moved"
root="$scratch/moved"
run "$root/usr/bin/tolvarin" "$scratch/data3" --screenshot "$scratch/moved.png" 2>"$scratch/err3.txt" ||
  { cat "$scratch/err3.txt"; fail "the moved install did not run"; }
cmp -s "$scratch/moved.png" "$scratch/installed.png" || fail "the moved install draws another menu"

# With its own scene gone the installed game must fail, not borrow the source tree's.
rm "$root/usr/share/tolvarin/assets/scenes/testmode.json"
if run "$root/usr/bin/tolvarin" "$scratch/data4" 2>"$scratch/err4.txt"; then
  fail "the installed game ran without its own testmode scene: it read another folder"
fi
grep -q "scenes/testmode.json" "$scratch/err4.txt" || { cat "$scratch/err4.txt"; fail "the error does not name the missing scene"; }
echo "package $(basename "$deb") installs and runs from a scratch root"
