#!/usr/bin/env bash
# Ends the processes listed in a file that a test service wrote, last started first.
#
#   end-processes.sh PIDS NAME...
#
# PIDS holds one pid a line. A process is signalled only while it is alive (not a zombie)
# and still has one of the NAMEs, so a reused pid is never signalled: SIGTERM, then SIGKILL
# when it has not ended 5 s later. Safe to run when nothing runs.
set -euo pipefail

pids_file=${1:?usage: end-processes.sh PIDS NAME...}
shift
[ -f "$pids_file" ] || exit 0

ours() {  # pid
  local name state wanted
  name=$(awk '/^Name:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  state=$(awk '/^State:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ "$state" != Z ] || return 1
  for wanted in "$@"; do
    [ "$name" = "$wanted" ] && return 0
  done
  return 1
}

pids=$(tac "$pids_file")
for pid in $pids; do
  if ours "$pid" "$@"; then kill -TERM "$pid" 2>/dev/null || true; fi
done
for pid in $pids; do
  for _ in $(seq 100); do
    ours "$pid" "$@" || break
    sleep 0.05
  done
  if ours "$pid" "$@"; then kill -KILL "$pid" 2>/dev/null || true; fi
done
