#!/usr/bin/env bash
# Stops what start-pulse.sh started in DIR: the silent streams and the daemon.
#
#   stop-pulse.sh [DIR]         DIR defaults to $KELVADO_PULSE_DIR
#
# Safe to run when nothing runs. Only the processes listed in DIR/pids are signalled, and
# only while they still are pulseaudio or pacat. Logs stay in DIR.
set -euo pipefail

dir=${1:-${KELVADO_PULSE_DIR:?usage: stop-pulse.sh DIR (or set KELVADO_PULSE_DIR)}}
here=$(cd "$(dirname "$0")" && pwd)
"$here/end-processes.sh" "$dir/pids" pulseaudio pacat
rm -f "$dir/pids"
