#!/usr/bin/env bash
# Opens a file and quits in each of several vux builds and in vim, runs
# interleaved, and prints for each the median wall-clock time, the median
# processor time (user + system) and the peak memory. For A/B comparisons of
# two builds on a busy machine, where the processor time is the steadier figure.
#   bench/load_ab.sh FILE RUNS BUILD_DIR...
set -euo pipefail
file=${1:?usage: load_ab.sh FILE RUNS BUILD_DIR...}
runs=${2:?usage: load_ab.sh FILE RUNS BUILD_DIR...}
shift 2
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VUX_HOME=$work/config XDG_STATE_HOME=$work/state
# ctrl+End first: quitting at once would not wait for the rest of a big file,
# which vux reads after showing the first screen.
printf 'ctrl+End ctrl+q\n' > "$work/quit.keys"

timed() {
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>&1 </dev/null || true
    tail -n 1 "$work/time" | awk '{ print $1, $2 + $3, $4 }'
}
names=("$@" vim)
for ((i = 0; i < runs; i++)); do
    for ((n = 0; n < ${#names[@]}; n++)); do
        name=${names[n]}
        if [ "$name" = vim ]; then
            timed vim -u NONE -i NONE -N -es -c 'q!' "$file" >> "$work/r$n"
        else
            timed "$name/vux" --headless --keys "$work/quit.keys" "$file" >> "$work/r$n"
        fi
    done
done
printf '%s (%.1f MB), %d runs each, medians\n' "$file" "$(stat -c %s "$file")e-6" "$runs"
for ((n = 0; n < ${#names[@]}; n++)); do
    t=$(cut -d' ' -f1 "$work/r$n" | sort -n | sed -n "$(((runs + 1) / 2))p")
    c=$(cut -d' ' -f2 "$work/r$n" | sort -n | sed -n "$(((runs + 1) / 2))p")
    m=$(cut -d' ' -f3 "$work/r$n" | sort -n | tail -n 1)
    awk -v name="${names[n]}" -v t="$t" -v c="$c" -v m="$m" -v size="$(stat -c %s "$file")" 'BEGIN {
        printf "  %-28s %6.2f s   cpu %6.2f s   peak %6.1f MB (%.2f x file)\n", name, t, c, m / 1024, m * 1024 / size
    }'
done
