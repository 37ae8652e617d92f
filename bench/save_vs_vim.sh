#!/usr/bin/env bash
# Times saving a large C-like file in vux (headless, Write to its own name) and
# in vim (w! OUT), in the same run. Both replace an existing copy of the file,
# so both pay for the old one being freed. Each editor's own loading, key
# handling and quitting is timed separately and taken off, so what is compared
# is the save alone, fsync included (vim fsyncs by default; vux fsyncs the file
# and its directory).
#   bench/save_vs_vim.sh BUILD_DIR [FILE] [RUNS]
# Without FILE, a 100 MB file of 2.5 million lines is generated once into
# ${TMPDIR:-/tmp}/vux-bench/big.c by bench/gen_c_file.py. Builds nothing.
set -euo pipefail

script=save_vs_vim.sh
. "$(dirname "$0")/against_vim.sh"
# The same keys without the save (the Write box cancelled), so that the
# headless host's pacing of the keys is taken off too.
printf 'ctrl+w Esc ctrl+q\n' > "$work/quit.keys"
printf 'ctrl+w Enter ctrl+q\n' > "$work/write.keys"
export VUX_HOME=$work/config XDG_STATE_HOME=$work/state

# One timed run: prints the seconds; the exit status of the program is ignored
# (the headless host ends with 124 when a script runs out before the editor quits).
timed() {
    /usr/bin/time -f '%e' -o "$work/time" "$@" >/dev/null 2>&1 </dev/null || true
    tail -n 1 "$work/time"
}
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (b < a) ? b : a }'; }

vux_load=999 vux_save=999 vim_load=999 vim_save=999
for ((i = 0; i < runs; i++)); do
    cp "$file" "$work/edit.c"
    sync
    vux_load=$(least "$vux_load" "$(timed "$vux" --headless --keys "$work/quit.keys" "$work/edit.c")")
    vux_save=$(least "$vux_save" "$(timed "$vux" --headless --keys "$work/write.keys" "$work/edit.c")")
    cp "$file" "$work/out.c"
    sync
    vim_load=$(least "$vim_load" "$(timed vim -u NONE -i NONE -N -es -c 'q!' "$file")")
    vim_save=$(least "$vim_save" "$(timed vim -u NONE -i NONE -N -es -c "w! $work/out.c" -c 'q!' "$file")")
done
cmp -s "$file" "$work/out.c" || echo "note: vim's copy differs from the file" >&2

# With the defaults a save re-tabs indentation and strips trailing blanks; with
# StripOnSave=0 and LoadTabSize=0 it must give back the file byte for byte.
mkdir -p "$work/exact"
printf 'StripOnSave=0\nLoadTabSize=0\n' > "$work/exact/vux.cfg"
cp "$file" "$work/edit.c"
VUX_HOME=$work/exact "$vux" --headless --keys "$work/write.keys" "$work/edit.c" >/dev/null 2>&1 </dev/null || true
cmp -s "$file" "$work/edit.c" || { echo "vux's saved copy differs from the file" >&2; exit 1; }

awk -v a="$vux_load" -v b="$vux_save" -v c="$vim_load" -v d="$vim_save" -v size="$size" -v runs="$runs" \
    -v file="$file" 'BEGIN {
    vux = b - a; vim = d - c
    printf "file          %s (%.1f MB), best of %d\n", file, size / 1e6, runs
    printf "vux           load+cancel+quit %.2f s, load+write+quit %.2f s: save %.2f s\n", a, b, vux
    printf "vim           load+quit %.2f s, load+write+quit %.2f s: save %.2f s\n", c, d, vim
    printf "ratio         %.2f (vux save / vim save)\n", (vim > 0) ? vux / vim : 0
}'
