#!/usr/bin/env bash
set -euo pipefail

ROOT=$(pwd)
BUILD=${KELVADO_BUILD:-$ROOT/build}
JOBS=$(nproc)

# Debian packages each part needs; only missing ones are installed.
CORE_PACKAGES=(cmake g++ make pkg-config libgtest-dev libgmock-dev)
FUZZ_PACKAGES=(clang libclang-rt-14-dev libsndfile1-dev)
LINUX_PACKAGES=(qt6-base-dev libgl-dev libpulse-dev libsndfile1-dev libxcb1-dev
  libxcb-keysyms1-dev libhamlib-dev fonts-liberation)
TEST_PACKAGES=(xvfb xdotool xclip trayer pulseaudio pulseaudio-utils sox espeak-ng
  imagemagick x11-utils dbus libglib2.0-bin python3-gi lintian desktop-file-utils appstream
  libhamlib-utils procps gdb)
PACKAGE_PACKAGES=(dpkg-dev file)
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
  install_packages "${CORE_PACKAGES[@]}" "${LINUX_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
    "${PACKAGE_PACKAGES[@]}"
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

# Longer fuzzing runs; what the fuzzers find new is added to fuzz/corpus/.
cmd_fuzz() {
  local seconds=${1:-600}
  install_packages "${CORE_PACKAGES[@]}"
  build_fuzzers
  for fuzzer in "$BUILD-fuzz"/fuzz/*; do
    [ -x "$fuzzer" ] && [ -f "$fuzzer" ] || continue
    local name
    name=$(basename "$fuzzer")
    echo "== $name for $seconds s"
    KELVADO_FUZZ_KEEP=1 fuzz/run-fuzzer.sh "$fuzzer" "$ROOT/fuzz/corpus/$name" "$seconds"
  done
}

# Earlier versions of `./kelvado run` installed a menu entry that started the keyer from
# this build folder; the package brings a menu entry of its own.
remove_old_menu_entry() {
  local entry="${XDG_DATA_HOME:-$HOME/.local/share}/applications/kelvado.desktop"
  if [ -f "$entry" ] && grep -q "^Exec=$BUILD/" "$entry"; then
    rm -f "$entry"
    echo "Removed $entry, which started the keyer from $BUILD."
  fi
}

cmd_run() {
  install_packages "${CORE_PACKAGES[@]}" "${LINUX_PACKAGES[@]}"
  configure_and_build "$BUILD" -DKELVADO_LINUX=ON -DKELVADO_TEST_HOOKS=OFF
  local program="$BUILD/bin/kelvado"
  remove_old_menu_entry
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No graphical desktop here (DISPLAY is not set): the keyer is a tray program and needs one."
    echo "Built $program; start it from a desktop session with ./kelvado run."
    exit 1
  fi
  echo "Phrases (F1.wav ... F4.wav) live in the keyer's data folder," \
    "${XDG_DATA_HOME:-$HOME/.local/share}/kelvado."
  exec "$program"
}

# A Debian package of a build for users (no test hooks, Debian's hardening flags), in the
# checkout's top folder.
cmd_package() {
  install_packages "${CORE_PACKAGES[@]}" "${LINUX_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
  local dir="$BUILD-package"
  configure_and_build "$dir" -DKELVADO_LINUX=ON -DKELVADO_TESTS=OFF -DKELVADO_TEST_HOOKS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
  rm -f "$dir"/package/*.deb
  cpack --config "$dir/CPackConfig.cmake" -B "$dir/package" >/dev/null
  local deb
  deb=$(basename "$(ls "$dir"/package/kelvado_*.deb)")
  mv "$dir/package/$deb" "$ROOT/$deb"
  echo "Built $deb; install it with: sudo apt install ./$deb"
}

cmd_bench() {
  install_packages "${CORE_PACKAGES[@]}" "${LINUX_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  configure_and_build "$BUILD" -DKELVADO_LINUX=ON -DKELVADO_TEST_HOOKS=ON
  "$BUILD/bench/trim_bench"
  "$BUILD/bench/wave_timing_bench" 20
  "$BUILD/bench/on_air_bench" 50 5
  "$BUILD/bench/watchdog_bench" 20
  "$BUILD/bench/command_ptt_bench" 20
  "$BUILD/bench/soak_bench" 1000
  "$BUILD/bench/logger_bench" 50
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

case "${1:-}" in
  run) cmd_run ;;
  test) cmd_test ;;
  bench) cmd_bench ;;
  fuzz) cmd_fuzz "${2:-}" ;;
  package) cmd_package ;;
  windows) cmd_windows ;;
  *)
    echo "usage: ./kelvado run | test | bench | fuzz [SECONDS] | package | windows" >&2
    exit 2
    ;;
esac
