#!/usr/bin/env bash
# Peak memory after opening, against vim in the same runs: the 100 MB C file
# (2.5 million lines) and 100 MB of 2-character lines (33 million lines), the
# two files whose ratios to their size vux aims to keep at most 1.5x and 6x.
# Prints load_ab.sh's lines (median times, peak memory) for each file.
#   bench/memory_vs_vim.sh RUNS BUILD_DIR...
# The files are generated once into ${TMPDIR:-/tmp}/vux-bench. Builds nothing.
set -euo pipefail
runs=${1:?usage: memory_vs_vim.sh RUNS BUILD_DIR...}
shift
[ $# -gt 0 ] || { echo "usage: memory_vs_vim.sh RUNS BUILD_DIR..." >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
dir=${TMPDIR:-/tmp}/vux-bench
mkdir -p "$dir"
[ -f "$dir/big.c" ] || python3 "$here/gen_c_file.py" "$dir/big.c"
if [ ! -f "$dir/short-lines.txt" ]; then
    python3 -c 'import sys; open(sys.argv[1], "wb").write(b"ab\n" * 33333333 + b"a\n")' "$dir/short-lines.txt"
fi
"$here/load_ab.sh" "$dir/big.c" "$runs" "$@"
"$here/load_ab.sh" "$dir/short-lines.txt" "$runs" "$@"
