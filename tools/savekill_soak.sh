#!/usr/bin/env bash
# Kill -9 during saves, on the real dedicated server: a test run by hand, not part of CI.
#
#   tools/savekill_soak.sh <qdhost> <demo installation> [trials]
#
# <qdhost> is a built program (build/programs/qdhost/qdhost); <demo installation> is the folder
# qddemobuild made (build/demo-install after ./run.sh, or see data/demo/README.md). Nothing is
# built. The installation is copied into a temporary folder, where every trial (20 by default):
#   1. starts qdhost without a window on the demo module and waits until it runs;
#   2. types "save 2 slot" (and "y" to the overwrite question) into its console again and again,
#      and kills it with SIGKILL after a random wait;
#   3. starts it again with "-load 2" and checks in its console and log that the saved game of
#      slot 2 was loaded and runs;
#   4. types "save 2 slot" once more and checks that the game was saved, then shuts it down.
# A trial counts as recovered when 3 and 4 both hold. The tally ends the output; the exit status
# is 0 only when every trial recovered.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 <qdhost> <demo installation> [trials]" >&2
  exit 2
fi
l_qdhost="$(realpath "$1")"
l_demo="$(realpath "$2")"
l_trials="${3:-20}"
if [ ! -x "$l_qdhost" ] || [ ! -f "$l_demo/modules/demo.mod" ]; then
  echo "$0: $l_qdhost is no program or $l_demo holds no modules/demo.mod" >&2
  exit 2
fi

l_work="$(mktemp -d /tmp/savekill.XXXXXX)"
l_game="$l_work/game"
cp -r "$l_demo" "$l_game"
l_pid=""
l_feeder=""

stop_all() {
  if [ -n "$l_feeder" ]; then
    kill "$l_feeder" 2>/dev/null
    wait "$l_feeder" 2>/dev/null
    l_feeder=""
  fi
  if [ -n "$l_pid" ]; then
    kill -9 "$l_pid" 2>/dev/null
    wait "$l_pid" 2>/dev/null
    l_pid=""
  fi
  exec 7>&-
}
l_keep=0
trap 'stop_all; if [ $l_keep = 0 ]; then rm -rf "$l_work"; else echo "kept $l_work"; fi' EXIT

# The first UDP port from 5121 on that nothing listens.
free_port() {
  local l_port=5121
  while ss -Hlun "sport = :$l_port" 2>/dev/null | grep -q .; do
    l_port=$((l_port + 1))
  done
  echo "$l_port"
}

# Starts qdhost in the game folder with its console on a pipe (descriptor 7) and its output in
# the file $1; the remaining arguments go to qdhost.
start_server() {
  local l_out="$1"
  shift
  rm -f "$l_work/console"
  mkfifo "$l_work/console"
  (cd "$l_game" && exec "$l_qdhost" -headless "$@" -port "$(free_port)" <"$l_work/console" >"$l_out" 2>&1) &
  l_pid=$!
  exec 7>"$l_work/console"
}

# Waits at most $2 seconds for the text $3 in the file $1 (from byte $4 on, default 0).
wait_for() {
  local l_file="$1" l_seconds="$2" l_text="$3" l_from="${4:-0}"
  local l_end=$((SECONDS + l_seconds))
  while [ $SECONDS -lt $l_end ]; do
    if tail -c +"$((l_from + 1))" "$l_file" 2>/dev/null | grep -qF -- "$l_text"; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The newest log of the game folder's instances.
log_file() {
  ls -t "$l_game"/logs*/qdhostLog*.txt 2>/dev/null | head -n 1
}

shut_down() {
  echo shutdown >&7
  local l_end=$((SECONDS + 10))
  while kill -0 "$l_pid" 2>/dev/null && [ $SECONDS -lt $l_end ]; do
    sleep 0.1
  done
  stop_all
}

l_recovered=0
l_caught=0
for ((l_trial = 1; l_trial <= l_trials; ++l_trial)); do
  l_out="$l_work/run$l_trial.txt"
  start_server "$l_out" -module demo
  if ! wait_for "$l_out" 20 "Running"; then
    echo "trial $l_trial: the demo module did not run"
    stop_all
    continue
  fi
  # Saves back to back; the answer "y" replaces the slot (an unneeded one is only not understood).
  (while true; do printf 'save 2 slot\ny\n'; sleep 0.02; done >&7) 2>/dev/null &
  l_feeder=$!
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 0.3 + (r % 300) / 100 }')"
  kill -9 "$l_pid" 2>/dev/null
  wait "$l_pid" 2>/dev/null
  l_pid=""
  stop_all
  l_left="$(cd "$l_game/saves" 2>/dev/null && ls -A | tr '\n' '|')"
  case "$l_left" in
  *"~"* | *".saving-"*) l_caught=$((l_caught + 1)) ;;
  esac

  l_log="$(log_file)"
  l_from=$(stat -c %s "$l_log" 2>/dev/null || echo 0)
  l_out="$l_work/load$l_trial.txt"
  start_server "$l_out" -load 2
  l_ok=1
  if ! wait_for "$l_out" 20 "Running"; then
    l_ok=0
    l_why="no running game after -load 2: $(tr '\n' ' ' <"$l_out" | cut -c1-200)"
  else
    l_log="$(log_file)"
    if [ "$(stat -c %s "$l_log")" -lt "$l_from" ]; then
      l_from=0
    fi
    if ! wait_for "$l_log" 5 'Loading Module: 000002 - slot\' "$l_from"; then
      l_ok=0
      l_why="the log shows no load of slot 2"
    else
      l_mark=$(stat -c %s "$l_out")
      printf 'save 2 slot\ny\n' >&7
      if ! wait_for "$l_out" 30 "The game was saved." "$l_mark"; then
        l_ok=0
        l_why="the save after the restart did not succeed: $(tail -c +"$((l_mark + 1))" "$l_out" | tr '\n' ' ' | cut -c1-200)"
      fi
    fi
  fi
  shut_down
  if [ $l_ok = 1 ]; then
    l_recovered=$((l_recovered + 1))
    echo "trial $l_trial: recovered (saves folder at the kill: ${l_left:-empty})"
  else
    echo "trial $l_trial: NOT recovered: $l_why (saves folder at the kill: ${l_left:-empty})"
  fi
done
echo "$l_recovered of $l_trials trials recovered ($l_caught killed with a save half-way)"
if [ "$l_recovered" != "$l_trials" ]; then
  l_keep=1
  exit 1
fi
