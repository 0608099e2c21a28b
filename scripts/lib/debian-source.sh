# shellcheck shell=bash
# Fetching pinned packages from Debian's archive, for the scripts that build
# libraries from Debian's own sources. Sourced, not run.
#
# apt runs with a configuration of its own under "$work/apt": the machine's
# package sources and lists are left as they are, and a release other than
# the machine's own can be named.

# debian_archive WORK SUITE: source and binary entries for SUITE, its
# updates and its security fixes, then their indexes.
debian_archive() {
  local work=$1 suite=$2 keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  debian_apt_dir="$work/apt"
  mkdir -p "$debian_apt_dir/lists/partial" "$debian_apt_dir/cache/archives/partial"
  {
    for type in deb deb-src; do
      echo "$type [signed-by=$keyring] http://deb.debian.org/debian $suite main"
      echo "$type [signed-by=$keyring] http://deb.debian.org/debian $suite-updates main"
      echo "$type [signed-by=$keyring] http://deb.debian.org/debian-security $suite-security main"
    done
  } >"$debian_apt_dir/sources.list"
  debian_apt update -qq >/dev/null
}

debian_apt() {
  apt-get -o Dir::Etc::SourceList="$debian_apt_dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
    -o Dir::State::Lists="$debian_apt_dir/lists" -o Dir::Cache="$debian_apt_dir/cache" "$@"
}

# debian_check FILE DIGEST: the file is the very one that was tested. apt
# checks a .dsc or .deb against the archive's signed index and dpkg-source
# checks the tarballs against the .dsc; the digest pins the revision.
debian_check() {
  if [ "$(sha256sum "$1" | cut -d' ' -f1)" != "$2" ]; then
    echo "$(basename "$0"): $1 is not the pinned revision (SHA-256 differs)" >&2
    return 1
  fi
}

# debian_current PREFIX LINE...: whether PREFIX already holds the set these
# lines pin, as debian_record noted it when the set was made there.
debian_current() {
  local stamp="$1/.pins"
  shift
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(printf '%s\n' "$@")" ]
}

# debian_record PREFIX LINE...: notes in PREFIX that it holds this set.
debian_record() {
  local stamp="$1/.pins"
  shift
  printf '%s\n' "$@" >"$stamp"
}

# debian_sources WORK PREFIX SUITE MAP ENTRY...: starts WORK and PREFIX
# afresh, sets up the archive of SUITE and unpacks each pinned source
# package ("PACKAGE=VERSION DIGEST"); the associative array named MAP gets
# each package's folder under its name.
debian_sources() {
  local work=$1 prefix=$2 suite=$3 entry pin digest
  local -n folders=$4
  shift 4
  rm -rf "$work" "$prefix"
  mkdir -p "$work" "$prefix"
  debian_archive "$work" "$suite"
  for entry in "$@"; do
    read -r pin digest <<<"$entry"
    # shellcheck disable=SC2034  # the caller's array, by its name
    folders[${pin%%=*}]=$(debian_unpack "$work" "$pin" "$digest")
  done
}

# debian_unpack WORK PACKAGE=VERSION DIGEST: fetches one pinned source
# package, checks it, unpacks it with Debian's patches applied into
# WORK/PACKAGE and prints that folder.
debian_unpack() {
  local work=$1 pin=$2 digest=$3 name=${2%%=*} version=${2#*=}
  local dsc="$work/download/${name}_${version#*:}.dsc"
  mkdir -p "$work/download"
  (cd "$work/download" && debian_apt source -qq --download-only "$pin" >/dev/null 2>&1) || {
    echo "$(basename "$0"): cannot fetch the source package $pin from Debian's archive" >&2
    return 1
  }
  # Run inside $(...), where set -e does not reach: each step stops it.
  debian_check "$dsc" "$digest" || return 1
  dpkg-source --no-check -x "$dsc" "$work/$name" >/dev/null || return 1
  echo "$work/$name"
}

# debian_extract WORK PACKAGE=VERSION DIGEST DIR: fetches one pinned binary
# package, checks it and unpacks its files under DIR.
debian_extract() {
  local work=$1 pin=$2 digest=$3 into=$4 name=${2%%=*} version=${2#*=}
  mkdir -p "$work/download"
  (cd "$work/download" && debian_apt download -qq "$pin" >/dev/null 2>&1) || {
    echo "$(basename "$0"): cannot fetch the package $pin from Debian's archive" >&2
    return 1
  }
  local deb
  deb=$(find "$work/download" -name "${name}_${version#*:}_*.deb" | head -n 1)
  debian_check "$deb" "$digest" || return 1
  dpkg-deb -x "$deb" "$into"
}

# debian_quiet WORK NAME COMMAND...: runs a build step with its output in
# WORK/NAME.log, shown only when the step fails.
debian_quiet() {
  local log="$1/$2.log"
  shift 2
  if ! "$@" >>"$log" 2>&1; then
    echo "$(basename "$0"): failed: $* (see $log)" >&2
    tail -n 30 "$log" >&2
    return 1
  fi
}
