#!/usr/bin/env bash
# Ends what start-wine.sh started in DIR: every Wine process of the prefix and the X server.
#
#   stop-wine.sh DIR
#
# Safe to run when nothing runs. The prefix stays for the next run.
set -euo pipefail

dir=${1:?usage: stop-wine.sh DIR}
if [ -f "$dir/env" ]; then
  # shellcheck source=/dev/null
  . "$dir/env"
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  timeout 30 wineserver -w >/dev/null 2>&1 || true
fi
"$(dirname "$0")/../../linux/services/end-processes.sh" "$dir/pids" Xvfb
rm -f "$dir/pids"
