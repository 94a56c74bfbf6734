#!/bin/sh
# The built configuration program as a process, in an installation of its own.
#   lock-held   another process holds "quarrydeep": the program ends at once with 0 and shows nothing
set -u
CASE=$1
PROGRAM=$2
FOLDER=$3
rm -rf "$FOLDER"
mkdir -p "$FOLDER"
cp "$PROGRAM" "$FOLDER/qdsetup" || exit 2
# Our own lock folder, so that a game a person runs is not disturbed and does not disturb us.
export XDG_RUNTIME_DIR="$FOLDER/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME="$FOLDER/config"
printf '[Alias]\nHD0=.\\\nOVERRIDE=.\\override\n' > "$FOLDER/qdv.ini"

case "$CASE" in
lock-held)
  # The holder keeps the lock until its pipe closes; flock takes the same whole-file lock.
  mkfifo "$FOLDER/hold"
  flock "$XDG_RUNTIME_DIR/quarrydeep" cat "$FOLDER/hold" > /dev/null &
  HOLDER=$!
  exec 3> "$FOLDER/hold"
  i=0
  while [ ! -e "$XDG_RUNTIME_DIR/quarrydeep" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  START=$(date +%s)
  "$FOLDER/qdsetup" -qdv qdclient > "$FOLDER/out.txt" 2>&1
  CODE=$?
  END=$(date +%s)
  exec 3>&-
  wait "$HOLDER"
  [ "$CODE" -eq 0 ] || { echo "exit status $CODE"; cat "$FOLDER/out.txt"; exit 1; }
  [ $((END - START)) -le 5 ] || { echo "took $((END - START)) s"; exit 1; }
  [ ! -s "$FOLDER/out.txt" ] || { echo "said:"; cat "$FOLDER/out.txt"; exit 1; }
  [ ! -e "$FOLDER/qdsetup.ini" ] || { echo "wrote qdsetup.ini"; exit 1; }
  echo "lock held: exit 0 at once"
  ;;
*)
  echo "unknown case $CASE"; exit 2
  ;;
esac
