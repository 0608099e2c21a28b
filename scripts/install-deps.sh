#!/usr/bin/env bash
# Installs every build, test and benchmark dependency from Debian packages.
# Safe to run repeatedly: apt-get skips what is already there.
set -euo pipefail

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
  dpkg-dev groff-base
  gojq time
  clang clang-14 libclang-rt-14-dev clang-format
  libc6-dbg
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

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
