#!/usr/bin/env bash
# installed_package_test.sh BUILD_DIR BUILD_PROGRAM HERE: installs the build with
# `cmake --install` into a scratch prefix and checks the files a package is made of and
# that the desktop's validators accept them (validate-tree too). The installed game must
# draw the same menu as the build, in both layouts (PREFIX/bin with share/tolvarin, and
# Debian's PREFIX/games with share/games/tolvarin), still run once its root is moved,
# and never fall back to the build or source tree for its files.
set -uo pipefail
build=$(realpath "$1") build_program=$(realpath "$2") here=$(realpath "$3")
# No display needed: the game draws into an offscreen window, silently.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_RENDER_DRIVER="${SDL_RENDER_DRIVER:-software}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-package-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

root="$scratch/root"
cmake --install "$build" --prefix "$root/usr" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; }
files=$(cd "$root" && find . -type f -o -type l | sort)
for f in ./usr/bin/tolvarin ./usr/share/applications/com.tolvarin.game.desktop \
  ./usr/share/icons/hicolor/scalable/apps/tolvarin.svg \
  ./usr/share/icons/hicolor/48x48/apps/tolvarin.png ./usr/share/icons/hicolor/64x64/apps/tolvarin.png \
  ./usr/share/icons/hicolor/128x128/apps/tolvarin.png ./usr/share/icons/hicolor/256x256/apps/tolvarin.png \
  ./usr/share/metainfo/com.tolvarin.game.metainfo.xml ./usr/share/man/man6/tolvarin.6.gz \
  ./usr/share/tolvarin/assets/scenes/testmode.json ./usr/share/tolvarin/assets/sounds/laser.wav \
  ./usr/share/tolvarin/assets/pictures/brain_left.svg; do
  grep -qxF -- "$f" <<<"$files" || fail "the install lacks $f"
done
# The font comes from fonts-nanum, and nothing of the build tree rides along.
if grep -Eq '\.ttf$|/tests?/|CMakeFiles' <<<"$files"; then
  fail "the install carries files it should not: $(printf '%s\n' "$files" | grep -E '\.ttf$|/tests?/|CMakeFiles')"
fi
metainfo="$root/usr/share/metainfo/com.tolvarin.game.metainfo.xml"
grep -q '<project_license>LicenseRef-proprietary</project_license>' "$metainfo" || fail "the metainfo has no project licence"
# No base address was set at build time, so no screenshot points anywhere.
if grep -q '<screenshot' "$metainfo"; then fail "the metainfo lists screenshots nobody published"; fi

bash "$here/validate.sh" desktop "$root/usr/share/applications/com.tolvarin.game.desktop" ||
  [ $? -eq 77 ] || fail "the installed launcher entry does not validate"
bash "$here/validate.sh" metainfo "$metainfo" || [ $? -eq 77 ] || fail "the installed metainfo does not validate"
bash "$here/validate.sh" tree "$root" || [ $? -eq 77 ] || fail "the installed tree does not validate"
bash "$here/man_page_test.sh" "$root/usr/bin/tolvarin" "$root/usr/share/man/man6/tolvarin.6.gz" ||
  fail "the installed manual page does not cover the installed --help"

# The menu, drawn by the installed game and by the build's: the same pixels.
run() {
  local program="$1" data="$2"
  shift 2
  (cd "$scratch" && env -u TOLVARIN_FONT "$program" --data-dir "$data" --seed 3 --scene testmode --frames 60 "$@")
}
shot() {  # program name: draws the menu into $scratch/name.png
  run "$1" "$scratch/data-$2" --screenshot "$scratch/$2.png" 2>"$scratch/err-$2.txt" ||
    { cat "$scratch/err-$2.txt"; fail "$2: the game did not run"; }
}
shot "$root/usr/bin/tolvarin" installed
shot "$build_program" build
[ "$(stat -c %s "$scratch/installed.png")" -gt 20000 ] || fail "the installed game's menu picture is nearly empty"
cmp -s "$scratch/installed.png" "$scratch/build.png" || fail "the installed game draws another menu than the build's"

# Debian's layout, as the package has it, and then moved elsewhere.
games="$scratch/games-root"
mkdir -p "$games/usr/share/games"
mv "$root/usr/bin" "$games/usr/games"
mv "$root/usr/share/tolvarin" "$games/usr/share/games/tolvarin"
shot "$games/usr/games/tolvarin" games
cmp -s "$scratch/games.png" "$scratch/installed.png" || fail "the games layout draws another menu"
mv "$games" "$scratch/moved"
shot "$scratch/moved/usr/games/tolvarin" moved
cmp -s "$scratch/moved.png" "$scratch/installed.png" || fail "the moved install draws another menu"

# With its own scene gone the installed game must fail, not borrow the source tree's.
rm "$scratch/moved/usr/share/games/tolvarin/assets/scenes/testmode.json"
if run "$scratch/moved/usr/games/tolvarin" "$scratch/data-gone" 2>"$scratch/err-gone.txt"; then
  fail "the installed game ran without its own testmode scene: it read another folder"
fi
grep -q "scenes/testmode.json" "$scratch/err-gone.txt" || { cat "$scratch/err-gone.txt"; fail "the error does not name the missing scene"; }
echo "installed in both layouts, the game runs from each and from a moved root"
