#!/usr/bin/env bash
# Makes the recordings in tests/golden/recordings again with the real program. Each run
# is played by tests/golden/golden_driver.cpp, loaded into `tolvarin`: it looks at the
# frames and touches the screen through SDL's event queue, under SDL's offscreen video
# driver. The runs go in real time, all at once (about four minutes). Every recording is
# replayed headless before it replaces the old one, and must have got as far as it should.
# usage: record-goldens.sh [NAME...]   (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="${TOLVARIN_JOBS:-$(nproc)}"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" --target tolvarin tolvarin-sim tolvarin_golden_driver tolvarin_sounds >/dev/null

out=tests/golden/recordings
driver=$PWD/build/release/tests/golden/libtolvarin_golden_driver.so
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | the program's options | what the player does | run time (ti) it must pass |
# brain power saved before the run (shorter fire intervals; none if empty)
start_game="wait 1.5; tap 0.5 0.729; wait 3.3"
start_test="wait 1.5; tap 0.5 0.818; wait 3.3"
runs=(
  "game-en-540x960|--lang en --windowed 540x960 --seed 101|$start_game; defend 25; wait 8; quit|10"
  "game-ko-720x1000|--lang ko --windowed 720x1000 --seed 202|$start_game; defend 25; wait 8; quit|10"
  "brain-en-720x1000|--lang en --windowed 720x1000 --seed 303|$start_test; defend 40; wait 10; quit|10"
  "brain-ko-540x960|--lang ko --windowed 540x960 --seed 404|$start_test; defend 40; wait 10; quit|10"
  # Defended into the second 100 s cycle, where the waves start easier with bonuses, by a
  # player who has earned some brain power.
  "long-en-540x960|--lang en --windowed 540x960 --seed 505|$start_game; defend 240; wait 8; quit|105|0.5"
)

wanted=("$@")
pids=()
names=()
for run in "${runs[@]}"; do
  IFS='|' read -r name options drive minimum power <<<"$run"
  if [ ${#wanted[@]} -gt 0 ]; then
    case " ${wanted[*]} " in *" $name "*) ;; *) continue ;; esac
  fi
  mkdir -p "$work/$name.data"
  if [ -n "$power" ]; then
    printf '{"floats": {"brp2": %s}, "ints": {}, "version": 1}\n' "$power" >"$work/$name.data/preferences.json"
  fi
  # shellcheck disable=SC2086  # the options are words
  ( LD_PRELOAD="$driver" TOLVARIN_DRIVE="$drive" SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software \
      SDL_AUDIODRIVER=dummy build/release/app/tolvarin --scene testmode --data-dir "$work/$name.data" \
      --record "$work/$name.trp" $options >"$work/$name.log" 2>&1 ) &
  pids+=($!)
  names+=("$name|$minimum")
  echo "record-goldens: playing $name"
done

failed=0
for i in "${!pids[@]}"; do
  IFS='|' read -r name minimum <<<"${names[$i]}"
  if ! wait "${pids[$i]}"; then
    echo "record-goldens: $name: the program failed:" >&2; cat "$work/$name.log" >&2; failed=1; continue
  fi
  if ! replay=$(build/release/sim/tolvarin-sim --replay "$work/$name.trp" 2>&1); then
    echo "record-goldens: $name does not replay: $replay" >&2; failed=1; continue
  fi
  ti=$(sed -n 's/.* ti=\([0-9.]*\) .*/\1/p' <<<"$replay" | tail -n 1)
  if ! awk -v t="${ti:-0}" -v m="$minimum" 'BEGIN { exit !(t + 0 > m + 0) }'; then
    echo "record-goldens: $name: the run ended at ti=$ti, before $minimum s; kept the old recording" >&2
    failed=1; continue
  fi
  mkdir -p "$out"
  mv "$work/$name.trp" "$out/$name.trp"
  echo "record-goldens: $name: $(tail -n 1 <<<"$replay")"
done
exit $failed
