#!/usr/bin/env bash
# chroot_build_test.sh [OUT_DIR]: proves the Debian package's Build-Depends and Depends
# on a system where nothing was installed by hand. Makes the source package, a minimal
# bookworm chroot with debootstrap from this machine's apt source, installs the
# Build-Depends there, builds the binary package as an ordinary user, installs it with
# apt and runs the commands of debian/tests/control. The packages built are left in
# OUT_DIR (default build/chroot-packages). Exit 77 (skipped) without root or debootstrap.
set -uo pipefail
cd "$(dirname "$0")/../.."
top=$(pwd)
out=$(realpath -m "${1:-build/chroot-packages}")
if [ "$(id -u)" -ne 0 ]; then
  echo "chroot build: needs root (debootstrap and chroot); skipped"
  exit 77
fi
for tool in debootstrap dpkg-source; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "chroot build: $tool is not installed (scripts/setup.sh installs it); skipped"
    exit 77
  fi
done
fail() {
  echo "FAIL: chroot build: $*" >&2
  exit 1
}

# This machine's Debian mirror and the suites it takes from it (one-line or deb822 form).
sources=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | grep -E '^deb ' || true)
mirror=$(awk '$1 == "deb" && $3 == "bookworm" { for (i = 2; i < NF; i++) if ($i !~ /^\[/) { print $i; exit } }' <<<"$sources")
security=$(awk '$1 == "deb" && $3 == "bookworm-security" { for (i = 2; i < NF; i++) if ($i !~ /^\[/) { print $i; exit } }' <<<"$sources")
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  # deb822 stanzas: the URIs of the one with Suites: bookworm (and bookworm-security).
  read -r m s < <(awk 'BEGIN { RS = ""; FS = "\n" }
    { uri = ""; suites = ""
      for (i = 1; i <= NF; i++) { if ($i ~ /^URIs:/) { sub(/^URIs:[ \t]*/, "", $i); split($i, u, " "); uri = u[1] }
                                 if ($i ~ /^Suites:/) suites = " " substr($i, 8) " " }
      if (uri != "" && suites ~ / bookworm /) main = uri
      if (uri != "" && suites ~ / bookworm-security /) sec = uri }
    END { print (main == "" ? "-" : main), (sec == "" ? "-" : sec) }' "$f")
  [ -z "$mirror" ] && [ "$m" != - ] && mirror="$m"
  [ -z "$security" ] && [ "$s" != - ] && security="$s"
done
[ -n "$mirror" ] || fail "no bookworm entry in this machine's apt sources"
echo "chroot build: mirror $mirror${security:+, security $security}"

scratch=$(mktemp -d "${TMPDIR:-/var/tmp}/tolvarin-chroot.XXXXXX")
root="$scratch/root"
cleanup() {
  umount "$root/proc" 2>/dev/null
  # Only what is on this file system: nothing of the host's, should a mount remain.
  rm -rf --one-file-system "$scratch"
}
trap cleanup EXIT

# The source package, as scripts/package.sh makes it.
# A package made to be thrown away: a test address unless a maintainer is given.
export TOLVARIN_MAINTAINER="${TOLVARIN_MAINTAINER:-Tolvarin chroot test <chroot-test@tolvarin.test>}"
bash scripts/package.sh --source-only --out "$scratch/source" >"$scratch/source.log" 2>&1 ||
  { cat "$scratch/source.log"; fail "the source package could not be made"; }
dsc=$(ls "$scratch"/source/tolvarin_*.dsc)

# The base system, kept between runs as debootstrap's own tarball of the packages.
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tolvarin-chroot"
mkdir -p "$cache"
tarball="$cache/bookworm-minbase-$(printf '%s' "$mirror" | md5sum | cut -c1-12).tgz"
if [ ! -s "$tarball" ]; then
  debootstrap --variant=minbase --make-tarball="$tarball.part" bookworm "$scratch/tarball-work" "$mirror" \
    >"$scratch/debootstrap.log" 2>&1 || { tail -n 30 "$scratch/debootstrap.log"; fail "debootstrap could not fetch bookworm"; }
  mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$scratch/tarball-work"
fi
debootstrap --variant=minbase --unpack-tarball="$tarball" bookworm "$root" "$mirror" \
  >"$scratch/debootstrap.log" 2>&1 || { tail -n 30 "$scratch/debootstrap.log"; fail "debootstrap failed"; }
mount -t proc proc "$root/proc" || fail "cannot mount /proc in the chroot"

{
  echo "deb $mirror bookworm main"
  echo "deb $mirror bookworm-updates main"
  [ -z "$security" ] || echo "deb $security bookworm-security main"
} >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }
as_builder() { chroot --userspec=builder:builder "$root" env -i PATH=/usr/bin:/bin:/usr/games \
  HOME=/home/builder LANG=C.UTF-8 "$@"; }

mkdir -p "$root/build"
cp "$dsc" "${dsc%.dsc}.tar.xz" "$root/build/"
in_root useradd --create-home builder || fail "cannot add the build user"
in_root chown -R builder:builder /build
in_root apt-get update -qq >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "apt-get update failed"; }
in_root apt-get install -y -qq --no-install-recommends build-essential dpkg-dev >>"$scratch/apt.log" 2>&1 ||
  { tail -n 30 "$scratch/apt.log"; fail "the build tools would not install"; }
in_root apt-get build-dep -y -qq --no-install-recommends "/build/$(basename "$dsc")" >>"$scratch/apt.log" 2>&1 ||
  { tail -n 30 "$scratch/apt.log"; fail "the Build-Depends would not install"; }
echo "chroot build: Build-Depends installed"

jobs="${TOLVARIN_JOBS:-$(nproc)}"
as_builder sh -c "cd /build && dpkg-source -x $(basename "$dsc") src && cd src &&
  DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -us -uc -b" >"$scratch/build.log" 2>&1 ||
  { tail -n 40 "$scratch/build.log"; fail "the package did not build in the chroot"; }
# Debian's flags and the project's own both reach the compiler: the hardening, and the
# float rules that keep the game's state the same on every machine.
for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wdouble-promotion; do
  grep -q -- "$flag" "$scratch/build.log" || fail "the compiler never saw $flag"
done
if grep -q -- '-ffp-contract=off' "$top/CMakeLists.txt"; then
  grep -q -- '-ffp-contract=off' "$scratch/build.log" || fail "the compiler never saw -ffp-contract=off"
fi
grep -q -- '-Wl,-z,now' "$scratch/build.log" || fail "the linker never saw -z now"
deb=$(ls "$root"/build/tolvarin_*.deb) || fail "no .deb was made"
ls "$root"/build/tolvarin-dbgsym_*.deb >/dev/null 2>&1 || fail "no -dbgsym package was made"
echo "chroot build: built $(cd "$root/build" && ls ./*.deb | tr '\n' ' ')"

in_root apt-get install -y -qq --no-install-recommends "/build/$(basename "$deb")" >>"$scratch/apt.log" 2>&1 ||
  { tail -n 30 "$scratch/apt.log"; fail "the package would not install with its Depends"; }
[ -x "$root/usr/games/tolvarin" ] || fail "the program is not /usr/games/tolvarin"

# The autopkgtest commands, each with its own scratch folder, as an ordinary user.
mapfile -t commands < <(sed -n 's/^Test-Command:[[:space:]]*//p' "$top/debian/tests/control")
[ "${#commands[@]}" -ge 2 ] || fail "debian/tests/control has fewer than two Test-Commands"
n=0
for c in "${commands[@]}"; do
  n=$((n + 1))
  tmp="/home/builder/autopkgtest-$n"
  as_builder mkdir -p "$tmp"
  if ! as_builder env AUTOPKGTEST_TMP="$tmp" sh -c "$c" >"$scratch/test-$n.log" 2>&1; then
    cat "$scratch/test-$n.log"
    fail "test command $n failed: $c"
  fi
  echo "chroot build: test $n passed: $c"
  sed 's/^/  /' "$scratch/test-$n.log" | head -n 5
done

rm -rf "$out"
mkdir -p "$out"
cp "$root"/build/*.deb "$root"/build/*.changes "$root"/build/*.buildinfo "$out/" 2>/dev/null
echo "chroot build: passed; packages in $out"
