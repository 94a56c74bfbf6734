#!/usr/bin/env bash
# Every test program of a build must list the same case names on every run, and no listing may
# show a parameter as raw object bytes: CTest registers the cases by the names the listing gives
# (gtest_discover_tests), so a name that holds an address, a random number or the order of a hash
# table names a case CTest cannot find on the next run, and "N-byte object <...>" is unreadable.
#
#   tools/check_test_listings.sh <build folder>
#
# Runs every executable *_tests under <build folder> twice with --gtest_list_tests, with address
# layout randomisation left on, and reports each program whose two listings differ (with the
# first differing lines) and each listing line that shows raw bytes. Nothing is built: only the
# test programs found in the build folder are checked. The exit status is 0 only when every
# listing is stable and readable, 1 otherwise, 2 on wrong arguments.
set -uo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 <build folder>" >&2
  exit 2
fi
l_build="$(realpath "$1")"
l_tmp="$(mktemp -d)"
trap 'rm -rf "$l_tmp"' EXIT

l_checked=0
l_failed=0
while IFS= read -r -d '' l_program; do
  l_checked=$((l_checked + 1))
  l_name="$(basename "$l_program")"
  l_ok=1
  for l_run in 1 2; do
    if ! "$l_program" --gtest_list_tests >"$l_tmp/$l_run" 2>"$l_tmp/err"; then
      echo "$l_name: --gtest_list_tests failed:" >&2
      head -5 "$l_tmp/err" >&2
      l_ok=0
      break
    fi
  done
  if [ $l_ok -eq 1 ]; then
    if ! cmp -s "$l_tmp/1" "$l_tmp/2"; then
      echo "$l_name: the two listings differ:"
      diff "$l_tmp/1" "$l_tmp/2" | head -10
      l_ok=0
    fi
    if grep -q -- '-byte object <' "$l_tmp/1"; then
      echo "$l_name: $(grep -c -- '-byte object <' "$l_tmp/1") lines show raw bytes, such as:"
      grep -- '-byte object <' "$l_tmp/1" | head -3
      l_ok=0
    fi
  fi
  if [ $l_ok -eq 0 ]; then
    l_failed=$((l_failed + 1))
  fi
done < <(find "$l_build" -type f -name '*_tests' -perm -u+x -print0 | sort -z)

echo "$l_checked test programs checked, $l_failed with an unstable or unreadable listing"
if [ $l_checked -eq 0 ]; then
  echo "$0: no *_tests program under $l_build" >&2
  exit 1
fi
[ $l_failed -eq 0 ]
