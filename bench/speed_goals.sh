#!/bin/bash
# Every whole-run measure of vux's speed and memory goals against the peers
# installed (vim, nano), one after another, each script printing its own
# table. The files are generated once into ${TMPDIR:-/tmp}/vux-bench.
#   bench/speed_goals.sh BUILD_DIR [MEASURE...]
# MEASURE is any of: typing first ctrl-end pagedown shown memory ops idle bytes
# window (all of them when none is given). Builds nothing; run on an otherwise
# idle machine, since every figure is compared with the peers' from the same run.
set -euo pipefail
build=$(cd "${1:?usage: speed_goals.sh BUILD_DIR [MEASURE...]}" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
files=${TMPDIR:-/tmp}/vux-bench
mkdir -p "$files"

c_file() {  # c_file NAME BYTES LINES: a C-like file of that size, made once
    local path=$files/$1
    [ -s "$path" ] || python3 "$here/gen_c_file.py" "$path" --bytes "$2" --lines "$3" >/dev/null
    echo "$path"
}
short_lines() {  # 100 MB of 2-character lines
    local path=$files/short-lines.txt
    [ -s "$path" ] || python3 -c "import sys; open(sys.argv[1], 'wb').write(b'ab\n' * 33333333)" "$path"
    echo "$path"
}
tiny() {
    local path=$files/tiny.txt
    [ -s "$path" ] || printf 'hello\nworld\n' >"$path"
    echo "$path"
}

measures=("$@")
[ ${#measures[@]} -gt 0 ] || measures=(typing first ctrl-end pagedown shown memory ops idle bytes window)
for measure in "${measures[@]}"; do
    echo "=== $measure"
    case $measure in
    typing) python3 "$here/tmux_keys.py" "$build" typing "$(c_file c10.c 10000000 250000)" 200 120 40 3 ;;
    first) python3 "$here/tmux_keys.py" "$build" first "$(c_file c100.c 100000000 2500000)" 5 ;;
    ctrl-end)
        python3 "$here/tmux_keys.py" "$build" ctrl-end "$(c_file c100.c 100000000 2500000)" 10
        python3 "$here/tmux_keys.py" "$build" ctrl-end-in-fold "$(c_file c100.c 100000000 2500000)" 10 ;;
    pagedown)
        python3 "$here/tmux_keys.py" "$build" pagedown "$(c_file c10.c 10000000 250000)" 200 120 40 3
        python3 "$here/tmux_keys.py" "$build" pagedown "$(c_file c100.c 100000000 2500000)" 200 250 80 3 ;;
    shown)
        python3 "$here/shown_in_tmux.py" "$build" "$(tiny)" 7
        python3 "$here/shown_in_tmux.py" "$build" "$(c_file c10.c 10000000 250000)" 7
        python3 "$here/shown_in_tmux.py" "$build" "$(c_file c100.c 100000000 2500000)" 5
        python3 "$here/shown_in_tmux.py" "$build" "$(c_file c1g.c 1000000000 25000000)" 3
        python3 "$here/shown_in_tmux.py" "$build" "$(short_lines)" 3 ;;
    memory) "$here/memory_vs_vim.sh" 3 "$build" ;;
    ops)
        python3 "$here/ops_in_tmux.py" "$build" "$(c_file c100.c 100000000 2500000)" 5
        "$here/ops_vs_vim.sh" "$build" "$(c_file c100.c 100000000 2500000)" 5 ;;
    idle) python3 "$here/idle_wakeups.py" "$build" "$(c_file c100.c 100000000 2500000)" 30 ;;
    bytes) python3 "$here/tty_typing.py" "$build" 250 80 ;;
    window) "$here/window_bench.sh" "$build" ;;
    *) echo "unknown measure: $measure" >&2; exit 2 ;;
    esac
done
