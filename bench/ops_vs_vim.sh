#!/usr/bin/env bash
# Whole runs of everyday operations on a large C-like file in vux (headless)
# and vim (-es), interleaved, medians of wall-clock time:
#   - open and quit,
#   - open, search for the text of the last line, quit,
#   - open, write a copy under another name, quit.
#   bench/ops_vs_vim.sh BUILD_DIR [FILE] [RUNS]
# Without FILE, the 100 MB file of bench/gen_c_file.py (generated once).
set -euo pipefail

script=ops_vs_vim.sh
. "$(dirname "$0")/against_vim.sh"
export VUX_HOME=$work/config XDG_STATE_HOME=$work/state
last=$(tail -n 1 "$file" | tr -d '\r' | sed 's/^[[:space:]]*//' | cut -c1-30)
[ -n "$last" ] || { echo "the last line of $file is empty" >&2; exit 1; }
# The key scripts end without ctrl+q: the headless host ends the run once they are used up.
# ctrl+End first: quitting at once would not wait for the rest of a big file,
# which vux reads after showing the first screen.
printf 'ctrl+End ctrl+q\n' > "$work/quit.keys"
printf 'ctrl+s "%s" Enter\n' "${last//\"/\\\"}" > "$work/search.keys"
printf 'ctrl+w "%s" Enter\n' "$work/copy-vux" > "$work/write.keys"
vim_pattern=$(printf '%s' "$last" | sed 's/[][\\/.*^$~]/\\&/g')

timed() {
    /usr/bin/time -f '%e' -o "$work/time" "$@" >/dev/null 2>&1 </dev/null || true
    tail -n 1 "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for ((i = 0; i < runs; i++)); do
    timed "$vux" --headless --keys "$work/quit.keys" "$file" >> "$work/vux.open"
    timed vim -u NONE -i NONE -N -es -c 'q!' "$file" >> "$work/vim.open"
    timed "$vux" --headless --keys "$work/search.keys" "$file" >> "$work/vux.search"
    timed vim -u NONE -i NONE -N -es -c "/$vim_pattern" -c 'q!' "$file" >> "$work/vim.search"
    rm -f "$work/copy-vux" "$work/copy-vim"
    timed "$vux" --headless --keys "$work/write.keys" "$file" >> "$work/vux.write"
    cmp -s "$file" "$work/copy-vux" || echo "vux wrote no faithful copy" >&2
    timed vim -u NONE -i NONE -N -es -c "w $work/copy-vim" -c 'q!' "$file" >> "$work/vim.write"
done
printf '%s (%.1f MB), %d runs, medians\n' "$file" "$size"e-6 "$runs"
for op in open search write; do
    a=$(median < "$work/vux.$op") b=$(median < "$work/vim.$op")
    awk -v op="$op" -v a="$a" -v b="$b" 'BEGIN { printf "  %-8s vux %6.2f s   vim %6.2f s   ratio %.2f\n", op, a, b, (b > 0) ? a / b : 0 }'
done
