#!/usr/bin/env bash
# Runs the main job: installs what is missing, builds, lays out a small installation from the
# rules data set (data/rules, with the dedicated server's texts from data/host) and starts the
# dedicated server qdhost in it without a window. It runs until it is stopped: type "shutdown"
# and Enter (or press Ctrl-C). Arguments go to qdhost (for example -servername "My Server"
# -port 5121 -maxclients 8).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"

qdv_install_packages
qdv_build

l_install="$QDV_BUILD/run-install"
"$QDV_BUILD/tools/qdmkinstall/qdmkinstall" "$l_install" "$QDV_ROOT/data/rules" "$QDV_ROOT/data/host/dialog.txt"
if [ ! -f "$l_install/qdvplayer.ini" ]; then
  printf '[Server Options]\nServer Name=QDV Server\n' >"$l_install/qdvplayer.ini"
fi

echo
echo "Starting the dedicated server qdhost in $l_install (logs in logs.<instance>/ there)."
echo "It runs until stopped: type \"shutdown\" and press Enter, or press Ctrl-C. \"help\" lists its commands."
cd "$l_install"
exec "$QDV_BUILD/programs/qdhost/qdhost" -headless "$@"
