#!/usr/bin/env bash
# Builds the Debian source and binary packages of the game from debian/ into
# build/packages/: tolvarin_VERSION.dsc and .tar.xz, tolvarin_VERSION_ARCH.deb and its
# -dbgsym package. Lists the package's files, prints lintian's report on all of them and
# fails on any error or warning.
#
#   TOLVARIN_MAINTAINER="Name <address>" bash scripts/package.sh [--source-only] [--out DIR]
#
# The maintainer is the package's own setting: TOLVARIN_MAINTAINER, else DEBFULLNAME and
# DEBEMAIL (as Debian's tools read them), else git's user.name and user.email.
# --source-only makes the source package alone (the chroot test builds it from there);
# --out puts the packages in DIR instead of build/packages (the build in DIR-work).
set -euo pipefail
cd "$(dirname "$0")/.."
source_only=0
out=build/packages
while [ $# -gt 0 ]; do
  case "$1" in
    --source-only) source_only=1; shift ;;
    --out) out="$2"; shift 2 ;;
    *) echo "package: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
bash scripts/setup.sh

maintainer="${TOLVARIN_MAINTAINER:-}"
if [ -z "$maintainer" ] && [ -n "${DEBEMAIL:-}" ]; then
  if [[ "$DEBEMAIL" == *"<"* ]]; then maintainer="$DEBEMAIL"; else maintainer="${DEBFULLNAME:-${NAME:-}} <$DEBEMAIL>"; fi
fi
if [ -z "$maintainer" ] && command -v git >/dev/null 2>&1; then
  name=$(git config user.name 2>/dev/null || true) mail=$(git config user.email 2>/dev/null || true)
  [ -n "$name" ] && [ -n "$mail" ] && maintainer="$name <$mail>"
fi
# One line, a name and one address: it goes into control files verbatim.
if ! [[ "$maintainer" =~ ^[^\<\>@[:cntrl:]]+\ \<[^\<\>[:space:][:cntrl:]]+@[^\<\>[:space:][:cntrl:]]+\>$ ]]; then
  echo "package: the maintainer must be 'Name <address>', not '$maintainer';" >&2
  echo "package: set TOLVARIN_MAINTAINER (or DEBFULLNAME and DEBEMAIL)" >&2
  exit 2
fi
if [[ "$maintainer" == *"@invalid>" || "$maintainer" == *".invalid>" ]]; then
  echo "package: '$maintainer' is no address anyone can write to" >&2
  exit 2
fi

version=$(dpkg-parsechangelog -S Version)
work="$out-work"
src="$work/tolvarin-$version"
rm -rf "$work" "$out"
mkdir -p "$src" "$out"
# The tracked files and new ones not ignored: what a clean checkout of this tree holds.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    [ -e "$f" ] && printf '%s\0' "$f"
  done | tar --null -T - -cf - | tar -xf - -C "$src"
else
  tar --exclude=./build --exclude=./report --exclude=./.git -cf - . | tar -xf - -C "$src"
fi
# The stand-in address in debian/ becomes the maintainer's; perl takes it as data.
TOLVARIN_MAINTAINER="$maintainer" perl -pi -e \
  's/Tolvarin developers <maintainer-unset\@invalid>/$ENV{TOLVARIN_MAINTAINER}/g' \
  "$src/debian/control" "$src/debian/changelog"

jobs="${TOLVARIN_JOBS:-$(nproc)}"
if [ "$source_only" -eq 1 ]; then
  # The .dsc and its tarball alone: no upload is made of them, so no .changes.
  (cd "$work" && dpkg-source -b "tolvarin-$version")
else
  (cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc)
fi
find "$work" -maxdepth 1 -type f -exec mv -t "$out" {} +

# What lintian reads: the .changes of a full build (source and binaries), else the .dsc.
changes=$(ls "$out"/*.changes 2>/dev/null || ls "$out"/*.dsc)
for deb in "$out"/*.deb; do
  [ -e "$deb" ] || continue
  echo "$(basename "$deb"):"
  dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print "  " $NF}'
done
echo "lintian:"
status=0
lintian --fail-on error,warning --display-info --pedantic "$changes" || status=$?
if [ "$status" -ne 0 ]; then
  echo "package: lintian reports errors or warnings (above)" >&2
  exit 1
fi
echo "lintian: no errors, no warnings"
# The hardening the build flags gave the program (CET needs every library to have it).
deb=$(ls "$out"/tolvarin_*.deb 2>/dev/null || true)
if [ -n "$deb" ]; then
  unpacked="$work/unpacked"
  dpkg-deb -x "$deb" "$unpacked"
  echo "hardening-check:"
  hardening-check "$unpacked/usr/games/tolvarin" || true
  if hardening-check "$unpacked/usr/games/tolvarin" | grep -v 'Control flow integrity' | grep -q ': no'; then
    echo "package: the program lacks some hardening (above)" >&2
    exit 1
  fi
fi
ls -1 "$out"
