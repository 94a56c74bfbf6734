#!/usr/bin/env bash
# Builds the libraries, the programs and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer (the vptr check included) in a build folder of its own, runs the whole
# suite there (the end-to-end groups included) and fails on any sanitizer report: a report ends the
# program that meets it, so its test fails, and every report is also written to a log folder, so
# that one in a child process (a dedicated server, a client a test started) fails the run as well.
#
#   tools/sanitize.sh [-j N] [ctest arguments...]
#
# -j N sets the build's and the tests' parallel jobs (default 4). Further arguments go to ctest
# (for example -R qdtoolset, or -L E2E). QDV_SANITIZE_BUILD names the build folder (default
# build-sanitize beside the sources). The reports of the last run stay in <build>/sanitizer-logs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

l_jobs=4
if [ "${1:-}" = "-j" ] && [ -n "${2:-}" ]; then
  l_jobs="$2"
  shift 2
fi
QDV_BUILD="${QDV_SANITIZE_BUILD:-$QDV_ROOT/build-sanitize}"

qdv_install_packages
# Sanitized programs run several times slower than the CI build's: each suite gets four times
# its limit. Test programs keep -Og (cmake/qdv.cmake); the libraries under test keep -O2.
cmake -S "$QDV_ROOT" -B "$QDV_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQDV_DEBUG_INFO=lines \
  -DQDV_SANITIZE=ON -DQDV_TEST_TIMEOUT_SCALE=4
cmake --build "$QDV_BUILD" -j "$l_jobs"

l_logs="$QDV_BUILD/sanitizer-logs"
rm -rf "$l_logs"
mkdir -p "$l_logs"
# AddressSanitizer's and LeakSanitizer's reports go to files, one per process that had one (the
# undefined-behaviour reports of GCC's runtime go to standard error and end the program; the
# test log is searched for them below). Leaks are reported too; the suppressions name only other
# projects' libraries (tools/lsan.supp).
export ASAN_OPTIONS="detect_leaks=1:log_path=$l_logs/asan:log_exe_name=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$QDV_ROOT/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export XDG_CONFIG_HOME="$QDV_BUILD/test-config"

l_status=0
ctest --test-dir "$QDV_BUILD" -j "$l_jobs" --timeout 1200 --output-on-failure "$@" || l_status=$?

shopt -s nullglob
l_reports=("$l_logs"/*)
if [ ${#l_reports[@]} -ne 0 ]; then
  echo "Sanitizer reports (${#l_reports[@]}), in $l_logs:"
  for l_report in "${l_reports[@]}"; do
    echo "==== $(basename "$l_report")"
    head -n 60 "$l_report"
  done
  [ "$l_status" -ne 0 ] || l_status=1
fi
l_testlog="$QDV_BUILD/Testing/Temporary/LastTest.log"
if [ -f "$l_testlog" ] && grep -q -E 'runtime error: |ERROR: (Address|Leak)Sanitizer' "$l_testlog"; then
  echo "Sanitizer reports in the tests' output ($l_testlog):"
  grep -n -E 'runtime error: |ERROR: (Address|Leak)Sanitizer' "$l_testlog" | head -n 40
  [ "$l_status" -ne 0 ] || l_status=1
fi
if [ "$l_status" -eq 0 ]; then
  echo "No sanitizer report; every test passed."
fi
exit "$l_status"
