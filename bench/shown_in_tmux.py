#!/usr/bin/env python3
"""Time until a file is shown: each editor starts in a detached tmux session of
250 x 80 (or the size given) on the same file, and the pane is read until the
file's first line appears on it. Runs are interleaved; medians are printed,
with `cat` of the same file's first screen as the floor of the method (tmux
itself and the polling).

    bench/shown_in_tmux.py BUILD_DIR[,BUILD_DIR...] FILE [RUNS] [COLS ROWS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
path = os.path.abspath(sys.argv[2])
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
cols, rows = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) > 5 else (250, 80)

with open(path, "rb") as f:
    first = f.readline().decode("latin-1").rstrip("\r\n").expandtabs(8)
marker = first.strip()[:40] or None


def shown_after(command, work):
    sock = os.path.join(work, "sock")
    env = dict(os.environ, TERM="tmux-256color", LANG="C.UTF-8", VUX_HOME=os.path.join(work, "cfg"),
               XDG_STATE_HOME=os.path.join(work, "state"))
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    start = time.perf_counter()
    subprocess.run(["tmux", "-S", sock, "-f", "/dev/null", "new-session", "-d", "-x", str(cols), "-y", str(rows),
                    command], env=env, check=True)
    took = None
    while time.perf_counter() - start < 60:
        screen = subprocess.run(["tmux", "-S", sock, "capture-pane", "-p"], capture_output=True, text=True).stdout
        if marker in screen:
            took = time.perf_counter() - start
            break
        time.sleep(0.002)
    subprocess.run(["tmux", "-S", sock, "kill-server"], capture_output=True)
    return took


def main():
    if not marker:
        sys.exit("the file's first line is empty")
    q = subprocess.list2cmdline
    editors = [(("vux " + b) if "," in build else "vux", q([os.path.join(b, "vux"), "--term", path]))
               for b in build.split(",")]
    if shutil.which("vim"):
        editors.append(("vim", q(["vim", "-u", "NONE", "-i", "NONE", "-N", path])))
    if shutil.which("nano"):
        editors.append(("nano", q(["nano", "--ignorercfiles", path])))
    editors.append(("cat (floor)", f"head -n {rows - 1} {q([path])}; sleep 60"))
    times = {name: [] for name, _ in editors}
    for _ in range(runs):
        for name, command in editors:
            work = tempfile.mkdtemp(prefix="vux-shown-")
            t = shown_after(command, work)
            shutil.rmtree(work, ignore_errors=True)
            if t is not None:
                times[name].append(t)
    print(f"{path} ({os.path.getsize(path) / 1e6:.1f} MB) in tmux {cols} x {rows}, {runs} runs, medians")
    for name, _ in editors:
        t = times[name]
        print(f"  {name:28} " + (f"{statistics.median(t) * 1000:8.0f} ms" if t else "never shown"))


if __name__ == "__main__":
    main()
