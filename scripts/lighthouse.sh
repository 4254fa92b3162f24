#!/usr/bin/env bash
# Measures the browser build's start as Lighthouse sees it on a phone (its default
# mobile settings: a mid-range phone's CPU and a slow 4G line, simulated), with Debian's
# Chromium and Lighthouse pinned in tests/lighthouse. Serves the page as scripts/web.sh
# does (gzip copies included), runs Lighthouse a few times and prints the median run's
# scores and timings against the goals; exits 3 when a goal is missed.
#   --runs N     runs (default 3; the median performance score is reported)
#   --out DIR    keep each run's report (JSON and HTML) in DIR (default build/lighthouse)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3
out=build/lighthouse
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) [ $# -ge 2 ] || { echo "lighthouse: --runs needs a number" >&2; exit 2; }; runs="$2"; shift 2 ;;
    --out) [ $# -ge 2 ] || { echo "lighthouse: --out needs a folder" >&2; exit 2; }; out="$2"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "lighthouse: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
case "$runs" in ''|*[!0-9]*|0) echo "lighthouse: --runs needs a number above 0, not '$runs'" >&2; exit 2 ;; esac

bash scripts/setup-chromium.sh
bash scripts/web.sh --build-only >/dev/null
( cd tests/lighthouse
  if [ ! -x node_modules/.bin/lighthouse ] || ! npm ls --silent >/dev/null 2>&1; then
    npm ci --no-audit --no-fund >/dev/null
  fi )

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 scripts/page_server.py --port "$port" --directory build/web/page --quiet &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done

mkdir -p "$out"
rm -f "$out"/run-*.report.json "$out"/run-*.report.html
export CHROME_PATH=/usr/bin/chromium
for i in $(seq "$runs"); do
  echo "lighthouse: run $i of $runs" >&2
  # A fresh profile each run, so no run starts from another's cache or service worker.
  tests/lighthouse/node_modules/.bin/lighthouse "http://127.0.0.1:$port/" --quiet \
    --only-categories=performance,accessibility,best-practices \
    --output=json --output=html --output-path="$out/run-$i" \
    --chrome-flags="--headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader"
done

node - "$out" "$runs" <<'JS'
const fs = require('node:fs');
const [dir, runs] = [process.argv[2], Number(process.argv[3])];
const reports = [];
for (let i = 1; i <= runs; ++i) reports.push(JSON.parse(fs.readFileSync(`${dir}/run-${i}.report.json`, 'utf8')));
const score = (r, c) => Math.round(r.categories[c].score * 100);
reports.sort((a, b) => score(a, 'performance') - score(b, 'performance'));
const median = reports[Math.floor(reports.length / 2)];
const ms = (id) => median.audits[id].numericValue;
const lines = [
  ['performance', score(median, 'performance'), '>= 80', score(median, 'performance') >= 80],
  ['total blocking time', `${Math.round(ms('total-blocking-time'))} ms`, '<= 600 ms', ms('total-blocking-time') <= 600],
  ['accessibility', score(median, 'accessibility'), '>= 79', score(median, 'accessibility') >= 79],
  ['best practices', score(median, 'best-practices'), '', true],
  ['first contentful paint', `${(ms('first-contentful-paint') / 1000).toFixed(1)} s`, '', true],
  ['largest contentful paint', `${(ms('largest-contentful-paint') / 1000).toFixed(1)} s`, '', true],
  ['speed index', `${(ms('speed-index') / 1000).toFixed(1)} s`, '', true],
  ['time to interactive', `${(ms('interactive') / 1000).toFixed(1)} s`, '', true],
];
console.log(`Lighthouse ${median.lighthouseVersion}, ${median.configSettings.formFactor}, median of ${runs} ` +
            `(performance ${reports.map((r) => score(r, 'performance')).join(', ')})`);
for (const [what, value, goal, ok] of lines) {
  console.log(`  ${what.padEnd(26)} ${String(value).padStart(8)}  ${goal.padEnd(10)} ${goal ? (ok ? 'pass' : 'FAIL') : ''}`);
}
// Where the main thread was busy for long: the tasks that make up the blocking time.
const tasks = (median.audits['long-tasks'] && median.audits['long-tasks'].details &&
               median.audits['long-tasks'].details.items) || [];
if (tasks.length > 0) {
  console.log('  longest tasks (simulated ms, start ms, source):');
  for (const t of tasks.slice(0, 5)) console.log(`    ${Math.round(t.duration)} at ${Math.round(t.startTime)}  ${t.url}`);
}
console.log(`reports: ${dir}/run-*.report.html`);
process.exit(lines.every((l) => l[3]) ? 0 : 3);
JS
