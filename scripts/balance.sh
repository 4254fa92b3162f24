#!/usr/bin/env bash
# The balance report: bots play the real game scene headless (tolvarin-sim), and the
# report shows how long they last, where the shield is hit, how crowded a run gets and
# where the brain test's verdicts land. Writes report/index.html with its plots and
# prints a short summary.
#
#   scripts/balance.sh [--game-runs N] [--test-runs N] [--out DIR] [--sim FILE] [--jobs J]
#
# Defaults: every bot 200 game-mode runs; the symmetric and reactive bots 500 brain tests
# each; the report in ./report; the simulator from build/release (built when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

game_runs=200
test_runs=500
out=report
sim=""
jobs=""
while [ $# -gt 0 ]; do
  case "$1" in
    --game-runs) game_runs="$2"; shift 2 ;;
    --test-runs) test_runs="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --sim) sim="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "balance: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
for n in "$game_runs" "$test_runs"; do
  case "$n" in
    '' | *[!0-9]* | 0) echo "balance: run counts are whole numbers of at least 1, not '$n'" >&2; exit 2 ;;
  esac
done
if ! command -v gnuplot >/dev/null 2>&1; then
  echo "balance: gnuplot is missing; scripts/setup.sh installs it" >&2
  exit 1
fi
if [ -z "$sim" ]; then
  sim=build/release/sim/tolvarin-sim
  if [ ! -x "$sim" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release -j"${TOLVARIN_JOBS:-$(nproc)}" --target tolvarin-sim
  fi
fi
jobs_arg=()
[ -n "$jobs" ] && jobs_arg=(--jobs "$jobs")

game_bots=(idle symmetric reactive lefty righty)
test_bots=(symmetric reactive)
data="$out/data"
rm -rf "$data"
mkdir -p "$data"

echo "balance: $game_runs game-mode runs for each of ${game_bots[*]}; $test_runs brain tests for ${test_bots[*]}"
simulate() {  # mode runs bot seed
  local log="$data/$1-$3.log"
  if ! "$sim" --mode "$1" --runs "$2" --bot "$3" --seed "$4" --out "$data/$1-$3" "${jobs_arg[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "balance: the simulator failed ($1 mode, $3 bot)" >&2
    exit 1
  fi
  echo "  $(tail -n 1 "$log")"
}
for bot in "${game_bots[@]}"; do simulate game "$game_runs" "$bot" 1; done
for bot in "${test_bots[@]}"; do simulate test "$test_runs" "$bot" 100001; done

# All runs in one table, all events in another (each keeps one header line).
{
  head -n 1 "$data/game-idle/runs.csv"
  for bot in "${game_bots[@]}"; do tail -n +2 "$data/game-$bot/runs.csv"; done
  for bot in "${test_bots[@]}"; do tail -n +2 "$data/test-$bot/runs.csv"; done
} >"$data/runs.csv"
{
  head -n 1 "$data/game-idle/events.csv"
  for bot in "${game_bots[@]}"; do tail -n +2 "$data/game-$bot/events.csv"; done
} >"$data/game-events.csv"

# Columns of runs.csv: 1 seed, 2 bot, 3 mode, 4 survival_s, 5/6 shocks, 7/8 spawned,
# 9/10 shot, 11/12 brain %, 13 frames, 14 end.

# Survival times per bot: median, quartiles, and a histogram in 5 s bins.
survival_stats() {  # bot -> "n median p25 p75 mean"
  awk -F, -v bot="$1" 'NR > 1 && $2 == bot && $3 == "game" { print $4 }' "$data/runs.csv" | sort -g |
    awk '{ v[NR] = $1; s += $1 }
         END {
           if (NR == 0) { print "0 0 0 0 0"; exit }
           m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
           printf "%d %.1f %.1f %.1f %.1f\n", NR, m, v[int((NR - 1) * 0.25) + 1], v[int((NR - 1) * 0.75) + 1], s / NR
         }'
}
awk -F, -v bots="${game_bots[*]}" '
  BEGIN { nb = split(bots, b, " "); for (i = 1; i <= nb; i++) col[b[i]] = i }
  NR > 1 && $3 == "game" { bin = int($4 / 5); n[bin, col[$2]]++; if (bin > top) top = bin }
  END {
    for (k = 0; k <= top + 1; k++) {
      line = k * 5
      for (i = 1; i <= nb; i++) line = line " " (n[k, i] + 0)
      print line
    }
  }' "$data/runs.csv" >"$data/survival_hist.dat"

# Shield hits by phase of the 100 s cycle and side, over all game-mode runs.
awk -F, 'NR > 1 && $6 == "shock" { n[$5, $7]++ }
  END { for (p = 1; p <= 6; p++) print p, n[p, "left"] + 0, n[p, "right"] + 0 }' \
  "$data/game-events.csv" >"$data/hits_phase.dat"

# Live aliens over one typical run: the reactive bot's run nearest its median survival.
read -r _ reactive_median _ <<<"$(survival_stats reactive)"
typical_seed=$(awk -F, -v m="$reactive_median" 'NR > 1 && $2 == "reactive" && $3 == "game" {
    d = $4 - m; if (d < 0) d = -d; if (best == "" || d < best) { best = d; seed = $1 } }
  END { print seed }' "$data/runs.csv")
awk -F, -v seed="$typical_seed" 'NR > 1 && $1 == seed && $2 == "reactive" {
    if ($6 == "spawn") live++; else live--
    print $4, live }' "$data/game-events.csv" >"$data/live_aliens.dat"

# Brain-test verdicts: the left share in steps of 10, per bot, as a share of its tests.
awk -F, -v bots="${test_bots[*]}" '
  BEGIN { nb = split(bots, b, " "); for (i = 1; i <= nb; i++) col[b[i]] = i }
  NR > 1 && $3 == "test" && $11 != "" { n[$11, col[$2]]++; total[col[$2]]++ }
  END {
    for (l = 0; l <= 100; l += 10) {
      line = l
      for (i = 1; i <= nb; i++) line = line " " (total[i] ? 100 * n[l, i] / total[i] : 0)
      print line
    }
  }' "$data/runs.csv" >"$data/verdicts.dat"

brain_stats() {  # bot -> "n mean_left se equal_pct left_pct right_pct"
  awk -F, -v bot="$1" 'NR > 1 && $2 == bot && $3 == "test" && $11 != "" {
      n++; s += $11; ss += $11 * $11; if ($11 == 50) eq++; else if ($11 > 50) lf++; else rt++ }
    END {
      if (n == 0) { print "0 0 0 0 0 0"; exit }
      m = s / n; var = (n > 1) ? (ss - n * m * m) / (n - 1) : 0; if (var < 0) var = 0
      printf "%d %.2f %.2f %.1f %.1f %.1f\n", n, m, sqrt(var / n), 100 * eq / n, 100 * lf / n, 100 * rt / n
    }' "$data/runs.csv"
}

# Plots.
colours=(gray50 dark-violet royalblue red forest-green)
dashes=(1 1 1 2 3)
cols=""
i=2
for bot in "${game_bots[@]}"; do
  k=$((i - 2))
  cols="$cols${cols:+, }'$data/survival_hist.dat' using 1:$i with steps lw 2 lc rgb '${colours[$k]}' dt ${dashes[$k]} title '$bot'"
  i=$((i + 1))
done
read -r _ _ _ sym_equal _ _ <<<"$(brain_stats "${test_bots[0]}")"
read -r _ _ _ rea_equal _ _ <<<"$(brain_stats "${test_bots[1]}")"
gnuplot <<EOF
set terminal pngcairo size 900,500 font 'Sans,11'
set grid
set output '$out/survival.png'
set title 'Survival time per bot ($game_runs game-mode runs each)'
set xlabel 'seconds survived (5 s bins)'
set xrange [0:*]
set ylabel 'runs'
plot $cols

set output '$out/hits_by_phase.png'
set xrange [*:*]
set title 'Shield hits per phase of the 100 s cycle, all game-mode runs'
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set xlabel 'phase'
set ylabel 'shield hits'
set yrange [0:*]
plot '$data/hits_phase.dat' using 2:xtic(1) lc rgb 'dark-orange' title 'struck on the left', '' using 3 lc rgb 'royalblue' title 'struck on the right'

set output '$out/live_aliens.png'
set xrange [0:*]
unset style
set style data lines
set title 'Aliens on the field over one typical run (reactive bot, seed $typical_seed)'
set xlabel 'run time, seconds'
set ylabel 'aliens in flight'
plot '$data/live_aliens.dat' using 1:2 with steps lw 2 notitle

set output '$out/brain_test.png'
set xrange [*:*]
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set title 'Brain-test verdicts ($test_runs tests per bot); "equal": ${test_bots[0]} ${sym_equal}%, ${test_bots[1]} ${rea_equal}%'
set xlabel 'left-brain share, % (50 = "using the brain equally")'
set ylabel '% of tests'
plot '$data/verdicts.dat' using 2:xtic(1) lc rgb 'dark-violet' title '${test_bots[0]}', '' using 3 lc rgb 'royalblue' title '${test_bots[1]}'
EOF

# Summary: on the terminal and in the page.
summary="$data/summary.txt"
{
  echo "Survival in game mode (seconds):"
  printf '  %-10s %5s %8s %8s %8s %8s\n' bot runs median p25 p75 mean
  for bot in "${game_bots[@]}"; do
    read -r n med p25 p75 mean <<<"$(survival_stats "$bot")"
    printf '  %-10s %5s %8s %8s %8s %8s\n' "$bot" "$n" "$med" "$p25" "$p75" "$mean"
  done
  echo "Shield hits per phase (left, right):"
  while read -r p l r; do echo "  phase $p: $l, $r"; done <"$data/hits_phase.dat"
  echo "Brain test (left-brain share):"
  for bot in "${test_bots[@]}"; do
    read -r n mean se eq lf rt <<<"$(brain_stats "$bot")"
    echo "  $bot: $n tests, mean left share $mean% (+/- $se), equal $eq%, left-leaning $lf%, right-leaning $rt%"
  done
  read -r n mean se eq lf rt <<<"$(brain_stats symmetric)"
  if awk -v m="$mean" -v se="$se" 'BEGIN { d = m - 50; if (d < 0) d = -d; exit !(d > 2 * se && d >= 0.5) }'; then
    echo "FINDING: the symmetric bot's brain test is NOT centred on 50/50: its mean left share is $mean% (+/- $se)."
  else
    echo "The symmetric bot's brain test is centred on 50/50 (mean left share $mean% +/- $se)."
  fi
} >"$summary"
cat "$summary"

{
  cat <<EOF
<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Tolvarin balance report</title>
<style>body{font-family:sans-serif;max-width:960px;margin:2em auto;color:#222}
pre{background:#f4f4f4;padding:1em}img{max-width:100%;border:1px solid #ccc;margin:.5em 0}</style>
</head><body>
<h1>Tolvarin balance report</h1>
<p>Bots played the real game scene on the headless backend: $game_runs game-mode runs for
each of ${game_bots[*]}; $test_runs brain tests each for ${test_bots[*]}.
The raw tables are in <a href="data/runs.csv">data/runs.csv</a> and the per-bot folders under data/.</p>
<h2>Summary</h2>
<pre>
EOF
  sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' "$summary"
  cat <<EOF
</pre>
<h2>Survival time per bot</h2><img src="survival.png" alt="survival time distribution per bot">
<h2>Shield hits per phase of the 100 s cycle</h2><img src="hits_by_phase.png" alt="shield hits per phase, left and right">
<h2>Aliens on the field over one typical run</h2><img src="live_aliens.png" alt="live aliens over time">
<h2>Brain-test verdicts</h2><img src="brain_test.png" alt="brain-test verdict distribution">
</body></html>
EOF
} >"$out/index.html"
echo "balance: report in $out/index.html"
