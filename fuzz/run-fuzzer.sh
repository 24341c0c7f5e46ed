#!/usr/bin/env bash
# Runs a fuzzer for SECONDS over its corpus, in a scratch folder (the fuzzers write their
# files in the current folder). With KELVADO_FUZZ_KEEP set, the inputs that reach new code
# are merged into the corpus afterwards, keeping it small.
#   run-fuzzer.sh FUZZER CORPUS SECONDS
set -euo pipefail
fuzzer=$(realpath "$1") corpus=$(realpath "$2") seconds=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/found" "$scratch/work"
cd "$scratch/work"
"$fuzzer" "$scratch/found" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
  -print_final_stats=1 >"$scratch/log" 2>&1 || {
  tail -n 60 "$scratch/log"
  exit 1
}
tail -n 12 "$scratch/log"
if [ -n "${KELVADO_FUZZ_KEEP:-}" ]; then
  "$fuzzer" -merge=1 "$corpus" "$scratch/found" >/dev/null 2>&1
fi
