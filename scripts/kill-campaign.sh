#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments and checks that nothing saved is lost:
#   prefs     a writer that replaces the preference store as fast as it can
#   services  the same for the game-services file (best scores, achievements)
#   carry     the real program carrying the earlier version's data over (scene ztoa)
#   runs      the real program playing whole runs (played by tests/golden/golden_driver.cpp)
# After every kill the next start must read a whole store, the old one or the new one,
# holding every write that was acknowledged: nothing torn, nothing empty, nothing set
# aside as damaged, no key lost, no best time going down.
# usage: kill-campaign.sh [--quick] [--build DIR] [--prefs N] [--services N] [--carry N] [--runs N]
#   --quick: 10 + 10 + 10 kills and no whole runs (the test suite's version)
# Prints one line per kind and a total; exits 1 when anything was lost.
set -uo pipefail
cd "$(dirname "$0")/.."

build=build/release
n_prefs=300 n_services=300 n_carry=150 n_runs=60
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) n_prefs=10 n_services=10 n_carry=10 n_runs=0 ;;
    --build) build="$2"; shift ;;
    --prefs) n_prefs="$2"; shift ;;
    --services) n_services="$2"; shift ;;
    --carry) n_carry="$2"; shift ;;
    --runs) n_runs="$2"; shift ;;
    *) echo "kill-campaign: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

build=$(readlink -f "$build")
game=$build/app/tolvarin
writer=$build/tests/services/tolvarin_store_writer
legacy_tool=$build/tools/legacystore/tolvarin_legacy_store
driver=$build/tests/golden/libtolvarin_golden_driver.so
for f in "$game" "$writer" "$legacy_tool"; do
  [ -x "$f" ] || { echo "kill-campaign: $f is not built" >&2; exit 2; }
done
if [ "$n_runs" -gt 0 ] && [ ! -f "$driver" ]; then
  echo "kill-campaign: $driver is not built" >&2; exit 2
fi
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-kills-XXXXXX")
export XDG_CACHE_HOME=$work/cache
trap 'rm -rf "$work"' EXIT
lost=0

# A random pause of MIN..MAX milliseconds.
pause_ms() { sleep "$(awk -v a="$1" -v b="$2" -v r="$RANDOM$RANDOM" 'BEGIN { srand(r); printf "%.3f", (a + rand() * (b - a)) / 1000 }')"; }

# Kills PID with SIGKILL and waits for it; says whether it was still running.
kill_now() {
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

loss() {
  echo "kill-campaign: LOST ($1): $2" >&2
  lost=$((lost + 1))
}

# Files a killed run may leave that the next start tidies: its own half-written
# temporary files and the data folder's lock. Anything else new is a store set aside.
stray_files() {
  find "$1" -maxdepth 1 -type f ! -name preferences.json ! -name game_services.json ! -name legacy_prefs.dat \
    ! -name '*.tmp.*' ! -name '.lock' ! -name '*.lock' -printf '%f\n'
}

writer_kills() {  # prefs|services COUNT
  local kind=$1 count=$2 dir=$work/$1 kills=0 acked=-1
  mkdir -p "$dir"
  for ((k = 0; k < count; k++)); do
    rm -f "$work/acks"
    "$writer" write "$kind" "$dir" >"$work/acks" 2>/dev/null &
    local pid=$!
    # At least one write in, then anywhere in the stream of writes.
    for ((w = 0; w < 500; w++)); do [ -s "$work/acks" ] && break; sleep 0.01; done
    pause_ms 0 60
    kill_now "$pid"
    kills=$((kills + 1))
    # Killed before its first word: what the earlier rounds acknowledged still holds.
    local last
    last=$(grep -E '^[0-9]+$' "$work/acks" 2>/dev/null | tail -n 1)
    acked=${last:-$acked}
    local says
    if ! says=$("$writer" check "$kind" "$dir" "$acked"); then loss "$kind kill $kills" "$says"; fi
  done
  echo "kill-campaign: $kind: $kills kills, $((acked + 1)) writes acknowledged in all"
}

# Reads the preferences file as the next start would: whole JSON with the keys asked for.
prefs_value() {  # DIR KEY -> value or "-"
  python3 - "$1/preferences.json" "$2" <<'EOF'
import json, sys
try:
    with open(sys.argv[1]) as f:
        d = json.load(f)
except FileNotFoundError:
    print("absent"); sys.exit(0)
except Exception as e:
    print("broken:", e); sys.exit(0)
for group in ("ints", "floats"):
    if sys.argv[2] in d.get(group, {}):
        print(d[group][sys.argv[2]]); sys.exit(0)
print("-")
EOF
}

# A stored float against the value it was carried over from (single precision).
same() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(a != "" && d < 1e-6 * (b < 0 ? -b : b) + 1e-9) }'; }

carry_kills() {  # COUNT
  local count=$1 kills=0 pw=$work/pw salt=$work/salt
  printf '%s' "wuvxtzqnbmo258" >"$pw"
  printf '%s' "zuyvnowbtga6" >"$salt"
  for ((k = 0; k < count; k++)); do
    local dir=$work/carry-$k
    mkdir -p "$dir"
    "$legacy_tool" write "$dir/legacy_prefs.dat" --password-file "$pw" --salt-file "$salt" brp=0.05 tops=42.5 >/dev/null
    cp "$dir/legacy_prefs.dat" "$work/legacy.orig"
    "$game" --scene ztoa --data-dir "$dir" --lang en >/dev/null 2>&1 &
    local pid=$!
    pause_ms 100 1400
    kill_now "$pid"
    kills=$((kills + 1))
    # Right after the kill: nothing, or a whole store; done means both values are in.
    local ztset brp tops
    ztset=$(prefs_value "$dir" ztset)
    case "$ztset" in broken*) loss "carry kill $kills" "preferences.json $ztset" ;; esac
    if [ "$ztset" = 1 ]; then
      brp=$(prefs_value "$dir" brp2)
      tops=$(prefs_value "$dir" tops2)
      same "$brp" 0.05 && same "$tops" 42.5 || loss "carry kill $kills" "marked done with brp2=$brp tops2=$tops"
    fi
    # The next start finishes the carry-over from whatever the kill left.
    local log
    log=$("$game" --scene ztoa --data-dir "$dir" --lang en --frames 60 2>&1) || loss "carry kill $kills" "the next start failed: $log"
    ztset=$(prefs_value "$dir" ztset)
    brp=$(prefs_value "$dir" brp2)
    tops=$(prefs_value "$dir" tops2)
    [ "$ztset" = 1 ] && same "$brp" 0.05 && same "$tops" 42.5 ||
      loss "carry kill $kills" "after the next start ztset=$ztset brp2=$brp tops2=$tops"
    cmp -s "$dir/legacy_prefs.dat" "$work/legacy.orig" || loss "carry kill $kills" "legacy_prefs.dat changed"
    local stray
    stray=$(stray_files "$dir")
    [ -z "$stray" ] || loss "carry kill $kills" "set aside: $stray"
    rm -rf "$dir"
  done
  echo "kill-campaign: carry-over: $kills kills"
}

# The bests must never go down from one kill to the next; the stores must stay whole.
services_best() {  # DIR -> "score achievements" or "broken"
  python3 - "$1/game_services.json" <<'EOF'
import json, sys
try:
    with open(sys.argv[1]) as f:
        d = json.load(f)
except FileNotFoundError:
    print(0, 0); sys.exit(0)
except Exception as e:
    print("broken"); sys.exit(0)
bests = d.get("bests", d.get("leaderboards", {}))
score = max([b.get("score", 0) if isinstance(b, dict) else b for b in bests.values()] or [0])
ach = d.get("achievements", {})
print(score, len(ach))
EOF
}

run_kills() {  # COUNT
  local count=$1 kills=0 dir=$work/runs best_tops=0 best_score=0 best_ach=0
  mkdir -p "$dir"
  printf '{"floats": {}, "ints": {"ztset": 1}, "version": 1}\n' >"$dir/preferences.json"
  for ((k = 0; k < count; k++)); do
    LD_PRELOAD="$driver" TOLVARIN_DRIVE="wait 1.5; tap 0.5 0.729; wait 3.3; wait 30; tap 0.5 0.5; wait 2" \
      "$game" --scene testmode --data-dir "$dir" --lang en --seed "$k" >/dev/null 2>&1 &
    local pid=$!
    # An idle run ends after about 10 s of play: kills fall before, during and after its
    # end, where the best time, brain power and achievements are written.
    pause_ms 500 22000
    kill_now "$pid"
    kills=$((kills + 1))
    local tops services
    tops=$(prefs_value "$dir" tops2)
    services=$(services_best "$dir")
    case "$tops" in broken* | absent) loss "run kill $kills" "preferences.json: $tops" ;; esac
    [ "$services" = broken ] && loss "run kill $kills" "game_services.json is broken"
    if [ "$tops" != "-" ] && awk -v a="$tops" -v b="$best_tops" 'BEGIN { exit !(a + 0 < b + 0) }'; then
      loss "run kill $kills" "best time went down from $best_tops to $tops"
    fi
    [ "$tops" != "-" ] && best_tops=$tops
    read -r score ach <<<"$services"
    if [ "$services" != broken ]; then
      [ "$score" -ge "$best_score" ] || loss "run kill $kills" "best score went down from $best_score to $score"
      [ "$ach" -ge "$best_ach" ] || loss "run kill $kills" "achievements went from $best_ach to $ach"
      best_score=$score best_ach=$ach
    fi
    local log
    log=$("$game" --scene testmode --data-dir "$dir" --lang en --frames 5 2>&1) || loss "run kill $kills" "the next start failed: $log"
    local stray
    stray=$(stray_files "$dir")
    [ -z "$stray" ] || loss "run kill $kills" "set aside: $stray"
  done
  echo "kill-campaign: whole runs: $kills kills, best time $best_tops s, best score $best_score, $best_ach achievements"
}

total=$((n_prefs + n_services + n_carry + n_runs))
[ "$n_prefs" -gt 0 ] && writer_kills prefs "$n_prefs"
[ "$n_services" -gt 0 ] && writer_kills services "$n_services"
[ "$n_carry" -gt 0 ] && carry_kills "$n_carry"
[ "$n_runs" -gt 0 ] && run_kills "$n_runs"
echo "kill-campaign: $total kills, $lost with something lost"
[ "$lost" -eq 0 ]
