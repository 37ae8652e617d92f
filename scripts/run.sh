#!/bin/bash
# Installs what is missing, builds vux and starts it on the given files.
set -e
VUX_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$VUX_ROOT/scripts/packages.sh"
vux_install_packages
vux_build "$VUX_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
exec "$VUX_ROOT/build/vux" "$@"
