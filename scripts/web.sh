#!/usr/bin/env bash
# Builds the browser version of the game and serves its page, by default on
# http://127.0.0.1:8000/, with gzip copies of the larger files for browsers that take
# them. On a fresh machine it first installs Emscripten and builds the libraries
# (scripts/setup-web.sh).
#   --port N        another port
#   --host ADDRESS  another address to listen on; 0.0.0.0 serves phones on the same network
#   --build-only    build, do not serve
#   --dist DIR      write the page to DIR for any static host (with the .gz copies); do not serve
set -euo pipefail
cd "$(dirname "$0")/.."

port=8000
host=127.0.0.1
serve=1
dist=""
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [ $# -ge 2 ] || { echo "web: --port needs a number" >&2; exit 2; }; port="$2"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    --host) [ $# -ge 2 ] || { echo "web: --host needs an address" >&2; exit 2; }; host="$2"; shift 2 ;;
    --host=*) host="${1#--host=}"; shift ;;
    --build-only) serve=0; shift ;;
    --dist) [ $# -ge 2 ] || { echo "web: --dist needs a folder" >&2; exit 2; }; dist="$2"; serve=0; shift 2 ;;
    --dist=*) dist="${1#--dist=}"; serve=0; shift ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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
# gzip copies, made again only when their file changed. -n keeps names and times out,
# so the same build gives the same bytes.
for f in "$page"/*.js "$page"/*.wasm "$page"/*.data "$page"/*.html "$page"/*.css "$page"/*.webmanifest; do
  [ -f "$f" ] || continue
  if [ ! -f "$f.gz" ] || [ "$f" -nt "$f.gz" ]; then
    gzip -9 -n -c "$f" >"$f.gz.tmp" && mv -f "$f.gz.tmp" "$f.gz"
  fi
done
echo "web: the page is in $page:"
for f in tolvarin.wasm tolvarin.data tolvarin.js; do
  printf '  %-14s %8d bytes, %8d gzipped\n' "$f" "$(stat -c %s "$page/$f")" "$(stat -c %s "$page/$f.gz")"
done

if [ -n "$dist" ]; then
  # Only into a new or empty folder, or one that holds an earlier copy of the page:
  # nothing else in it is ever overwritten.
  if [ -e "$dist" ] && [ ! -d "$dist" ]; then echo "web: --dist $dist is not a folder" >&2; exit 1; fi
  mkdir -p "$dist"
  for f in "$dist"/* "$dist"/.[!.]*; do
    [ -e "$f" ] || continue
    name="$(basename "$f")"
    if [ ! -f "$page/$name" ]; then
      echo "web: $dist already holds $name, which is not part of the page; give an empty or new folder" >&2
      exit 1
    fi
  done
  for f in "$page"/*; do
    [ -f "$f" ] && cp -f "$f" "$dist/"
  done
  echo "web: wrote the page to $dist ($(find "$dist" -maxdepth 1 -type f | wc -l) files); any static host serves it as it is"
  exit 0
fi
[ "$serve" -eq 1 ] || exit 0
echo "web: serving on http://$host:$port/ (Ctrl-C stops)"
exec python3 scripts/page_server.py --port "$port" --bind "$host" --directory "$page"
