#!/usr/bin/env bash
# Prepares what Windows programs under test need: a private Wine prefix and an X display.
#
#   start-wine.sh DIR
#
# DIR/prefix  the Wine prefix, made on the first run (some seconds) and kept for later runs
#             (DIR/prefix.done marks it complete)
# DIR/env     exports WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES and DISPLAY; `. DIR/env` before
#             `wine PROGRAM` (run-wine.sh does)
# DIR/pids    the X server, which stop-wine.sh ends with the prefix's Wine processes
#
# Wine 8 as tests need it: no debugger that could hang for minutes on a crash (winedbg
# disabled), no Mono or Gecko installers, quiet logs, the Windows fonts of the program's
# windows replaced by metric-compatible ones, windows that need no window manager, and a
# persistent wineserver for the run.
set -euo pipefail

dir=${1:?usage: start-wine.sh DIR}
here=$(cd "$(dirname "$0")" && pwd)

"$here/stop-wine.sh" "$dir"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
: >"$dir/pids"

fail() {
  echo "start-wine.sh: $1" >&2
  tail -n 20 "$dir/xvfb.log" "$dir/wine.log" 2>/dev/null >&2 || true
  "$here/stop-wine.sh" "$dir"
  exit 1
}

# The X server picks a free display and writes its number to descriptor 3.
: >"$dir/display"
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" \
  </dev/null >"$dir/xvfb.log" 2>&1 &
echo $! >>"$dir/pids"
for _ in $(seq 200); do
  [ -s "$dir/display" ] && break
  sleep 0.05
done
[ -s "$dir/display" ] || fail "the X server did not start"

cat >"$dir/env" <<ENV
export WINEPREFIX='$dir/prefix'
export WINEDEBUG=-all
export WINEDLLOVERRIDES='winedbg.exe=d;mscoree,mshtml='
export DISPLAY=':$(head -n1 "$dir/display")'
ENV
# shellcheck source=/dev/null
. "$dir/env"

: >"$dir/wine.log"
# The server outlives every program of the run, which would otherwise start it anew.
mkdir -p "$WINEPREFIX"
timeout 60 wineserver -p >>"$dir/wine.log" 2>&1 || fail "the wineserver did not start"
if [ ! -f "$dir/prefix.done" ]; then
  timeout 300 wineboot -i >>"$dir/wine.log" 2>&1 || fail "the Wine prefix could not be made"
  for font in "Arial:Liberation Sans" "Courier New:Liberation Mono"; do
    timeout 60 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${font%%:*}" \
      /d "${font#*:}" /f >>"$dir/wine.log" 2>&1 || fail "the font replacements were refused"
  done
  # Windows of their own, without a window manager to wait for: hiding a window would
  # otherwise wait two seconds for one that never answers.
  timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    >>"$dir/wine.log" 2>&1 || fail "the X11 settings were refused"
  touch "$dir/prefix.done"
fi
# The prefix's services run from here, apart from every test's output.
setsid timeout 60 wineboot </dev/null >>"$dir/wine.log" 2>&1 || fail "the Wine services did not start"
