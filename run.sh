#!/usr/bin/env bash
# Runs the main job. No game program exists yet (the dedicated server and the client come with
# later steps), so this builds everything and runs the most complete thing we have: the test suites
# of the base library.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"

qdv_install_packages
qdv_build
echo "No game program exists yet: running the base-library test suites instead."
cd "$QDV_BUILD"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
