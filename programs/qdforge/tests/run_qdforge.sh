#!/bin/sh
# run_qdforge.sh CASE PROGRAM FOLDER: runs the built editor offscreen from a fresh installation
# folder (the editor works in its program file's folder).
#   second-copy    a first copy runs on a talk table; a second start ends at once with 0 and the
#                  first goes on running
#   no-talk-table  without dialog.tlk the editor says so and ends with 1
#   window-pictures  the editor shows its main window and, on a first start, the welcome dialog
#                  over it: QDV_SCREENSHOT_DIR receives a picture of each
set -u
CASE=$1
PROGRAM=$2
FOLDER=$3
rm -rf "$FOLDER"
mkdir -p "$FOLDER/override"
cp "$PROGRAM" "$FOLDER/qdforge" || exit 2
# Our own lock folder, so that an editor a person runs is not disturbed and does not disturb us.
export XDG_RUNTIME_DIR="$FOLDER/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME="$FOLDER/config"
printf '[Alias]\nHD0=.\\\nOVERRIDE=.\\override\n' > "$FOLDER/qdv.ini"

# A talk table of the layout the editor reads: "TLK " "V3.0", language 0, one entry "Quarrydeep"
# (header 20 bytes, one 40-byte entry, its text from offset 60).
write_talk_table() {
  {
    printf 'TLK V3.0'
    printf '\000\000\000\000\001\000\000\000\074\000\000\000'
    # flags 1, no sound name, two zeros, text offset 0, text size 10, sound length 0
    printf '\001\000\000\000'
    printf '\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000'
    printf '\000\000\000\000\000\000\000\000\000\000\000\000\012\000\000\000\000\000\000\000'
    printf 'Quarrydeep'
  } > "$1"
}

case "$CASE" in
no-talk-table)
  "$FOLDER/qdforge" > "$FOLDER/out.txt" 2>&1
  CODE=$?
  cat "$FOLDER/out.txt"
  grep -q '^Error: could not open dialog.tlk$' "$FOLDER/out.txt" || { echo "no message"; exit 1; }
  [ "$CODE" -eq 1 ] || { echo "exit code $CODE, not 1"; exit 1; }
  ;;
second-copy)
  write_talk_table "$FOLDER/dialog.tlk" || exit 2
  "$FOLDER/qdforge" > "$FOLDER/first.txt" 2>&1 &
  FIRST=$!
  # The first copy holds the lock once it is up.
  i=0
  while [ ! -e "$XDG_RUNTIME_DIR/AmbervaleToolsetMutex" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  sleep 1
  kill -0 "$FIRST" 2>/dev/null || { echo "the first copy did not stay up:"; cat "$FOLDER/first.txt"; exit 1; }
  START=$(date +%s)
  "$FOLDER/qdforge" > "$FOLDER/second.txt" 2>&1
  CODE=$?
  END=$(date +%s)
  ALIVE=0
  kill -0 "$FIRST" 2>/dev/null && ALIVE=1
  kill "$FIRST" 2>/dev/null
  wait "$FIRST" 2>/dev/null
  [ "$CODE" -eq 0 ] || { echo "second copy exit code $CODE"; cat "$FOLDER/second.txt"; exit 1; }
  [ ! -s "$FOLDER/second.txt" ] || { echo "second copy said:"; cat "$FOLDER/second.txt"; exit 1; }
  [ $((END - START)) -le 3 ] || { echo "second copy took $((END - START)) s"; exit 1; }
  [ "$ALIVE" -eq 1 ] || { echo "the first copy ended"; exit 1; }
  ;;
window-pictures)
  write_talk_table "$FOLDER/dialog.tlk" || exit 2
  mkdir -p "$FOLDER/shots"
  QDV_SCREENSHOT_DIR="$FOLDER/shots" "$FOLDER/qdforge" > "$FOLDER/out.txt" 2>&1 &
  RUN=$!
  i=0
  # The welcome dialog shows after the main window: wait for both pictures before ending the run.
  while { [ ! -s "$FOLDER/shots/qdforge_frmFrame.png" ] || [ ! -s "$FOLDER/shots/qdforge_dlgWelcome.png" ]; } &&
    [ $i -lt 300 ]; do
    kill -0 "$RUN" 2>/dev/null || break
    sleep 0.1; i=$((i + 1))
  done
  kill "$RUN" 2>/dev/null
  wait "$RUN" 2>/dev/null
  for NAME in frmFrame dlgWelcome; do
    [ -s "$FOLDER/shots/qdforge_$NAME.png" ] || { echo "no picture of $NAME:"; cat "$FOLDER/out.txt"; exit 1; }
    head -c 8 "$FOLDER/shots/qdforge_$NAME.png" | od -An -c | grep -q 'P   N   G' || { echo "$NAME: not a PNG"; exit 1; }
  done
  # The first start wrote the editor's settings back.
  grep -q '^MessagesVisible=1' "$FOLDER/qdforge.ini" || { echo "no settings written"; exit 1; }
  ;;
*)
  echo "unknown case $CASE"
  exit 2
  ;;
esac
exit 0
