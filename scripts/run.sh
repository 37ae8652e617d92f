#!/bin/bash
# Installs what is missing, builds vux and starts it on the given files.
# The build's progress goes to stderr, so a first build of a minute is not silent.
set -e
VUX_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$VUX_ROOT/scripts/packages.sh"
vux_install_packages
[ -x "$VUX_ROOT/build/vux" ] || echo "Building vux in $VUX_ROOT/build (the first build takes a minute or two)..." >&2
vux_build "$VUX_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
exec "$VUX_ROOT/build/vux" "$@"
