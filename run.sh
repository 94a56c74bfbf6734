#!/usr/bin/env bash
# Runs the main job: installs what is missing, builds, builds the demo installation from its
# sources (data/demo with the rules data set of data/rules, see data/demo/README.md) and starts the
# dedicated server qdhost in it without a window, on the demo module, on a free game port (5121
# when it is free, else the next free one). It runs until it is stopped: type "shutdown" and
# Enter (or press Ctrl-C). Further arguments go to qdhost (for example -servername "My Server"
# -maxclients 8). QDHOST_PLAYERPASSWORD in the environment sets the player password (default
# "demo"); QDV_PORT sets the first port tried.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"

qdv_install_packages
qdv_build

l_install="$QDV_BUILD/demo-install"
"$QDV_BUILD/tools/qddemobuild/qddemobuild" "$l_install" "$QDV_ROOT/data/demo" "$QDV_ROOT/data/rules" \
  "$QDV_ROOT/data/host/dialog.txt" "$QDV_ROOT/data/toolset/dialog.txt" "$QDV_ROOT/data/tools/dialog.txt"
if [ ! -f "$l_install/qdvplayer.ini" ]; then
  printf '[Server Options]\nServer Name=QDV Demo\n' >"$l_install/qdvplayer.ini"
fi

# The first UDP port from QDV_PORT (5121) on that nothing listens.
l_port="${QDV_PORT:-5121}"
while ss -Hlun "sport = :$l_port" 2>/dev/null | grep -q .; do
  l_port=$((l_port + 1))
done
export QDHOST_PLAYERPASSWORD="${QDHOST_PLAYERPASSWORD-demo}"
l_address="$(hostname -I 2>/dev/null | awk '{print $1}')"
if [ -z "$l_address" ]; then
  l_address="this machine's address"
fi

echo
echo "Starting the dedicated server qdhost on the demo module in $l_install (logs in logs.<instance>/ there)."
echo "Connect a game client to $l_address (or 127.0.0.1 on this machine), UDP port $l_port,"
if [ -n "$QDHOST_PLAYERPASSWORD" ]; then
  echo "with the player password \"$QDHOST_PLAYERPASSWORD\"."
else
  echo "without a player password."
fi
echo "It runs until stopped: type \"shutdown\" and press Enter, or press Ctrl-C. \"help\" lists its commands."
cd "$l_install"
exec "$QDV_BUILD/programs/qdhost/qdhost" -headless -module demo -port "$l_port" "$@"
