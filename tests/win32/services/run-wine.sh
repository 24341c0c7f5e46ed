#!/usr/bin/env bash
# Runs a Windows program under the test Wine prefix, with the test sound server when one
# runs, and ends with the program's exit status.
#
#   run-wine.sh WINE_DIR SECONDS PROGRAM [ARGUMENTS...]
#
# WINE_DIR is start-wine.sh's folder; $KELVADO_PULSE_DIR, when set, start-pulse.sh's. The
# program is ended after SECONDS: a Windows program that hangs under Wine must not hang the
# tests. Its output goes through a file: the Wine services that a program starts outlive it,
# and would otherwise keep the caller's output open (CTest waits for every holder).
set -euo pipefail

dir=${1:?usage: run-wine.sh WINE_DIR SECONDS PROGRAM [ARGUMENTS...]}
seconds=$2
shift 2
if [ -n "${KELVADO_PULSE_DIR:-}" ] && [ -f "$KELVADO_PULSE_DIR/env" ]; then
  # shellcheck source=/dev/null
  . "$KELVADO_PULSE_DIR/env"
fi
# shellcheck source=/dev/null
. "$dir/env"
output=$(mktemp)
status=0
timeout --kill-after=10 "$seconds" wine "$@" >"$output" 2>&1 || status=$?
cat "$output"
rm -f "$output"
exit $status
