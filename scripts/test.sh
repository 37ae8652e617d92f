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
