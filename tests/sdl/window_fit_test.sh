#!/usr/bin/env bash
# window_fit_test.sh PROGRAM: on a 1920x1080 X display (a private Xvfb) a window asked
# larger than the screen opens smaller, the same shape, below room for its title bar,
# and says so in one line; one that fits opens as asked; the largest size the option
# takes does not crash. Exit 77 (skipped) without Xvfb and the X utilities.
set -uo pipefail
program=$(realpath "$1")
for tool in Xvfb xwininfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (scripts/setup.sh installs xvfb and x11-utils); skipped"
    exit 77
  fi
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-fit-test.XXXXXX")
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

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(cat "$scratch/display")"

# Opens the game at SIZE and prints the window's "W H X Y" once it shows.
geometry() {
  local info="" attempt
  # A loaded machine's X server now and then refuses a connection right after the last
  # game's went away; that says nothing about the window, so the start is tried again.
  for attempt in 1 2 3; do
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" --data-dir "$scratch/data" --scene testmode \
      --windowed "$1" >"$scratch/game.log" 2>&1 &
    game_pid=$!
    for _ in $(seq 150); do
      info=$(xwininfo -name Tolvarin 2>/dev/null) && break
      kill -0 "$game_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$info" ] && break
    kill -0 "$game_pid" 2>/dev/null && fail "$1: no window"
    wait "$game_pid" 2>/dev/null
    game_pid=""
    if [ "$attempt" -lt 3 ] && grep -q "x11 not available" "$scratch/game.log"; then
      sleep 0.5
      continue
    fi
    cat "$scratch/game.log" >&2
    fail "$1: the game ended before its window showed"
  done
  [ -n "$info" ] || fail "$1: no window"
  sleep 0.5  # one frame drawn at that size
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
  awk '/Width:/ {w=$2} /Height:/ {h=$2} /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print w, h, x, y}' <<<"$info"
}

# SIZE W H: the window that opens for SIZE, and whether a line said it was made smaller.
check() {
  local asked=$1 want_w=$2 want_h=$3
  read -r w h x y < <(geometry "$asked")
  [ "$w" = "$want_w" ] && [ "$h" = "$want_h" ] || fail "$asked: opened at ${w}x${h}, expected ${want_w}x${want_h}"
  # Below room for a title bar, and all of it on the screen.
  [ "$y" -ge 48 ] && [ $((y + h)) -le 1080 ] && [ "$x" -ge 0 ] && [ $((x + w)) -le 1920 ] ||
    fail "$asked: ${w}x${h} at $x,$y is not on the 1920x1080 screen with its title bar"
  local said
  said=$(grep -c "window does not fit" "$scratch/game.log")
  if [ "$asked" = "${want_w}x${want_h}" ]; then
    [ "$said" -eq 0 ] || fail "$asked fits, yet: $(cat "$scratch/game.log")"
  else
    [ "$said" -eq 1 ] || fail "$asked: no single line about the smaller window: $(cat "$scratch/game.log")"
  fi
  echo "$asked: ${w}x${h} at $x,$y"
}

check 720x1280 580 1032     # the README's example: 1280 tall does not fit 1080
check 540x960 540 960
check 16384x16384 1032 1032
check 4000x1000 1920 480
