#!/usr/bin/env bash
# Makes the system roots the self-contained program is tried in, under
# build-static/roots/, each kept and reused once complete:
#   empty      nothing but the folders the tests put files in
#   debian11   a minimal Debian 11 (debootstrap --variant=minbase bullseye)
#   debian12   a minimal Debian 12 (bookworm)
#   debian13   a minimal Debian 13 (trixie)
#   image      the file system of the container image (scripts/release.sh --image first)
#   scripts/make-roots.sh [NAME...]     default: all five
# Debian's packages come from Debian's archive (ML_DEBIAN_MIRROR to use another).
set -euo pipefail
cd "$(dirname "$0")/.."

roots=$PWD/build-static/roots
mirror=${ML_DEBIAN_MIRROR:-http://deb.debian.org/debian}
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(empty debian11 debian12 debian13 image)
mkdir -p "$roots"

debian() {
  local dir=$1 suite=$2
  rm -rf "$dir"
  if ! debootstrap --variant=minbase "$suite" "$dir" "$mirror" >"$dir.log" 2>&1; then
    echo "make-roots: debootstrap $suite failed (see $dir.log)" >&2
    tail -n 20 "$dir.log" >&2
    return 1
  fi
  # Packages are installed from local files only; keep the lists for apt.
  rm -rf "$dir"/var/cache/apt/archives/*.deb
}

image() {
  local dir=$1 version container
  version=$(sed -n 's/^project(marrowlake-cli VERSION \([^ ]*\).*/\1/p' CMakeLists.txt)
  rm -rf "$dir"
  mkdir -p "$dir"
  container=$(podman create "marrowlake-cli:$version")
  podman export "$container" | tar -C "$dir" -xf -
  podman rm "$container" >/dev/null
}

for name in "${names[@]}"; do
  dir=$roots/$name
  # The image is made anew every time: it holds the program under test.
  if [ -e "$dir/.complete" ] && [ "$name" != image ]; then
    echo "make-roots: $name is there"
    continue
  fi
  start=$(date +%s)
  case $name in
    empty) rm -rf "$dir" && mkdir -p "$dir" ;;
    debian11) debian "$dir" bullseye ;;
    debian12) debian "$dir" bookworm ;;
    debian13) debian "$dir" trixie ;;
    image) image "$dir" ;;
    *)
      echo "make-roots: no root called $name" >&2
      exit 2
      ;;
  esac
  touch "$dir/.complete"
  echo "make-roots: $name made in $(($(date +%s) - start)) s"
done
