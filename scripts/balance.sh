#!/usr/bin/env bash
# The balance report: bots play the real game scene headless (tolvarin-sim), and the
# report shows how long they last, where the shield is hit, how crowded a run gets and
# where the brain test's verdicts land. Writes report/index.html with its plots and
# prints a short summary.
#
#   scripts/balance.sh [--game-runs N] [--test-runs N] [--out DIR] [--sim FILE] [--jobs J]
#
# Defaults: every bot 200 game-mode runs (the lead bot at 0.25 s and at no reaction
# time); the idle, symmetric and reactive bots 500 brain tests each; the report in
# ./report; the simulator from build/release (built when missing).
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

# Each entry: label, bot and its options. The lead bot plays at a human reaction time
# and at none.
game_set=("idle idle" "symmetric symmetric" "reactive reactive" "lefty lefty" "righty righty"
  "lead-0.25s lead --delay 0.25" "lead-0s lead --delay 0")
test_set=("idle idle" "symmetric symmetric" "reactive reactive")
game_bots=() test_bots=()
for e in "${game_set[@]}"; do game_bots+=("${e%% *}"); done
for e in "${test_set[@]}"; do test_bots+=("${e%% *}"); done
data="$out/data"
rm -rf "$data"
mkdir -p "$data"

echo "balance: $game_runs game-mode runs for each of ${game_bots[*]}; $test_runs brain tests for ${test_bots[*]}"
simulate() {  # mode runs seed label bot [options]: the runs, the label standing for the bot
  local mode="$1" runs="$2" seed="$3" label="$4" bot="$5"
  shift 5
  local dir="$data/$mode-$label" log="$data/$mode-$label.log"
  if ! "$sim" --mode "$mode" --runs "$runs" --bot "$bot" --seed "$seed" --out "$dir" "$@" "${jobs_arg[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "balance: the simulator failed ($mode mode, $label)" >&2
    exit 1
  fi
  for f in runs events; do
    awk -F, -v OFS=, -v label="$label" 'NR > 1 { $2 = label } { print }' "$dir/$f.csv" >"$dir/$f.tmp"
    mv "$dir/$f.tmp" "$dir/$f.csv"
  done
  echo "  $label ($mode): $(tail -n 1 "$log")"
}
# The entries split into the label, the bot and its options.
for e in "${game_set[@]}"; do read -r -a args <<<"$e"; simulate game "$game_runs" 1 "${args[@]}"; done
for e in "${test_set[@]}"; do read -r -a args <<<"$e"; simulate test "$test_runs" 100001 "${args[@]}"; done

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
# 9/10 shot, 11/12 brain %, 13 frames, 14 end. Of the events: 1 seed, 2 bot, 3 mode,
# 4 time, 5 phase, 6 kind, 7 side.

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

# Shield hits per second of play spent in each phase of the 100 s cycle, per bot and
# side: "bot phase seconds left_rate right_rate", the rates NaN where no run of the bot
# reached the phase. A run's seconds in a phase are its play inside the phase's
# stretch of each cycle it lived through.
awk -F, -v bots="${game_bots[*]}" '
  BEGIN { nb = split(bots, b, " "); for (i = 1; i <= nb; i++) col[b[i]] = i
          split("0 10 20 40 60 80", lo, " "); split("10 20 40 60 80 100", hi, " ") }
  FNR == 1 { file++; next }
  file == 1 && $3 == "game" {
    t = $4
    for (c = 0; c * 100 < t; c++)
      for (p = 1; p <= 6; p++) {
        end = c * 100 + hi[p]; if (end > t) end = t
        d = end - (c * 100 + lo[p]); if (d > 0) secs[col[$2], p] += d
      }
  }
  file == 2 && $6 == "shock" { hits[col[$2], $5, $7]++ }
  END {
    for (i = 1; i <= nb; i++)
      for (p = 1; p <= 6; p++) {
        s = secs[i, p] + 0
        if (s > 0) printf "%s %d %.1f %.4f %.4f\n", b[i], p, s, hits[i, p, "left"] / s, hits[i, p, "right"] / s
        else printf "%s %d 0 NaN NaN\n", b[i], p
      }
  }' "$data/runs.csv" "$data/game-events.csv" >"$data/hits_phase.dat"

# Live aliens over one typical run: the reactive bot's run nearest its median survival.
read -r _ reactive_median _ <<<"$(survival_stats reactive)"
typical_seed=$(awk -F, -v m="$reactive_median" 'NR > 1 && $2 == "reactive" && $3 == "game" {
    d = $4 - m; if (d < 0) d = -d; if (best == "" || d < best) { best = d; seed = $1 } }
  END { print seed }' "$data/runs.csv")
awk -F, -v seed="$typical_seed" 'NR > 1 && $1 == seed && $2 == "reactive" {
    if ($6 == "spawn") live++; else live--
    print $4, live }' "$data/game-events.csv" >"$data/live_aliens.dat"

# The brain test's seven verdicts, from the right-brain end to the left: "x label share
# per bot", x the middle of the verdict's left shares.
awk -F, -v bots="${test_bots[*]}" '
  BEGIN { nb = split(bots, b, " "); for (i = 1; i <= nb; i++) col[b[i]] = i
          split("0 15 35 50 65 85 100", x, " ")
          split("R 91-100%|R 71-90%|R 51-70%|even 50/50|L 51-70%|L 71-90%|L 91-100%", name, "|") }
  function band(l) { return l <= 0 ? 1 : l <= 20 ? 2 : l <= 40 ? 3 : l == 50 ? 4 : l <= 70 ? 5 : l <= 90 ? 6 : 7 }
  NR > 1 && $3 == "test" && $11 != "" { n[band($11), col[$2]]++; total[col[$2]]++ }
  END {
    for (v = 1; v <= 7; v++) {
      line = x[v] " \"" name[v] "\""
      for (i = 1; i <= nb; i++) line = line " " (total[i] ? 100 * n[v, i] / total[i] : 0)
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
colours=(gray40 dark-violet royalblue red forest-green dark-orange brown)
nb=${#game_bots[@]}
top_bin=$(awk 'END { print $1 + 5 }' "$data/survival_hist.dat")
{
  echo "set terminal pngcairo size 900,$((130 * nb + 90)) font 'Sans,10'"
  echo "set output '$out/survival.png'"
  echo "set multiplot layout $nb,1 title 'Survival time per bot, $game_runs game-mode runs each (dashed: the phase edges)' font 'Sans,12'"
  echo "set grid ytics; set xrange [0:$top_bin]; set yrange [0:*]; set offsets 0, 0, graph 0.25, 0"
  echo "set style fill solid 0.6 border -1; set boxwidth 5; set lmargin 10; unset key"
  echo "set tmargin 1.6; set bmargin 1.5"
  i=0
  for bot in "${game_bots[@]}"; do
    i=$((i + 1))
    echo "unset arrow; unset label"
    for edge in 10 20 40 60 80 100 110 120 140 160 180 200 210 220 240 260 280 300; do
      [ "$edge" -lt "$top_bin" ] || continue
      echo "set arrow from $edge, graph 0 to $edge, graph 1 nohead dt 2 lc rgb 'gray30'"
    done
    p=1
    for mid in 5 15 30 50 70 90; do
      [ "$mid" -lt "$top_bin" ] && echo "set label 'phase $p' at $mid, graph 0.92 center font 'Sans,8' tc rgb 'gray30'"
      p=$((p + 1))
    done
    read -r _ med _ _ _ <<<"$(survival_stats "$bot")"
    if [ "$i" -eq "$nb" ]; then echo "set bmargin 3; set xlabel 'seconds survived (5 s bins)'"; fi
    echo "set ylabel 'runs'"
    echo "set title '$bot: median $med s' offset 0,-0.6 font 'Sans,10'"
    echo "plot '$data/survival_hist.dat' using (\$1 + 2.5):$((i + 1)) with boxes lc rgb '${colours[$((i - 1))]}' notitle"
  done
  echo "unset multiplot"
} >"$data/survival.gp"

rows=$(((nb + 1) / 2))
# A rate from under a minute of play says little: such a phase shows how little instead.
min_play=60
{
  echo "set terminal pngcairo size 1000,$((250 * rows + 60)) font 'Sans,10'"
  echo "set output '$out/hits_by_phase.png'"
  echo "set multiplot layout $rows,2 title 'Shield hits per second of play spent in each phase, by the side struck (under each phase: its seconds of play)' font 'Sans,12'"
  echo "set grid ytics; set xrange [0.4:6.6]; set yrange [0:*]; set offsets 0, 0, graph 0.1, 0"
  echo "set style fill solid 0.8 border -1; set boxwidth 0.35; set key above horizontal font 'Sans,8'"
  echo "set ylabel 'hits per second'; set bmargin 3.5"
  for bot in "${game_bots[@]}"; do
    echo "unset label"
    tics=""
    : >"$data/hits_phase-$bot.dat"
    while read -r b p secs l r; do
      [ "$b" = "$bot" ] || continue
      range=$(awk -v p="$p" 'BEGIN { split("0-10 10-20 20-40 40-60 60-80 80-100", n, " "); print n[p] }')
      tics="$tics${tics:+, }\"$p: $range s\\n$(printf '%.0f' "$secs") s\" $p"
      if [ "$secs" = 0 ]; then
        echo "set label 'not reached' at $p, graph 0.45 center rotate by 90 font 'Sans,9' tc rgb 'red'"
        l=NaN r=NaN
      elif awk -v s="$secs" -v m="$min_play" 'BEGIN { exit !(s < m) }'; then
        echo "set label 'too little play' at $p, graph 0.45 center rotate by 90 font 'Sans,9' tc rgb 'dark-orange'"
        l=NaN r=NaN
      fi
      echo "$p $l $r" >>"$data/hits_phase-$bot.dat"
    done <"$data/hits_phase.dat"
    echo "set xtics ($tics) font 'Sans,7'"
    echo "set title '$bot'"
    echo "plot '$data/hits_phase-$bot.dat' using (\$1 - 0.18):2 with boxes lc rgb 'dark-orange' title 'struck on the left', '' using (\$1 + 0.18):3 with boxes lc rgb 'royalblue' title 'struck on the right'"
  done
  echo "unset multiplot"
} >"$data/hits.gp"

{
  echo "set terminal pngcairo size 900,500 font 'Sans,10'"
  echo "set output '$out/brain_test.png'"
  echo "set title 'Brain-test verdicts, $test_runs tests per bot (dotted: each bot''s mean left share; solid: 50%)'"
  echo "set grid ytics; set xrange [-10:110]; set yrange [0:*]; set offsets 0, 0, graph 0.1, 0"
  echo "set xlabel 'verdict: the right (R) or left (L) brain share of the shocks'; set ylabel '% of tests'"
  echo "set x2range [-10:110]; set x2tics 0, 10, 100 font 'Sans,8'; set x2label 'left-brain share, %'"
  echo "set style fill solid 0.8 border -1; set boxwidth 3.2; set key top left; set xtics font 'Sans,8'"
  echo "set arrow from 50, graph 0 to 50, graph 1 nohead lw 2 lc rgb 'black'"
  cols=""
  i=0
  for bot in "${test_bots[@]}"; do
    read -r _ mean _ _ _ _ <<<"$(brain_stats "$bot")"
    off=$(awk -v i="$i" -v n="${#test_bots[@]}" 'BEGIN { print (i - (n - 1) / 2) * 3.4 }')
    c="${colours[$i]}"
    echo "set arrow from $mean, graph 0 to $mean, graph 1 nohead dt 3 lw 2 lc rgb '$c'"
    cols="$cols${cols:+, }'$data/verdicts.dat' using (\$1 + $off):$((i + 3)) with boxes lc rgb '$c' title '$bot: mean $mean%'"
    i=$((i + 1))
  done
  # Each verdict's name under the middle of its bars (a tic label's % is written %%).
  echo "set xtics ($(awk '{ x = $1; $1 = ""; sub(/^ /, ""); match($0, /^"[^"]*"/); name = substr($0, 1, RLENGTH)
    gsub(/%/, "%%", name); printf "%s%s %s", (NR > 1 ? ", " : ""), name, x }' "$data/verdicts.dat"))"
  echo "plot $cols"
} >"$data/brain.gp"

for plot in survival hits brain; do gnuplot "$data/$plot.gp"; done
gnuplot <<EOF
set terminal pngcairo size 900,400 font 'Sans,10'
set grid
set output '$out/live_aliens.png'
set xrange [0:*]
set title 'Aliens on the field over one typical run (reactive bot, seed $typical_seed)'
set xlabel 'run time, seconds'
set ylabel 'aliens in flight'
plot '$data/live_aliens.dat' using 1:2 with steps lw 2 notitle
EOF

# Summary: on the terminal and in the page.
summary="$data/summary.txt"
{
  echo "Survival in game mode (seconds):"
  printf '  %-12s %5s %8s %8s %8s %8s\n' bot runs median p25 p75 mean
  for bot in "${game_bots[@]}"; do
    read -r n med p25 p75 mean <<<"$(survival_stats "$bot")"
    printf '  %-12s %5s %8s %8s %8s %8s\n' "$bot" "$n" "$med" "$p25" "$p75" "$mean"
  done
  echo "Shield hits per second of play in each phase (left, right; seconds of play):"
  while read -r b p secs l r; do
    if [ "$secs" = 0 ]; then echo "  $b phase $p: not reached"; else echo "  $b phase $p: $l, $r ($secs s)"; fi
  done <"$data/hits_phase.dat"
  echo "Brain test (left-brain share):"
  for bot in "${test_bots[@]}"; do
    read -r n mean se eq lf rt <<<"$(brain_stats "$bot")"
    echo "  $bot: $n tests, mean left share $mean% (+/- $se), equal $eq%, left-leaning $lf%, right-leaning $rt%"
  done
  # The symmetric bot presses both halves at once at mirrored points: any lean its tests
  # show is the game's.
  read -r n mean se _ _ _ <<<"$(brain_stats symmetric)"
  if awk -v m="$mean" -v se="$se" 'BEGIN { d = m - 50; if (d < 0) d = -d; exit !(d > 2 * se && d >= 0.5) }'; then
    echo "FINDING: the brain test leans: the symmetric bot presses both halves alike, yet its mean left share is $mean% (+/- $se) over $n tests."
  else
    echo "FINDING: the brain test is centred on 50/50: the symmetric bot, pressing both halves alike, gets a mean left share of $mean% (+/- $se) over $n tests."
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
<h2>Survival time per bot</h2><img src="survival.png" alt="survival time distribution per bot, with the phase edges">
<h2>Shield hits per second of play in each phase of the 100 s cycle</h2><img src="hits_by_phase.png" alt="shield hits per second in each phase, left and right, per bot">
<h2>Aliens on the field over one typical run</h2><img src="live_aliens.png" alt="live aliens over time">
<h2>Brain-test verdicts</h2><img src="brain_test.png" alt="brain-test verdict distribution">
</body></html>
EOF
} >"$out/index.html"
echo "balance: report in $out/index.html"
