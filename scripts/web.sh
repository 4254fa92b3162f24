#!/usr/bin/env bash
# Builds the browser version of the game and serves its page, by default on
# http://127.0.0.1:8000/. On a fresh machine it first installs Emscripten and builds the
# libraries (scripts/setup-web.sh).
#   --port N        another port
#   --host ADDRESS  another address to listen on; 0.0.0.0 serves phones on the same network
#   --build-only    build, do not serve
set -euo pipefail
cd "$(dirname "$0")/.."

port=8000
host=127.0.0.1
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [ $# -ge 2 ] || { echo "web: --port needs a number" >&2; exit 2; }; port="$2"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    --host) [ $# -ge 2 ] || { echo "web: --host needs an address" >&2; exit 2; }; host="$2"; shift 2 ;;
    --host=*) host="${1#--host=}"; shift ;;
    --build-only) serve=0; shift ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "web: --port needs a number, not '$port'" >&2; exit 2 ;; esac

prefix="$(bash scripts/setup-web.sh | tail -n 1)"
export TOLVARIN_WEB_PREFIX="$prefix"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
jobs="${TOLVARIN_JOBS:-$(nproc)}"
log="build/web-configure.log"
mkdir -p build
if ! cmake --preset web >"$log" 2>&1; then
  cat "$log" >&2
  echo "web: configuring the web preset failed (log: $log)" >&2
  exit 1
fi
cmake --build --preset web -j"$jobs"

page="build/web/page"
echo "web: the page is in $page:"
for f in tolvarin.wasm tolvarin.data tolvarin.js; do
  printf '  %-14s %8d bytes\n' "$f" "$(stat -c %s "$page/$f")"
done
[ "$serve" -eq 1 ] || exit 0
echo "web: serving on http://$host:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind "$host" --directory "$page"
