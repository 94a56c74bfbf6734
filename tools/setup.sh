#!/usr/bin/env bash
# Shared set-up of ./test.sh and ./run.sh: install missing Debian packages, configure and build.
#
# Sourced by those scripts; run on its own it only installs what is missing:
#   tools/setup.sh           the packages of the build and the tests, and the decimal-comma locale
#   tools/setup.sh --fuzz    the same, plus clang and its libFuzzer runtime for the fuzz build
# QDV_FUZZ=1 in the environment asks for the fuzz packages as --fuzz does.
set -euo pipefail

QDV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QDV_BUILD="${QDV_BUILD:-$QDV_ROOT/build}"

# Every package the build and the tests need. Only what is absent is installed.
QDV_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libjpeg62-turbo-dev
  libopenal-dev libmpg123-dev libmp3lame-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libenet-dev
  libsqlite3-dev
  libsodium-dev
  libcurl4-openssl-dev
  libzip-dev
  liblua5.4-dev lua5.4
  qt6-base-dev
  libhunspell-dev hunspell-en-us
  libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libglu1-mesa-dev libsdl2-dev
  locales
  xvfb x11-utils
)
# The fuzz build's compiler: clang 14 and the runtime holding libFuzzer and the sanitizers.
QDV_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# The number tests set a decimal-comma locale to prove that our parsing and formatting ignore it.
QDV_COMMA_LOCALE="de_DE.UTF-8"

# Another apt or dpkg at work (an unattended upgrade, a second checkout's set-up) holds Debian's
# package locks; every apt-get call waits for them, up to ten minutes, instead of failing at once.
QDV_APT_WAIT_SECONDS=600
QDV_APT_OPTIONS=(-o "DPkg::Lock::Timeout=$QDV_APT_WAIT_SECONDS")

qdv_sudo() {
  if [ "$(id -u)" -ne 0 ]; then
    sudo "$@"
  else
    "$@"
  fi
}

qdv_install_packages() {
  local wanted=("${QDV_PACKAGES[@]}")
  if [ "${QDV_FUZZ:-0}" = 1 ]; then
    wanted+=("${QDV_FUZZ_PACKAGES[@]}")
  fi
  local missing=()
  local p
  for p in "${wanted[@]}"; do
    if ! dpkg -s "$p" >/dev/null 2>&1; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -ne 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    qdv_apt_update
    DEBIAN_FRONTEND=noninteractive qdv_sudo apt-get "${QDV_APT_OPTIONS[@]}" install -y -qq --no-install-recommends \
      "${missing[@]}"
  fi
  qdv_make_locale
}

# apt-get update takes the package lists' lock, which DPkg::Lock::Timeout does not wait for (apt
# 2.6 fails at once): while another apt holds it, try again every five seconds, up to the same
# limit. Messages are read in the C locale so that the lock failure is recognised.
qdv_apt_update() {
  local waited=0 out
  while true; do
    if out="$(qdv_sudo env LC_ALL=C apt-get "${QDV_APT_OPTIONS[@]}" update -qq 2>&1)"; then
      if [ -n "$out" ]; then printf '%s\n' "$out"; fi
      return 0
    fi
    if ! grep -q "Could not get lock" <<<"$out" || [ "$waited" -ge "$QDV_APT_WAIT_SECONDS" ]; then
      printf '%s\n' "$out" >&2
      return 1
    fi
    if [ "$waited" -eq 0 ]; then
      echo "Waiting for another package manager to release the package lists"
    fi
    sleep 5
    waited=$((waited + 5))
  done
}

# Compiles the decimal-comma locale into the system's locale archive unless it is there already
# (locale -a lists it as de_DE.utf8).
qdv_make_locale() {
  local have
  have="$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')"
  if grep -qx 'de_de.utf8' <<<"$have"; then
    return 0
  fi
  echo "Generating the locale $QDV_COMMA_LOCALE"
  qdv_sudo localedef -i de_DE -f UTF-8 "$QDV_COMMA_LOCALE"
}

# Configures and builds into $QDV_BUILD; arguments go to CMake (e.g. -DQDV_WERROR=ON). Line tables
# are all the debug information a test run or the server needs (a crash's backtrace); both scripts
# build the same folder with the same settings, so that neither rebuilds what the other built.
qdv_build() {
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  cmake -S "$QDV_ROOT" -B "$QDV_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQDV_DEBUG_INFO=lines "$@"
  cmake --build "$QDV_BUILD" -j "$jobs"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  for a in "$@"; do
    case "$a" in
      --fuzz) QDV_FUZZ=1 ;;
      *) echo "usage: tools/setup.sh [--fuzz]" >&2; exit 2 ;;
    esac
  done
  qdv_install_packages
fi
