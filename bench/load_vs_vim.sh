#!/usr/bin/env bash
# Times opening and quitting a large C-like file in vux (headless) and in vim,
# in the same run, and reports vux's peak memory against the file size.
#   bench/load_vs_vim.sh BUILD_DIR [FILE] [RUNS]
# Without FILE, a 100 MB file of 2.5 million lines is generated once into
# ${TMPDIR:-/tmp}/vux-bench/big.c by bench/gen_c_file.py. Builds nothing.
set -euo pipefail

script=load_vs_vim.sh
. "$(dirname "$0")/against_vim.sh"
# ctrl+End first: quitting at once would not wait for the rest of a big file,
# which vux reads after showing the first screen.
printf 'ctrl+End ctrl+q\n' > "$work/quit.keys"
export VUX_HOME=$work/config XDG_STATE_HOME=$work/state

# One timed run: prints "seconds peak_kb"; the exit status of the program is ignored
# (the headless host ends with 124 when a script runs out before the editor quits).
timed() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 </dev/null || true
    tail -n 1 "$work/time"
}

best_vux=999 best_vim=999 peak=0
for ((i = 0; i < runs; i++)); do
    read -r t m < <(timed "$vux" --headless --keys "$work/quit.keys" "$file")
    best_vux=$(awk -v a="$best_vux" -v b="$t" 'BEGIN { print (b < a) ? b : a }')
    ((m > peak)) && peak=$m
    read -r t _ < <(timed vim -u NONE -i NONE -N -es -c 'q!' "$file")
    best_vim=$(awk -v a="$best_vim" -v b="$t" 'BEGIN { print (b < a) ? b : a }')
done

awk -v vux="$best_vux" -v vim="$best_vim" -v peak="$peak" -v size="$size" -v runs="$runs" -v file="$file" 'BEGIN {
    printf "file        %s (%.1f MB)\n", file, size / 1e6
    printf "vux         %.2f s (best of %d)\n", vux, runs
    printf "vim         %.2f s (best of %d)\n", vim, runs
    printf "ratio       %.2f (vux / vim)\n", (vim > 0) ? vux / vim : 0
    printf "vux peak    %.1f MB = %.2f x file size\n", peak * 1024 / 1e6, peak * 1024 / size
}'
