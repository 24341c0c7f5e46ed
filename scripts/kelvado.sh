#!/usr/bin/env bash
set -euo pipefail

ROOT=$(pwd)
BUILD=${KELVADO_BUILD:-$ROOT/build}
JOBS=$(nproc)

# Debian packages each part needs; only missing ones are installed.
CORE_PACKAGES=(cmake g++ make pkg-config libgtest-dev libgmock-dev)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
LINUX_PACKAGES=(qt6-base-dev libgl-dev portaudio19-dev libsndfile1-dev libasound2-dev
  libxcb1-dev libxcb-keysyms1-dev fonts-liberation)
TEST_PACKAGES=(xvfb xdotool trayer pulseaudio pulseaudio-utils libasound2-plugins sox espeak-ng
  imagemagick x11-utils)
# The Windows program is cross-built with mingw-w64; its tests run under Wine.
WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix)
WINDOWS_TEST_PACKAGES=(wine64)
WINDOWS_TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"

install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

configure_and_build() {  # dir, extra cmake args...
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

cmd_test() {
  install_packages "${CORE_PACKAGES[@]}" "${LINUX_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  configure_and_build "$BUILD" -DKELVADO_LINUX=ON -DKELVADO_WERROR=ON -DKELVADO_TEST_HOOKS=ON
  configure_and_build "$BUILD-sanitize" -DKELVADO_LINUX=OFF -DKELVADO_WERROR=ON \
    -DKELVADO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  build_fuzzers
  install_packages "${WINDOWS_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"
  configure_and_build "$BUILD-win32" -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" \
    -DKELVADO_WERROR=ON
  local status=0
  echo "== tests (release build)"
  ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" || status=1
  echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  ctest --test-dir "$BUILD-sanitize" --output-on-failure -j "$JOBS" -L unit || status=1
  echo "== fuzzers, briefly"
  ctest --test-dir "$BUILD-fuzz" --output-on-failure -L fuzz || status=1
  echo "== Windows build under Wine"
  ctest --test-dir "$BUILD-win32" --output-on-failure -j "$JOBS" -L win32 || status=1
  return $status
}

build_fuzzers() {
  install_packages "${FUZZ_PACKAGES[@]}"
  CC=clang CXX=clang++ configure_and_build "$BUILD-fuzz" -DKELVADO_FUZZ=ON -DKELVADO_LINUX=OFF \
    -DKELVADO_WERROR=ON
}

# The operators' package for Windows, from a build of its own without the tests.
cmd_windows() {
  install_packages "${WINDOWS_PACKAGES[@]}"
  local dir="$BUILD-win32-release"
  configure_and_build "$dir" -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DKELVADO_TESTS=OFF
  echo "Built $dir/kelvado-win64.zip: kelvado.exe for Windows 10 and 11 (64-bit),"
  echo "signature.wav and README.txt, in a folder Kelvado."
}

# Phrases, the recording template and the mixer presets live in the data folder, which is
# the program's working folder; the settings file lives in ~/.config/kelvado.
install_desktop_entry() {  # program
  local data="${XDG_DATA_HOME:-$HOME/.local/share}"
  DATA_DIR="$data/kelvado"
  mkdir -p "$DATA_DIR" "$data/applications" "$data/icons/hicolor/128x128/apps"
  [ -f "$DATA_DIR/signature.wav" ] || cp "$ROOT/resources/signature.wav" "$DATA_DIR/"
  cp "$ROOT/resources/icons/kelvado_128.png" "$data/icons/hicolor/128x128/apps/kelvado.png"
  sed -e "s|@PROGRAM@|$1|" -e "s|@DATA_DIR@|$DATA_DIR|" -e "s|@ICON@|kelvado|" \
    "$ROOT/resources/kelvado.desktop.in" >"$data/applications/kelvado.desktop"
}

cmd_run() {
  install_packages "${CORE_PACKAGES[@]}" "${LINUX_PACKAGES[@]}"
  configure_and_build "$BUILD" -DKELVADO_LINUX=ON -DKELVADO_TEST_HOOKS=OFF
  local program="$BUILD/src/linux/app/kelvado"
  install_desktop_entry "$program"
  echo "Phrases (F1.wav ... F4.wav) live in $DATA_DIR; the menu entry 'Kelvado' starts the keyer there."
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No graphical desktop here (DISPLAY is not set): the keyer is a tray program and needs one."
    echo "Built $program; start it from a desktop session with ./kelvado run."
    exit 1
  fi
  cd "$DATA_DIR"
  exec "$program"
}

cmd_bench() {
  install_packages "${CORE_PACKAGES[@]}" "${LINUX_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  configure_and_build "$BUILD" -DKELVADO_LINUX=ON -DKELVADO_TEST_HOOKS=ON
  "$BUILD/bench/trim_bench"
  "$BUILD/bench/wave_timing_bench" 20
  "$BUILD/bench/watchdog_bench" 20
}

case "${1:-}" in
  run) cmd_run ;;
  test) cmd_test ;;
  bench) cmd_bench ;;
  fuzz) cmd_fuzz "${2:-}" ;;
  windows) cmd_windows ;;
  *)
    echo "usage: ./kelvado run | test | bench | fuzz [SECONDS] | windows" >&2
    exit 2
    ;;
esac
