#!/usr/bin/env bash
# Builds the static archives the self-contained binary links and Debian 12
# does not ship as archives: libcurl (HTTP/1.1 and HTTP/2, TLS, proxies),
# nghttp2, jq with oniguruma, and simdjson. Each comes from Debian's own
# source package at the version pinned below, with Debian's patches applied;
# nothing is fetched from anywhere else. OpenSSL, zlib and yaml-cpp are
# Debian's own archives and are taken as installed.
#   scripts/static-deps.sh [PREFIX]     default: build-static/deps
# Runs again in no time when PREFIX already holds the pinned set.
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=$(realpath -m "${1:-build-static/deps}")
work=$(realpath -m "${ML_STATIC_WORK:-build-static/src}")
jobs=$(nproc 2>/dev/null || echo 2)

# package=version and the SHA-256 of its .dsc (see lib/debian-source.sh).
pins=(
  "curl=7.88.1-10+deb12u15 2744f12e3aef161c0361743fa1b318296b122e566e47f381e4a63320fbcc23f4"
  "nghttp2=1.52.0-1+deb12u3 d4fcb364e461616ef63cb0653a71f08a9ae23703d497745e90160ed7d1eda393"
  "jq=1.6-2.1+deb12u2 ac53e4e0af865fd228e47c26a6d9a34da459fd4fbc2ab90815147dfeedf6ded0"
  "libonig=6.9.8-1 5f834eab1fb4cce8ba8869c64b52358615daa726235eb106e1cd0c4051fafe4c"
  "simdjson=3.0.1-1 83aae46d3ab6729f8dffe0755e3e780f5052120bc9dadf012898b6c2fb9b574b"
)

# shellcheck source-path=SCRIPTDIR source=lib/debian-source.sh
. scripts/lib/debian-source.sh
if debian_current "$prefix" "${pins[@]}"; then
  echo "static-deps: $prefix is up to date"
  exit 0
fi

declare -A src
debian_sources "$work" "$prefix" "$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)" src "${pins[@]}"

export CFLAGS="-O2 -fPIE -fstack-protector-strong -D_FORTIFY_SOURCE=2"
export CXXFLAGS="$CFLAGS"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
quiet() { debian_quiet "$work" "$@"; }

echo "static-deps: nghttp2"
(cd "${src[nghttp2]}" && quiet nghttp2 cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DENABLE_LIB_ONLY=ON -DENABLE_STATIC_LIB=ON \
  -DENABLE_SHARED_LIB=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON &&
  quiet nghttp2 cmake --build build -j "$jobs" && quiet nghttp2 cmake --install build)

echo "static-deps: oniguruma"
(cd "${src[libonig]}" && quiet onig cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON &&
  quiet onig cmake --build build -j "$jobs" && quiet onig cmake --install build)

echo "static-deps: jq"
# Only the library: the jq program and its manual are not needed. The
# source package carries no configure script; Debian makes it as here.
(cd "${src[jq]}" && quiet jq autoreconf -fi && quiet jq ./configure --prefix="$prefix" --libdir="$prefix/lib" \
  --disable-shared --enable-static --with-oniguruma="$prefix" --disable-maintainer-mode --disable-docs \
  --disable-valgrind &&
  quiet jq make src/builtin.inc src/version.h && quiet jq make -j "$jobs" libjq.la &&
  install -m 644 .libs/libjq.a "$prefix/lib/" && install -m 644 src/jq.h src/jv.h "$prefix/include/")

echo "static-deps: simdjson"
(cd "${src[simdjson]}" && quiet simdjson cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DSIMDJSON_DEVELOPER_MODE=OFF &&
  quiet simdjson cmake --build build -j "$jobs" && quiet simdjson cmake --install build)

echo "static-deps: curl"
# HTTP and HTTPS only, over OpenSSL and nghttp2, with proxies; the program
# finds the certificates itself, so no build machine's path is built in.
(cd "${src[curl]}" && quiet curl ./configure --prefix="$prefix" --libdir="$prefix/lib" --disable-shared --enable-static \
  --with-openssl --with-nghttp2="$prefix" --with-zlib --without-libpsl --without-libidn2 --without-brotli \
  --without-zstd --without-librtmp --without-libssh2 --without-gssapi --disable-ldap --disable-ldaps \
  --disable-rtsp --disable-dict --disable-telnet --disable-tftp --disable-pop3 --disable-imap --disable-smtp \
  --disable-gopher --disable-mqtt --disable-smb --disable-manual --disable-docs --without-ca-bundle \
  --without-ca-path --without-ca-fallback &&
  quiet curl make -j "$jobs" -C lib && quiet curl make -C lib install && quiet curl make -C include install &&
  install -m 644 libcurl.pc "$prefix/lib/pkgconfig/")

debian_record "$prefix" "${pins[@]}"
echo "static-deps: done in $prefix"
