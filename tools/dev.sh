#!/usr/bin/env bash
# Set-up, build, run and test on Debian 12, as a user with sudo rights (sudo is asked only for
# apt-get) or as root (CI).
#   bash tools/dev.sh run    install what is missing, build, start Tintamar
#   bash tools/dev.sh test   install what is missing, build, run every test (plain, then ASan+UBSan)
#   bash tools/dev.sh bench  install what is missing, build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."

verb=${1:-}
case "$verb" in run|test|bench) ;; *) echo "usage: bash tools/dev.sh run|test|bench" >&2; exit 2 ;; esac

build_pkgs=(build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev qt6-qpa-plugins
  libsdl2-dev libfluidsynth-dev libespeak-ng-dev espeak-ng-data timgm6mb-soundfont
  fonts-dejavu-core)
test_pkgs=(libgtest-dev libgmock-dev xvfb xauth xdotool openbox imagemagick poppler-utils sox
  x11-utils desktop-file-utils libx11-dev python3 python3-numpy python3-pil clang libclang-rt-14-dev
  valgrind qt6-wayland weston pulseaudio pulseaudio-utils stress-ng)
bench_pkgs=(libbenchmark-dev libopencv-dev)

pkgs=("${build_pkgs[@]}")
[ "$verb" = test ] && pkgs+=("${test_pkgs[@]}")
[ "$verb" = bench ] && pkgs+=("${bench_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
configure() {  # dir, extra cmake args...
  local dir=$1; shift
  if [ -e "$dir" ] && [ ! -w "$dir" ]; then
    echo "$dir/ belongs to $(stat -c %U "$dir"), made by sudo? Remove it (sudo rm -rf $dir) and run again." >&2
    exit 1
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "$verb" in
  run)
    configure build -DTINTAMAR_TESTS=OFF
    exec build/Tintamar.app/Contents/Linux/tintamar
    ;;
  test)
    # With the resource tools, so the page tool's own tests run too (they need no art).
    configure build -DTINTAMAR_TOOLS=ON
    # The Wayland journey runs on a nested Weston whose X11 backend now and then never takes
    # the test's pointer: it may try again from a fresh start, and nothing else may.
    retry=(--repeat until-pass:3)
    (cd build && ctest -j "$jobs" --output-on-failure -LE wayland &&
       ctest --output-on-failure -L wayland "${retry[@]}")
    # The same suite under AddressSanitizer (with LeakSanitizer) and UBSan.
    configure build-asan -DTINTAMAR_SANITIZE=ON
    (cd build-asan && export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
       UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
       LSAN_OPTIONS=suppressions=$PWD/../tests/support/lsan.supp &&
       ctest -j "$jobs" --output-on-failure -LE "soak|wayland" &&
       ctest --output-on-failure -L wayland "${retry[@]}")
    # A short run of each libFuzzer target (picture and sound readers) on its seed corpus.
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DTINTAMAR_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j "$jobs" --target fuzz_pict fuzz_bmp fuzz_wav
    (cd build-fuzz && ctest --output-on-failure -R fuzz_smoke)
    ;;
  bench)
    configure build-bench -DTINTAMAR_TESTS=OFF -DTINTAMAR_BENCH=ON -DCMAKE_BUILD_TYPE=Release
    build-bench/bench/tintamar_bench
    ;;
esac
