#!/usr/bin/env bash
# Starts the real dedicated server on the built demo installation (a copy of it, so that tests
# running side by side never share logs), waits until the module is loaded and play has begun,
# types "shutdown" into its console and expects a clean exit, all well within a minute.
#   hoststart_test.sh <qdhost> <demo installation>
set -euo pipefail
qdhost="$1"
install="$2"

work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
  fi
  exec 3>&- 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp -r "$install" "$work/install"
mkfifo "$work/console"
cd "$work/install"
"$qdhost" -headless -module demo <"$work/console" >"$work/out.txt" 2>&1 &
pid=$!
exec 3>"$work/console"

log="logs.0/qdhostLog1.txt"
for _ in $(seq 1 300); do
  if grep -q "Play begins" "$log" 2>/dev/null; then
    break
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "qdhost ended before play began:"; cat "$work/out.txt"; cat "$log" 2>/dev/null || true
    exit 1
  fi
  sleep 0.1
done
if ! grep -q "Play begins" "$log" 2>/dev/null; then
  echo "play did not begin within 30 s:"; cat "$work/out.txt"; cat "$log" 2>/dev/null || true
  exit 1
fi
if grep -q "Module not loaded" "$log"; then
  echo "the module did not load:"; cat "$log"
  exit 1
fi

# A saved game holds every object as the server has it: each thing of the demo is there, and the
# spawn script that every demo creature runs has left its mark.
echo "save 2 democheck" >&3
for _ in $(seq 1 200); do
  if grep -q "The game was saved" "$work/out.txt"; then
    break
  fi
  sleep 0.1
done
# Only after the answer: while it is written the archive has a temporary name.
save="$(find saves -name '*.sav' 2>/dev/null | head -n 1)"
if [ -z "$save" ]; then
  echo "no saved game within 20 s:"; cat "$work/out.txt"
  exit 1
fi
for thing in demo_yard demo_cellar demo_goblin demo_elder demo_merchant demo_chest demo_gem demo_sword \
             demo_door demo_store demo_charm demo_trigger demo_rats demo_rat demo_wp_gate demo_wp_well \
             demo_wp_cellar demo_spawned; do
  if ! grep -aq "$thing" "$save"; then
    echo "the saved game lacks $thing"
    exit 1
  fi
done

echo shutdown >&3
status=0
for _ in $(seq 1 200); do
  if ! kill -0 "$pid" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "qdhost did not stop within 20 s of \"shutdown\""; cat "$work/out.txt"
  exit 1
fi
wait "$pid" || status=$?
pid=""
if [ "$status" -ne 0 ]; then
  echo "qdhost ended with status $status:"; cat "$work/out.txt"
  exit 1
fi
grep -q "Loading Module: demo" "$log"
grep -q "Server Shutting Down" "$log"
cat "$work/out.txt"
