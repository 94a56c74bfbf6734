#!/usr/bin/env bash
# Shared set-up of ./test.sh and ./run.sh: install missing Debian packages, configure and build.
set -euo pipefail

QDV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QDV_BUILD="${QDV_BUILD:-$QDV_ROOT/build}"

# Every package the build and the tests need. Only what is absent is installed.
QDV_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libjpeg62-turbo-dev
  libopenal-dev libmpg123-dev libmp3lame-dev
  libenet-dev
  liblua5.4-dev lua5.4
)

qdv_install_packages() {
  local missing=()
  local p
  for p in "${QDV_PACKAGES[@]}"; do
    if ! dpkg -s "$p" >/dev/null 2>&1; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

qdv_build() {
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  cmake -S "$QDV_ROOT" -B "$QDV_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$QDV_BUILD" -j "$jobs"
}
