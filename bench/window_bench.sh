#!/bin/sh
# The window host's costs under Xvfb, for SDL's framebuffer path (what vux
# picks without a GPU) and its OpenGL path (llvmpipe here): start-up until the
# first frame (its VUX_SCREENSHOT file appears), memory and threads of an open 83-byte file, idle CPU, CPU
# while PageDown is held over a 250 x 80 window, and the typing latency from
# reading a key event to handing the next frame to the display (VUX_FRAME_LOG).
# Usage: bench/window_bench.sh BUILD_DIR
set -eu
build=$(cd "${1:-build}" && pwd)
vux="$build/vux"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

Xvfb :0 -displayfd 3 -noreset -nolisten tcp -screen 0 2800x1800x24 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" VUX_HOME="$work/config" XDG_STATE_HOME="$work/state"
head -c 83 "$here/gen_c_file.py" > "$work/small.txt"
python3 "$here/gen_c_file.py" --bytes 4000000 --lines 100000 "$work/big.c" >/dev/null

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

run() {  # mode value
    mode=$1
    export SDL_FRAMEBUFFER_ACCELERATION=$2
    rm -f "$work/shot.bmp"
    start=$(date +%s.%N)
    VUX_SCREENSHOT="$work/shot.bmp" "$vux" --window -80x25 "$work/small.txt" </dev/null >/dev/null 2>&1 &
    pid=$!
    while [ ! -e "$work/shot.bmp" ]; do sleep 0.005; done
    mapped=$(date +%s.%N)
    sleep 2
    rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
    threads=$(awk '/Threads/ {print $2}' /proc/$pid/status)
    t0=$(ticks $pid); sleep 5; t1=$(ticks $pid)
    kill $pid; wait $pid 2>/dev/null || true

    "$vux" --window -250x80 "$work/big.c" </dev/null >/dev/null 2>&1 &
    pid=$!
    win=$(xdotool search --sync --pid $pid --name VUX | head -1)
    sleep 1
    xdotool windowfocus --sync "$win"
    t2=$(ticks $pid); s2=$(date +%s.%N)
    xdotool key --delay 33 --repeat 90 Next
    t3=$(ticks $pid); s3=$(date +%s.%N)
    kill $pid; wait $pid 2>/dev/null || true

    rm -f "$work/frames"
    VUX_FRAME_LOG="$work/frames" "$vux" --window -120x40 "$work/big.c" </dev/null >/dev/null 2>&1 &
    pid=$!
    win=$(xdotool search --sync --pid $pid --name VUX | head -1)
    sleep 1
    xdotool windowfocus --sync "$win"
    xdotool type --delay 40 "the quick brown fox jumps over the lazy dog and types on"
    sleep 0.5
    kill $pid; wait $pid 2>/dev/null || true
    latency=$(sort -n "$work/frames" | awk '{a[NR] = $1} END {printf "%.2f ms (n=%d)", a[int((NR + 1) / 2)] / 1000, NR}')

    awk -v m="$mode" -v s="$start" -v e="$mapped" -v rss="$rss" -v th="$threads" -v i0="$t0" -v i1="$t1" \
        -v p0="$t2" -v p1="$t3" -v ps="$s2" -v pe="$s3" -v hz="$hz" -v lat="$latency" 'BEGIN {
        printf "%-12s start %.0f ms  RSS %d MB  threads %d  idle CPU %.1f %%  PageDown CPU %.0f %%  typing median %s\n",
            m, (e - s) * 1000, rss / 1024, th, (i1 - i0) / hz / 5 * 100, (p1 - p0) / hz / (pe - ps) * 100, lat }'
}

run framebuffer 0
run opengl 1
