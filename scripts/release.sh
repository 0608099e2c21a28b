#!/usr/bin/env bash
# Makes the release files in dist/ from this checkout:
#   marrowlake-cli                                 the self-contained program
#   marrowlake-cli-<version>-linux-x86_64.tar.gz   program, manual page, completions, README, licence
#   marrowlake-cli_<version>_amd64.deb             the Debian package of the same program
#   SHA256SUMS                                     checksums of the two archives
#   image/                                         what the container image is built from (Containerfile)
# and, with --image, builds the container image with podman.
#   scripts/release.sh [--image]
# Run scripts/install-deps.sh first (scripts/test.sh does).
set -euo pipefail
cd "$(dirname "$0")/.."

image=0
[ "${1:-}" = "--image" ] && image=1
jobs=$(nproc 2>/dev/null || echo 2)
deps=$PWD/build-static/deps
# At the depth of build/, so that a compiler cache with CCACHE_BASEDIR set
# (scripts/test.sh) serves the ordinary Release build's objects here.
build=${ML_RELEASE_BUILD:-$PWD/build-release}
dist=$PWD/dist

bash scripts/static-deps.sh "$deps"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DML_STATIC=ON -DML_STATIC_PREFIX="$deps" \
  -DML_BUILD_TESTS=OFF -DML_BUILD_SERVER=OFF >/dev/null
cmake --build "$build" -j "$jobs"

program=$build/marrowlake-cli
if readelf -d "$program" | grep -q NEEDED; then
  echo "release: $program still needs shared libraries:" >&2
  readelf -d "$program" | grep NEEDED >&2
  exit 1
fi
version=$("$program" --version 2>&1 | sed -n 's/.* version \([^ ]*\).*/\1/p')
[ -n "$version" ] || { echo "release: cannot read the program's version" >&2; exit 1; }

rm -rf "$dist"
mkdir -p "$dist"
strip --strip-all -o "$dist/marrowlake-cli" "$program"

# The same bytes for the same checkout: files in name order, owned by root,
# dated at the release date, compressed without a name or time stamp.
release_date=$(sed -n 's/^set(ML_RELEASE_DATE \(.*\))$/\1/p' CMakeLists.txt)
stamp=$(date -u -d "$release_date" +%s)
name=marrowlake-cli-$version-linux-x86_64
stage=$build/stage/$name
rm -rf "$build/stage"
# The files an installation holds, laid out as the install rules lay them
# out (the package's lintian overrides apart), and the README and licence.
cmake --install "$build" --component cli --prefix "$stage" --strip >/dev/null
rm -rf "$stage/share/lintian"
install -m 644 README.md LICENSE "$stage/"
tar -C "$build/stage" --sort=name --mtime="@$stamp" --owner=0 --group=0 --numeric-owner -cf - "$name" |
  gzip -9n >"$dist/$name.tar.gz"

(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
cp "$build"/package/marrowlake-cli_*.deb "$dist/"

(cd "$dist" && sha256sum -- *.tar.gz *.deb >SHA256SUMS)

# The container image: the program, the certificate bundle of this machine's
# ca-certificates package, and an empty working folder.
mkdir -p "$dist/image"
cp Containerfile "$dist/image/"
cp "$dist/marrowlake-cli" "$dist/image/"
cp /etc/ssl/certs/ca-certificates.crt "$dist/image/"
if [ "$image" = 1 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  # The roots of tests/systems/run.sh are made as root, so the image is too.
  $SUDO podman build -q -t "marrowlake-cli:$version" "$dist/image" >/dev/null
  echo "release: image marrowlake-cli:$version"
fi

ls -l "$dist"
