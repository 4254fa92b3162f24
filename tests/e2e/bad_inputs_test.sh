#!/usr/bin/env bash
# Bad input at the command line, in the environment and in files, tried on the real
# program. Each case must end with the exit status it should have, say what is wrong in
# one message that names the option or the file, never crash, and lose nothing saved:
# the good stores beside it stay byte for byte, and a damaged store's bytes are kept
# (in place or set aside).
# usage: bad_inputs_test.sh TOLVARIN_PROGRAM
set -uo pipefail
game=$(readlink -f "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-bad-inputs-XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy XDG_CACHE_HOME=$work/cache
tried=0 failed=0
declare -A per_section=()
section=""

good_prefs='{"floats": {"brp2": 0.05, "tops2": 42.5}, "ints": {"ztset": 1}, "version": 1}'
good_services='{"achievements": {"a1": {"percent": 100.0, "unlocked": "2024-01-02T03:04:05Z"}}, "leaderboards": {"lb": {"date": "2024-01-02T03:04:05Z", "score": 42500000}}, "version": 1}'

# A fresh case folder: data/ with both good stores, and copies to compare with.
fresh() {
  case_dir=$work/case-$tried
  rm -rf "$case_dir"
  mkdir -p "$case_dir/data" "$case_dir/keep"
  printf '%s\n' "$good_prefs" >"$case_dir/data/preferences.json"
  printf '%s\n' "$good_services" >"$case_dir/data/game_services.json"
  cp "$case_dir/data/"*.json "$case_dir/keep/"
  cd "$case_dir" || exit 2
}

# A store the case damages on purpose: its bytes must survive somewhere in data/.
damaged=()
damage() {  # FILE CONTENT
  rm -f "data/$1" "keep/$1"
  printf '%s' "$2" >"data/$1"
  cp "data/$1" "$work/damaged-$((tried + 1))-$1"
  damaged+=("$1")
}

fail() {
  echo "bad-inputs: FAILED: $1: $2" >&2
  [ -s err ] && sed 's/^/    /' err | head -n 8 >&2
  failed=$((failed + 1))
}

# expect NAME STATUS PATTERN [MAX_LINES] -- COMMAND...
# PATTERN (grep -E) must be in the message; the message is every line of the standard
# error but the usage text, at most MAX_LINES (default 1) of them.
expect() {
  local name=$1 status=$2 pattern=$3 most=1
  shift 3
  if [ "$1" != "--" ]; then most=$1; shift; fi
  shift
  tried=$((tried + 1))
  per_section[$section]=$((${per_section[$section]:-0} + 1))
  timeout 60 "$@" >out 2>err </dev/null
  local rc=$?
  local said
  said=$(sed '/^usage: tolvarin/,$d' err)
  local lines
  lines=$(printf '%s' "$said" | grep -c '' || true)
  if [ "$rc" -ne "$status" ]; then
    fail "$name" "exit status $rc, wanted $status"
  elif [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$said"; then
    fail "$name" "the message does not say /$pattern/"
  elif [ "$lines" -gt "$most" ]; then
    fail "$name" "$lines lines of message, wanted at most $most"
  elif grep -qiE 'segmentation|aborted|terminate called|sanitizer' err; then
    fail "$name" "it crashed"
  fi
  local f
  for f in keep/*.json; do
    [ -e "$f" ] || continue
    cmp -s "$f" "data/$(basename "$f")" || fail "$name" "the good store $(basename "$f") changed or went"
  done
  for f in "${damaged[@]}"; do
    local kept=0 c
    for c in data/"$f"*; do
      [ -f "$c" ] && cmp -s "$c" "$work/damaged-$tried-$f" && kept=1
    done
    [ "$kept" = 1 ] || fail "$name" "the damaged $f is not kept"
  done
  damaged=()
  cd "$work" || exit 2
}

run=("$game" --data-dir data --frames 3)

# --- the command line: status 2, the option named, then the usage -------------------
section="command line"
for args in "--nope|'--nope'" "-x|'-x'" "--windowed|--windowed needs a value" "--windowed 540|--windowed" \
  "--windowed 10x10|--windowed" "--windowed 99999x99999|--windowed" "--windowed -5x100|--windowed" \
  "--windowed 540x960x2|--windowed" "--windowed x|--windowed" "--lang de|--lang" "--lang|--lang needs a value" \
  "--seed x|--seed" "--seed -1|--seed" "--seed 99999999999999999999999|--seed" "--seed 1.5|--seed" \
  "--frames 0|--frames" "--frames -1|--frames" "--frames abc|--frames" "--frames 99999999999|--frames" \
  "--screenshot a.png|--screenshot needs --frames" "--scene|--scene needs a value" \
  "--data-dir|--data-dir needs a value" "--assets|--assets needs a value" "--font|--font needs a value" \
  "--record|--record needs a value" "--replay|--replay needs a value" \
  "--record a.trp --replay b.trp|--record and --replay" "--frames 3 --frames|--frames needs a value"; do
  fresh
  IFS='|' read -r words pattern <<<"$args"
  # shellcheck disable=SC2086  # the options are words
  expect "command line: $words" 2 "^tolvarin: .*$pattern" -- "$game" --data-dir data $words
done
fresh
expect "command line: an empty argument" 2 "^tolvarin: unknown argument ''" -- "$game" --data-dir data ""

# --- files named on the command line: status 1, the file named -----------------------
section="files named on the command line"
fresh
expect "font: missing" 1 "/nonexistent.ttf: no such font file" -- "${run[@]}" --font /nonexistent.ttf
fresh
expect "font: not a font" 1 "/etc/hostname: cannot open the font" -- "${run[@]}" --font /etc/hostname
fresh; mkdir adir
expect "font: a folder" 1 "adir" -- "${run[@]}" --font adir
fresh; mkfifo fifo
expect "font: a FIFO" 1 "fifo" -- "${run[@]}" --font fifo
fresh
expect "scene: unknown" 1 "scenes/nosuch.json: .*no such scene file" -- "${run[@]}" --scene nosuch
fresh
expect "scene: a path out of the assets" 1 "scenes/\.\./\.\./etc/passwd\.json: .*not a scene name" -- "${run[@]}" --scene ../../etc/passwd
fresh
expect "assets: no such folder" 1 "--assets /nonexistent: no such folder" -- "${run[@]}" --assets /nonexistent
fresh
expect "assets: a file" 1 "--assets /etc/hostname: no such folder" -- "${run[@]}" --assets /etc/hostname
fresh; mkdir -p broken/scenes; printf '{"objects": [' >broken/scenes/quillmoth.json
# (a folder of scenes alone also lacks the panel picture, which gets a line of its own)
expect "assets: a broken scene" 1 "quillmoth.json" 2 -- "${run[@]}" --assets broken
fresh; mkdir -p typo/scenes; printf '{"objects": [{"name": "a", "behaviours": [{"class": "NoSuchClass"}]}]}' >typo/scenes/quillmoth.json
expect "assets: an unknown class" 1 "quillmoth.json.*NoSuchClass" 2 -- "${run[@]}" --assets typo
fresh
expect "replay: missing" 1 "nothing.trp: cannot read the replay" -- "$game" --replay nothing.trp
fresh; mkdir adir
expect "replay: a folder" 1 "adir: cannot read the replay" -- "$game" --replay adir
fresh; mkfifo fifo
expect "replay: a FIFO" 1 "fifo: cannot read the replay" -- "$game" --replay fifo
fresh
expect "replay: a device" 1 "/dev/zero: cannot read the replay" -- "$game" --replay /dev/zero
fresh; printf 'hello world\n' >text.trp
expect "replay: not a replay" 1 "text.trp: not a tolvarin replay" -- "$game" --replay text.trp
fresh; printf 'TOLVRPLY\x07\x00\x00\x00' >newer.trp
expect "replay: a newer format" 1 "newer.trp: made by a newer tolvarin" -- "$game" --replay newer.trp
fresh; printf 'TOLVRPLY\x02\x00\x00\x00\x05\x00\x00\x00H{"a"' >cut.trp
expect "replay: cut inside its header" 1 "cut.trp: cut short" -- "$game" --replay cut.trp
fresh
expect "record: into no folder" 1 "/nonexistent/run.trp: cannot write the recording" -- "${run[@]}" --record /nonexistent/run.trp
fresh; mkdir adir
expect "record: onto a folder" 1 "adir: cannot write the recording" -- "${run[@]}" --record adir
fresh
expect "screenshot: into no folder" 1 "/nonexistent/shot.png: cannot write" -- "${run[@]}" --screenshot /nonexistent/shot.png
fresh; printf 'x' >afile
# The game plays on and says that nothing can be saved; the file stays as it is.
expect "data folder: a file" 0 "cannot make the data folder afile" -- "$game" --data-dir afile --frames 3
[ "$(cat "$case_dir/afile")" = x ] || fail "data folder: a file" "the file changed"

# --- the environment ------------------------------------------------------------------
section="the environment"
fresh
expect "TOLVARIN_FONT: missing" 1 "/nonexistent.ttf: no such font file" -- env TOLVARIN_FONT=/nonexistent.ttf "${run[@]}"
fresh
expect "TOLVARIN_FONT: not a font" 1 "/etc/hostname: cannot open the font" -- env TOLVARIN_FONT=/etc/hostname "${run[@]}"
fresh
expect "SDL_VIDEODRIVER: unknown" 1 "^tolvarin: .*(video|display|window)" -- env SDL_VIDEODRIVER=nosuch "${run[@]}"
fresh
expect "SDL_VIDEODRIVER=x11 without DISPLAY" 1 "^tolvarin: .*(video|display|window|x11)" -- env -u DISPLAY SDL_VIDEODRIVER=x11 "${run[@]}"
fresh
expect "SDL_AUDIODRIVER: unknown (plays silent)" 0 "" 2 -- env SDL_AUDIODRIVER=nosuch "${run[@]}"
fresh
expect "LANG: nonsense" 0 "" 0 -- env LANG=zz_ZZ.nonsense LANGUAGE= LC_ALL= "${run[@]}"
fresh
expect "LANG: empty" 0 "" 0 -- env LANG= LANGUAGE= LC_ALL= "${run[@]}"
fresh
expect "HOME and XDG unset" 0 "" 0 -- env -u HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME "${run[@]}"
fresh; printf 'x' >afile
expect "XDG_CACHE_HOME: a file" 0 "" 1 -- env XDG_CACHE_HOME="$PWD/afile" "${run[@]}"
fresh
expect "XDG_CACHE_HOME: relative" 0 "" 1 -- env XDG_CACHE_HOME=relative/cache "${run[@]}"
fresh; printf 'x' >afile
expect "XDG_DATA_HOME: a file (no --data-dir)" 1 "afile" 2 -- env XDG_DATA_HOME="$PWD/afile" "$game" --frames 3

# --- the saved data: the game plays on defaults, says so once, keeps the bytes -------
section="saved data"
for c in "preferences.json|broken JSON|{\"ints\": {\"ztset\": 1" "preferences.json|empty|" \
  "preferences.json|not an object|[1, 2, 3]" "preferences.json|a wrong type|{\"ints\": {\"ztset\": \"yes\"}, \"version\": 1}" \
"preferences.json|binary|$(printf '\x01\x02\xff\xfe')" \
  "game_services.json|broken JSON|{broken" "game_services.json|empty|" \
  "game_services.json|a bad date|{\"achievements\": {}, \"leaderboards\": {\"lb\": {\"date\": \"yesterday\", \"score\": 1}}, \"version\": 1}" \
  "legacy_prefs.dat|garbage|not a store at all"; do
  IFS='|' read -r file what bytes <<<"$c"
  fresh
  damage "$file" "$bytes"
  scene=()
  [ "$file" = legacy_prefs.dat ] && scene=(--scene ztoa)
  expect "$file: $what" 0 "$file" -- "${run[@]}" "${scene[@]}"
done
# Values that are odd but sound are kept and played with, silently.
fresh; printf '%s' '{"ints": {"ztset": 1, "zzz": 7}, "version": 99}' >data/preferences.json; cp data/preferences.json keep/
expect "preferences.json: a newer version number" 0 "" 0 -- "${run[@]}"
fresh; printf '%s' '{"achievements": {}, "leaderboards": {"lb": {"date": "2024-01-02T03:04:05Z", "score": -5}}, "version": 1}' \
  >data/game_services.json; cp data/game_services.json keep/
expect "game_services.json: a negative score" 0 "" 0 -- "${run[@]}"
for f in preferences.json game_services.json; do
  fresh; rm -f "data/$f" "keep/$f"; mkdir "data/$f"
  expect "$f: a folder" 0 "$f" -- "${run[@]}"
  fresh; rm -f "data/$f" "keep/$f"; mkfifo "data/$f"
  expect "$f: a FIFO" 0 "$f" -- "${run[@]}"
  fresh; rm -f "data/$f" "keep/$f"; ln -s /dev/zero "data/$f"
  expect "$f: a link to a device" 0 "$f" -- "${run[@]}"
done
fresh; head -c 3000000 /dev/zero | tr '\0' ' ' >data/big; { printf '{"ints": {"ztset": 1}, "pad": "'; cat data/big; printf '"}'; } >data/preferences.json
cp data/preferences.json keep/; rm -f data/big
expect "preferences.json: 3 MB of padding" 0 "" 0 -- "${run[@]}"

fresh; { printf '{"ints": {"ztset": 1}, "pad": "'; head -c 17000000 /dev/zero | tr '\0' ' '; printf '"}'; } >data/preferences.json
rm -f keep/preferences.json; cp data/preferences.json "$work/damaged-$((tried + 1))-preferences.json"; damaged+=(preferences.json)
expect "preferences.json: over 16 MiB" 0 "preferences.json" -- "${run[@]}"
rm -f "$work"/damaged-*

for k in "command line" "files named on the command line" "the environment" "saved data"; do
  echo "bad-inputs: ${per_section[$k]:-0} cases: $k"
done
echo "bad-inputs: $tried cases tried, $((tried - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
