#!/usr/bin/env bash
# window_identity_test.sh PROGRAM DESKTOP_FILE: on an X display (a private Xvfb) the
# game's window has the entry's Name as its title and the entry's StartupWMClass, which
# is also the entry's file name, as its class, even when the program file has another
# name. Exit 77 (skipped) without Xvfb and the X utilities.
set -uo pipefail
program=$(realpath "$1") entry="$2"
title=$(sed -n 's/^Name=//p' "$entry")
wmclass=$(sed -n 's/^StartupWMClass=//p' "$entry")
if [ -z "$title" ] || [ "$wmclass" != "$(basename "$entry" .desktop)" ]; then
  echo "FAIL: $entry: StartupWMClass must be the entry's own name, and Name must be set" >&2
  exit 1
fi
for tool in Xvfb xprop xwininfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (scripts/setup.sh installs xvfb and x11-utils); skipped"
    exit 77
  fi
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-window-test.XXXXXX")
xvfb_pid="" game_pid=""
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

Xvfb -displayfd 3 -screen 0 800x1000x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(cat "$scratch/display")"

# A copy under another name: the class must not come from the file name.
cp "$program" "$scratch/renamed-game"
env -u SDL_VIDEO_X11_WMCLASS SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
  "$scratch/renamed-game" --data-dir "$scratch/data" --scene testmode --frames 1000000 \
  >"$scratch/game.log" 2>&1 &
game_pid=$!
window=""
for _ in $(seq 150); do
  window=$(xwininfo -root -tree 2>/dev/null | awk -v t="\"$title\"" 'index($0, t) {print $1; exit}')
  [ -n "$window" ] && break
  kill -0 "$game_pid" 2>/dev/null || { cat "$scratch/game.log"; fail "the game ended before its window showed"; }
  sleep 0.1
done
[ -n "$window" ] || { xwininfo -root -tree; cat "$scratch/game.log"; fail "no window called $title"; }
class=$(xprop -id "$window" WM_CLASS)
[ "$class" = "WM_CLASS(STRING) = \"$wmclass\", \"$wmclass\"" ] || fail "the window's class is not the launcher's: $class"
name=$(xprop -id "$window" _NET_WM_NAME)
[ "$name" = "_NET_WM_NAME(UTF8_STRING) = \"$title\"" ] || fail "the window's name is not the launcher's: $name"
echo "window $window: $class, $name"
