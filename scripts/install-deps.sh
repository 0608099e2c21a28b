#!/usr/bin/env bash
# Installs every build, test and benchmark dependency from Debian packages.
# Safe to run repeatedly: apt-get skips what is already there. Versioned
# packages are the ones the running Debian release has (11, 12 and 13 differ).
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
updated=0
update_once() {
  if [ "$updated" = 0 ]; then
    $SUDO apt-get update -qq
    updated=1
  fi
}

# A binary package this release can install (source entries do not count).
available() {
  local candidate
  candidate=$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p')
  [ -n "$candidate" ] && [ "$candidate" != "(none)" ]
}

# The fuzzing build uses the release's default clang: its sanitizer and
# fuzzer runtime is libclang-rt-N-dev from LLVM 14 on, part of
# libclang-common-N-dev before.
clang_runtime() {
  local version
  version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
  if [ -z "$version" ]; then
    echo "install-deps: this release has no default clang package" >&2
    return 1
  fi
  if available "libclang-rt-$version-dev"; then
    echo "clang-$version libclang-rt-$version-dev"
  else
    echo "clang-$version libclang-common-$version-dev"
  fi
}

# Any toml++ 3.x will do; older ones lack the parser the reader uses.
check_tomlplusplus() {
  local candidate
  candidate=$(apt-cache policy libtomlplusplus-dev 2>/dev/null | sed -n 's/^ *Candidate: //p')
  case $candidate in
    3.*) ;;
    "" | "(none)")
      echo "install-deps: this release has no libtomlplusplus-dev (toml++ 3.x is needed)" >&2
      return 1
      ;;
    *)
      echo "install-deps: libtomlplusplus-dev $candidate is not 3.x" >&2
      return 1
      ;;
  esac
}

# The code is C++20 as g++ 12 and clang 14 compile it with libstdc++ 12. An
# older release (Debian 11: g++ 10) builds with its newest clang and libc++
# instead, when that is 16 or later: scripts/libcxx-deps.sh then builds the
# C++ libraries with them, at the versions Debian 12 ships.
gxx_major() {
  local candidate
  candidate=$(apt-cache policy g++ 2>/dev/null | sed -n 's/^ *Candidate: //p')
  echo "$candidate" | sed -n 's/^\([0-9]*:\)\{0,1\}\([0-9][0-9]*\)\..*/\2/p'
}
newest_libcxx() {
  local version
  for version in $(seq 30 -1 16); do
    if available "libc++-$version-dev" && available "libc++abi-$version-dev" && available "clang-$version"; then
      echo "$version"
      return 0
    fi
  done
  return 1
}

available clang || update_once
major=$(gxx_major)
libcxx=""
if [ -z "$major" ] || [ "$major" -lt 12 ]; then
  if ! libcxx=$(newest_libcxx); then
    echo "install-deps: this release's g++ is ${major:-missing} and it has no clang 16 or later with libc++;" \
      "building needs one of them (Debian 11, 12 or 13); the release files of scripts/release.sh run here" >&2
    exit 1
  fi
  echo "install-deps: g++ $major is too old; building with clang $libcxx and libc++"
fi

if [ -n "$libcxx" ]; then
  if available "libclang-rt-$libcxx-dev"; then runtime="libclang-rt-$libcxx-dev"; else runtime="libclang-common-$libcxx-dev"; fi
  packages=(
    build-essential cmake ninja-build pkg-config git dpkg-dev xz-utils
    "clang-$libcxx" "libc++-$libcxx-dev" "libc++abi-$libcxx-dev" "$runtime"
    libcurl4-openssl-dev libssl-dev openssl ca-certificates zlib1g-dev
    libjq-dev libonig-dev
    bash-completion curl jq python3
    python3-h2 libxml2-utils
    groff-base lintian mandoc shellcheck
    zsh fish time ccache
  )
else
  clang_packages=$(clang_runtime)
  check_tomlplusplus
  # shellcheck disable=SC2206  # two package names, split on purpose
  packages=(
    build-essential g++ cmake ninja-build pkg-config git
    libcurl4-openssl-dev libssl-dev openssl ca-certificates
    libjq-dev libonig-dev
    libsimdjson-dev
    nlohmann-json3-dev
    libyaml-cpp-dev
    libtomlplusplus-dev
    libcpp-httplib-dev
    libgtest-dev libgmock-dev googletest
    libbenchmark-dev
    bash-completion curl jq python3
    python3-h2 libxml2-utils
    dpkg-dev groff-base lintian mandoc shellcheck
    zsh fish
    gojq time
    clang $clang_packages clang-format
    libc6-dbg
    ccache
    autoconf automake libtool debootstrap podman fuse-overlayfs
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
else
  update_once
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -n "$libcxx" ]; then
  bash scripts/libcxx-deps.sh "$libcxx"
fi
