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

available() { [ -n "$(apt-cache madison "$1" 2>/dev/null)" ]; }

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

# The code is C++20 as g++ 12 compiles it; older releases (Debian 11 has
# g++ 10, with simdjson 0.7 and no toml++) use the self-contained program
# of scripts/release.sh instead.
check_compiler() {
  local candidate major
  candidate=$(apt-cache policy g++ 2>/dev/null | sed -n 's/^ *Candidate: //p')
  major=$(echo "$candidate" | sed -n 's/^\([0-9]*:\)\{0,1\}\([0-9][0-9]*\)\..*/\2/p')
  if [ -z "$major" ] || [ "$major" -lt 12 ]; then
    echo "install-deps: this release's g++ is ${candidate:-missing}; building needs g++ 12 or later" \
      "(Debian 12 or 13); the release files of scripts/release.sh run here" >&2
    return 1
  fi
}

available clang || update_once
check_compiler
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

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

update_once
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
