#!/usr/bin/env bash
# Runs the main job. The dedicated server and the client come with later steps; until they exist
# this builds everything and runs the most complete things we have: the script compiler on a
# sample script (source to byte code and debug information), then every test suite.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"

qdv_install_packages
qdv_build

echo
echo "No game program exists yet. Compiling a sample script with qdscriptc:"
l_out="$QDV_BUILD/run-output"
mkdir -p "$l_out"
"$QDV_BUILD/tools/qdscriptc/qdscriptc" \
    -s "$QDV_ROOT/tools/qdscriptc/tests/qdscript.nss" \
    -i "$QDV_ROOT/tools/qdscriptc/tests/include" \
    -o "$l_out" \
    "$QDV_ROOT/tools/qdscriptc/tests/hello.nss"
ls -l "$l_out"

echo
echo "Running the test suites:"
cd "$QDV_BUILD"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
