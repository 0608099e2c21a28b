#!/usr/bin/env bash
# For a Debian release whose g++ is older than 12 (Debian 11): the C++
# libraries the build needs, compiled with the release's newest clang against
# its libc++, and a CMake toolchain file that builds the program the same way.
# The C libraries (libcurl, libjq, OpenSSL, zlib) are the release's own.
#   scripts/libcxx-deps.sh CLANG_VERSION [PREFIX]    default: build-deps/libcxx
# The libraries are the versions Debian 12 ships, from Debian's source
# packages at the versions pinned below (toml++ from its Debian package: the
# archive no longer serves that source package). Runs again in no time when
# PREFIX already holds the pinned set.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
  echo "usage: scripts/libcxx-deps.sh CLANG_VERSION [PREFIX]" >&2
  exit 2
fi
clang_version=$1
prefix=$(realpath -m "${2:-build-deps/libcxx}")
work=$(realpath -m "${ML_LIBCXX_WORK:-build-deps/src}")
jobs=$(nproc 2>/dev/null || echo 2)

# package=version and the SHA-256 of its .dsc or .deb (see lib/debian-source.sh).
suite=bookworm
sources=(
  "simdjson=3.0.1-1 83aae46d3ab6729f8dffe0755e3e780f5052120bc9dadf012898b6c2fb9b574b"
  "yaml-cpp=0.7.0+dfsg-8 94bd9098d501f91c2570c8e8cb98d46bc6de7627c30e9f94ebb39dc0cd2d65c2"
  "cpp-httplib=0.11.4+ds-1+deb12u1 a4dde747bbde7cc9fa62cdf50d61140a0eaefb7f1383497ef2d48daf3bf5f9ec"
  "googletest=1.12.1-0.2 cc90251040c145be18d5090787d9ec79e48217c6cef3ae78eb20f0e31551404c"
  "nlohmann-json3=3.11.2-2 70bec2cd47a992e0fcf5b92d820d264b871c15278cce68edcc05dbb579d795a0"
)
headers_only=(
  "libtomlplusplus-dev=3.3.0+ds-1 2779cce0001466dcf60eb6262ff68a888d49f9e30aee80c499d1d4f6f9f6e12e"
)

# shellcheck source-path=SCRIPTDIR source=lib/debian-source.sh
. scripts/lib/debian-source.sh
pinned=("clang-$clang_version" "${sources[@]}" "${headers_only[@]}")
if debian_current "$prefix" "${pinned[@]}"; then
  echo "libcxx-deps: $prefix is up to date"
  exit 0
fi

declare -A src
debian_sources "$work" "$prefix" "$suite" src "${sources[@]}"

# Every C++ library here and the program itself use one standard library.
cat >"$prefix/toolchain.cmake" <<EOF
# Written by scripts/libcxx-deps.sh: clang $clang_version with libc++, and
# the C++ libraries built with them in this folder.
set(CMAKE_C_COMPILER clang-$clang_version)
set(CMAKE_CXX_COMPILER clang++-$clang_version)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++")
list(PREPEND CMAKE_PREFIX_PATH "$prefix")
set(ENV{PKG_CONFIG_PATH} "$prefix/lib/pkgconfig:\$ENV{PKG_CONFIG_PATH}")
EOF

quiet() { debian_quiet "$work" "$@"; }
cmake_library() {
  local name=$1 dir=$2
  shift 2
  echo "libcxx-deps: $name"
  (cd "$dir" && quiet "$name" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" &&
    quiet "$name" cmake --build build -j "$jobs" && quiet "$name" cmake --install build)
}

cmake_library simdjson "${src[simdjson]}" -DBUILD_SHARED_LIBS=OFF -DSIMDJSON_DEVELOPER_MODE=OFF
cmake_library yaml-cpp "${src[yaml-cpp]}" -DBUILD_SHARED_LIBS=OFF -DYAML_CPP_BUILD_TESTS=OFF \
  -DYAML_CPP_BUILD_TOOLS=OFF -DYAML_CPP_BUILD_CONTRIB=OFF
cmake_library googletest "${src[googletest]}" -DBUILD_SHARED_LIBS=OFF
cmake_library nlohmann-json "${src[nlohmann-json3]}" -DJSON_BuildTests=OFF

# Header-only libraries, each with the pkg-config file the build asks for.
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
echo "libcxx-deps: cpp-httplib"
install -m 644 "${src[cpp-httplib]}/httplib.h" "$prefix/include/"
cat >"$prefix/lib/pkgconfig/cpp-httplib.pc" <<EOF
Name: cpp-httplib
Description: A C++ HTTP/HTTPS server and client library (header-only)
Version: 0.11.4
Requires: openssl zlib
Libs: -pthread
Cflags: -I$prefix/include -DCPPHTTPLIB_OPENSSL_SUPPORT -DCPPHTTPLIB_ZLIB_SUPPORT
EOF

echo "libcxx-deps: toml++"
read -r pin digest <<<"${headers_only[0]}"
debian_extract "$work" "$pin" "$digest" "$work/tomlplusplus"
cp -r "$work/tomlplusplus/usr/include/toml++" "$prefix/include/"
cat >"$prefix/lib/pkgconfig/tomlplusplus.pc" <<EOF
Name: tomlplusplus
Description: TOML config file parser and serializer for C++ (header-only)
Version: 3.3.0
Cflags: -I$prefix/include -DTOML_HEADER_ONLY=1
EOF

debian_record "$prefix" "${pinned[@]}"
echo "libcxx-deps: done in $prefix"
