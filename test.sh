#!/usr/bin/env bash
# Builds everything and runs every test; exits non-zero on any failure. Arguments go to CMake
# (.ci/run passes -DQDV_WERROR=ON so that a warning fails the build).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"

qdv_install_packages
qdv_build "$@"
cd "$QDV_BUILD"
# What the programs under test record for their user (settings, the registry, keys) goes into the
# build's folder, never into the tester's own configuration.
export XDG_CONFIG_HOME="$QDV_BUILD/test-config"
# Among the tests: every fuzz target over its seed folder once (FuzzSeeds/<target>, label
# FuzzSeeds), linked with g++ against the same libraries, so that a fuzz target that no longer
# builds or fails on a seed fails this run too. The instrumented fuzz build is README's.
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 300
