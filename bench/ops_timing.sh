#!/usr/bin/env bash
# Times whole headless runs of everyday operations on two huge files and
# reports each one against the load-and-quit baseline of the same file:
#   - the 100 MB C-like file of 2.5 million lines (bench/gen_c_file.py), and
#   - a 1 GB file that is a single line without line ends (loaded as lines of
#     16384 characters).
#   bench/ops_timing.sh BUILD_DIR [RUNS] [OPERATION...]
# The files are generated once into ${TMPDIR:-/tmp}/vux-bench/. The runs that
# save work on a fresh copy, so they never change them. The time of an
# operation is the best of RUNS whole runs minus the best baseline run, in
# wall-clock time and in processor time (user + system).
# VUX_OPS_FILES=c or =line limits the runs to one of the two files.
set -euo pipefail

build=${1:?usage: ops_timing.sh BUILD_DIR [RUNS] [OPERATION...]}
runs=${2:-3}
shift $(($# < 2 ? $# : 2))
vux=$build/vux
[ -x "$vux" ] || { echo "no vux in $build" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

dir=${TMPDIR:-/tmp}/vux-bench
mkdir -p "$dir"
big_c=$dir/big.c
one_line=$dir/one-line.txt
if [ ! -f "$big_c" ]; then
    python3 "$here/gen_c_file.py" "$big_c"
fi
if [ ! -f "$one_line" ]; then
    yes 'count index buffer line next value length result state text ' | tr -d '\n' |
        head -c 1000000000 > "$one_line"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VUX_HOME=$work/config XDG_STATE_HOME=$work/state

# name|keys; the script simply runs out at the end (the editor then ends with
# 124), so no question about unsaved changes is timed. Everything starts at
# the top of the file. The baseline presses ctrl+Home: any command has the
# whole file read first, as every other row does, while quitting at once would not.
operations=(
    'baseline|ctrl+Home'
    'search missing word|ctrl+s "zqxjw" Enter'
    'search frequent word, step 3 times|ctrl+s "count" Down Down Down Enter'
    'replace all of a frequent word|ctrl+s "count" ctrl+r "tally" Enter ctrl+Enter'
    'replace all, then undo|ctrl+s "count" ctrl+r "tally" Enter ctrl+Enter ctrl+Backspace'
    'fold all|ctrl+e'
    'fold all, unfold all|ctrl+e ctrl+e'
    'mark everything, cut|ctrl+shift+End ctrl+x'
    'cut everything, paste it back|ctrl+shift+End ctrl+x ctrl+y'
    'cut everything, undo|ctrl+shift+End ctrl+x ctrl+Backspace'
    'cut everything, undo, redo|ctrl+shift+End ctrl+x ctrl+Backspace F10'
    'cut, paste, undo paste|ctrl+shift+End ctrl+x ctrl+y ctrl+Backspace'
    'cut, paste, undo, redo paste|ctrl+shift+End ctrl+x ctrl+y ctrl+Backspace F10'
    'ctrl+End and back|ctrl+End ctrl+Home'
    'goto middle line|ctrl+g "GOTO" Enter'
    'type at the end|ctrl+End "typing at the end of the file"'
    'type at the end, save|ctrl+End "typing at the end of the file" ctrl+w Enter'
)

# One timed run of a key script: prints "seconds cpu_seconds peak_kb".
timed() {
    local keys=$1 file=$2
    if [[ "$keys" == *ctrl+w* ]]; then
        cp "$file" "$work/copy"
        file=$work/copy
    fi
    printf '%s\n' "$keys" > "$work/keys"
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" \
        timeout "${VUX_OPS_TIMEOUT:-300}" "$vux" --headless -80x25 --keys "$work/keys" "$file" >/dev/null 2>&1 </dev/null || true
    tail -n 1 "$work/time" | awk '{ print $1, $2 + $3, $4 }'
}

selected() {
    local name=$1
    [ $# -eq 1 ] && [ ${#wanted[@]} -eq 0 ] && return 0
    [ "$name" = baseline ] && return 0
    for w in "${wanted[@]}"; do [[ "$name" == *"$w"* ]] && return 0; done
    return 1
}
wanted=("$@")

for which in c line; do
    [ -n "${VUX_OPS_FILES:-}" ] && [ "$VUX_OPS_FILES" != "$which" ] && continue
    if [ "$which" = c ]; then file=$big_c goto=1250000; else file=$one_line goto=30000; fi
    printf '%s (%.0f MB, %d lines)\n' "$file" "$(stat -c %s "$file")e-6" "$(wc -l < "$file")"
    base=0
    for op in "${operations[@]}"; do
        name=${op%%|*} keys=${op#*|}
        keys=${keys//GOTO/$goto}
        selected "$name" || continue
        best=999 best_cpu=999 peak=0
        for ((i = 0; i < runs; i++)); do
            read -r t c m < <(timed "$keys" "$file")
            best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (b < a) ? b : a }')
            best_cpu=$(awk -v a="$best_cpu" -v b="$c" 'BEGIN { print (b < a) ? b : a }')
            ((m > peak)) && peak=$m
        done
        if [ "$name" = baseline ]; then
            base=$best base_cpu=$best_cpu
            printf '  %-40s %6.2f s   cpu %6.2f s   peak %5.0f MB\n' "load + quit" "$best" "$best_cpu" \
                "$(awk -v m="$peak" 'BEGIN { print m / 1024 }')"
        else
            printf '  %-40s %+6.2f s   cpu %+6.2f s   peak %5.0f MB\n' "$name" \
                "$(awk -v a="$best" -v b="$base" 'BEGIN { print a - b }')" \
                "$(awk -v a="$best_cpu" -v b="$base_cpu" 'BEGIN { print a - b }')" \
                "$(awk -v m="$peak" 'BEGIN { print m / 1024 }')"
        fi
    done
done
