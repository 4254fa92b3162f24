# shellcheck shell=bash disable=SC2154  # apt_dir and src_root come from the caller
# Sourced by the setup scripts that build libraries from Debian's source packages, at
# the versions the desktop build uses. The caller sets apt_dir (a folder for a private
# apt configuration) and src_root (where sources are unpacked).

# A private apt configuration that adds deb-src entries for the machine's own Debian
# archive; the machine's sources list stays as it is.
make_private_apt() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
  rm -f "$apt_dir/sources.list.d/"*
  : >"$apt_dir/sources.list"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt_dir/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  if [ ! -s "$apt_dir/sources.list" ] && [ -z "$(ls "$apt_dir/sources.list.d")" ]; then
    echo "no Debian archive found in /etc/apt to take deb-src entries from"; return 1
  fi
  apt-get "${private_apt[@]}" update
}
private_apt=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir"
  -o "Dir::Cache::archives=$apt_dir/archives"
  -o "APT::Sandbox::User=root"
)

# A -dev package may be installed for more than one architecture (arm64 beside amd64 for
# a cross build); all copies share one version, so the first line answers.
installed_version() { dpkg-query -W -f='${source:Version}\n' "$1" | head -n 1; }
source_name() { dpkg-query -W -f='${source:Package}\n' "$1" | head -n 1; }

# Unpacks the source package behind the desktop package $1, at its installed version,
# into $src_root.
fetch_source() {
  local pkg="$1" name version dir
  name="$(source_name "$pkg")"
  version="$(installed_version "$pkg")"
  dir="$src_root/$name-$version"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$src_root/dl-$name"
    mkdir -p "$src_root/dl-$name"
    (cd "$src_root/dl-$name" && apt-get "${private_apt[@]}" source --download-only "$name=$version" \
      && dpkg-source --no-check -x ./*.dsc "$dir")
    rm -rf "$src_root/dl-$name"
    touch "$dir/.unpacked"
  fi
}

