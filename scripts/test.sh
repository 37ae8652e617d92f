#!/bin/bash
# Installs what is missing, builds vux and runs every test.
# Extra arguments go to CMake (for example -DVUX_SANITIZE=ON); VUX_BUILD_DIR picks the build directory.
set -e
VUX_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$VUX_ROOT/scripts/packages.sh"
vux_install_packages
dir="${VUX_BUILD_DIR:-$VUX_ROOT/build}"
vux_build "$dir" "$@"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --timeout 600
# With clang at hand, the fuzz drivers also run a few seconds each under
# libFuzzer (without it, the normal build replays their seed corpus).
if command -v clang++ >/dev/null 2>&1; then
    fuzz_dir="${VUX_FUZZ_BUILD_DIR:-$VUX_ROOT/build-fuzz}"
    vux_build "$fuzz_dir" -DVUX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DVUX_TESTS=OFF -DVUX_BENCH=OFF
    ctest --test-dir "$fuzz_dir" --output-on-failure
fi
