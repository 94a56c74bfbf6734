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
# A free UDP port of its own, away from the game's default that other servers on this machine try.
port=$((20000 + $$ % 20000))
while ss -Hlun "sport = :$port" 2>/dev/null | grep -q .; do
  port=$((port + 1))
done
"$qdhost" -headless -module demo -port "$port" <"$work/console" >"$work/out.txt" 2>&1 &
pid=$!
exec 3>"$work/console"

log="logs.0/qdhostLog1.txt"
# Play begins, then the module's load script prints its line.
for _ in $(seq 1 300); do
  if grep -q "demo: the module is loaded" "$log" 2>/dev/null; then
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
# The module's load script ran and printed into the log.
if ! grep -q "demo: the module is loaded" "$log"; then
  echo "the module's load script left no line:"; cat "$log"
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
# The instance list of an area as the save holds it: little-endian fields of the archive's header
# (entry count at 16, key list at 24, resource list at 28), key records of 24 bytes (name 16,
# id 4, type 2), resource records of 8 (offset, size).
u32() { od -An -t u4 -j "$2" -N 4 "$1" | tr -d ' '; }
u16() { od -An -t u2 -j "$2" -N 2 "$1" | tr -d ' '; }
instances() {
  local file="$1" area="$2" count keys resources i name
  count="$(u32 "$file" 16)"; keys="$(u32 "$file" 24)"; resources="$(u32 "$file" 28)"
  for ((i = 0; i < count; i++)); do
    name="$(dd if="$file" bs=1 skip=$((keys + 24 * i)) count=16 2>/dev/null | tr -d '\0')"
    if [ "$name" = "$area" ] && [ "$(u16 "$file" $((keys + 24 * i + 20)))" = 2023 ]; then
      dd if="$file" bs=1 skip="$(u32 "$file" $((resources + 8 * i)))" \
         count="$(u32 "$file" $((resources + 8 * i + 4)))" 2>/dev/null
      return 0
    fi
  done
  return 1
}
instances "$save" demo_yard >"$work/yard.git"
instances "$save" demo_cellar >"$work/cellar.git"
# The chest's gem and the goblin's sword are in the yard with their holders, the store's charm in
# the cellar with the store.
for thing in demo_goblin demo_sword demo_guard demo_elder demo_chest demo_gem demo_door demo_trigger \
             demo_wp_gate demo_wp_well demo_wp_yard demo_spawned; do
  if ! grep -aq "$thing" "$work/yard.git"; then
    echo "the saved yard lacks $thing"
    exit 1
  fi
done
for thing in demo_wp_cellar demo_door_up demo_merchant demo_store demo_charm demo_rats demo_rat; do
  if ! grep -aq "$thing" "$work/cellar.git"; then
    echo "the saved cellar lacks $thing"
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
grep -q "game port $port\." "$work/out.txt"
grep -q "Loading Module: demo" "$log"
grep -q "Server Shutting Down" "$log"
cat "$work/out.txt"
