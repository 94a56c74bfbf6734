#!/usr/bin/env bash
# The stub as a real process: a fixture installation whose "qdpatcher" is a script recording its
# arguments, the built stub copied into its "utils", started as the updater starts it.
#   replace_test.sh <built qdstub> <case> <fixture folder>
set -euo pipefail
l_stub="$1"; l_case="$2"; l_root="$3"
rm -rf "$l_root" "${l_root}_started.txt"; mkdir -p "$l_root/utils"
cp "$l_stub" "$l_root/utils/qdstub"
l_script() { printf '#!/bin/sh\n# %s\necho "$0 $*" > "%s_started.txt"\n' "$1" "$l_root"; }
l_script old > "$l_root/qdpatcher"; chmod 0755 "$l_root/qdpatcher"
l_fail() { echo "FAILED: $*" >&2; exit 1; }
case "$l_case" in
  Success)
    l_script new > "$l_root/qdpatcher.new"; chmod 0600 "$l_root/qdpatcher.new"
    "$l_root/utils/qdstub" -auto
    grep -q '^# new$' "$l_root/qdpatcher" || l_fail "qdpatcher does not hold the new bytes"
    grep -q '^# old$' "$l_root/qdpatcher.bak" || l_fail "qdpatcher.bak does not hold the old bytes"
    [ -x "$l_root/qdpatcher" ] || l_fail "the new qdpatcher is not executable"
    [ ! -e "$l_root/qdpatcher.new" ] || l_fail "qdpatcher.new is still there"
    grep -qx "$l_root/qdpatcher success -auto" "${l_root}_started.txt" || l_fail "started: $(cat "${l_root}_started.txt")"
    ;;
  MissingNewFile)
    "$l_root/utils/qdstub" -launch
    grep -q '^# old$' "$l_root/qdpatcher" || l_fail "qdpatcher changed"
    grep -qx "$l_root/qdpatcher failure1 -launch" "${l_root}_started.txt" || l_fail "started: $(cat "${l_root}_started.txt")"
    ;;
  BackupFails)
    # The backup cannot be made: as unprivileged user a folder it cannot write; as root (who
    # writes anywhere) a folder standing where the backup must go.
    l_script new > "$l_root/qdpatcher.new"
    if [ "$(id -u)" = 0 ]; then
      mkdir -p "$l_root/qdpatcher.bak/keep"
    else
      chmod 0555 "$l_root"
    fi
    "$l_root/utils/qdstub" -internal || true
    chmod 0755 "$l_root"
    grep -q '^# old$' "$l_root/qdpatcher" || l_fail "qdpatcher changed"
    grep -q '^# new$' "$l_root/qdpatcher.new" || l_fail "qdpatcher.new changed"
    grep -qx "$l_root/qdpatcher failure2 -internal" "${l_root}_started.txt" || l_fail "started: $(cat "${l_root}_started.txt")"
    ;;
  *) l_fail "unknown case $l_case" ;;
esac
echo "passed: $l_case"
