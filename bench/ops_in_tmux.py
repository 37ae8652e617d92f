#!/usr/bin/env python3
"""Whole runs in a terminal: each editor starts in a detached tmux session of
250 x 80 on the same file, the keys of one operation are typed ahead at once
as soon as the editor has put the terminal into raw mode (as a person typing
faster than the editor loads), and the time from the start until the editor has
ended is taken. Runs are interleaved; medians are printed.

    bench/ops_in_tmux.py BUILD_DIR[,BUILD_DIR...] FILE [RUNS] [OPERATION...]

Operations: open (and quit), search (for the text of the last line, then quit),
write (a copy under another name, then quit). Each copy is compared with the
file afterwards. Unlike the headless runs of ops_vs_vim.sh, no host hands the
keys over one at a time: what is timed is the editors' own work.
"""
import filecmp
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
wanted = sys.argv[4:] or ["open", "search", "write"]
cols, rows = 250, 80

with open(path, "rb") as f:
    f.seek(max(0, os.path.getsize(path) - 4096))
    last = f.read().decode("latin-1").rstrip("\r\n").split("\n")[-1]
last = last.lstrip()[:30]
if not last:
    sys.exit("the last line of the file is empty")


def vim_escaped(text):
    return "".join("\\" + c if c in "/\\.*^$~[]" else c for c in text)


def keys_for(editor, op, copy):
    """tmux send-keys arguments: literal text and key names."""
    if editor == "vim":
        if op == "open":
            return [("-l", ":q!"), ("", "Enter")]
        if op == "search":
            return [("-l", "/" + vim_escaped(last)), ("", "Enter"), ("-l", ":q!"), ("", "Enter")]
        return [("-l", ":w " + copy), ("", "Enter"), ("-l", ":q!"), ("", "Enter")]
    if op == "open":
        # ctrl+End first: quitting at once would not wait for the rest of the
        # file, which vux reads after showing the first screen.
        return [("", "C-End"), ("", "C-q")]
    if op == "search":
        return [("", "C-s"), ("-l", last), ("", "Enter"), ("", "C-q")]
    return [("", "C-w"), ("-l", copy), ("", "Enter"), ("", "C-q")]


def run_once(editor, command, op, work):
    sock = os.path.join(work, "sock")
    copy = os.path.join(work, "copy")
    done = os.path.join(work, "done")
    env = dict(os.environ, TERM="tmux-256color", LANG="C.UTF-8", VUX_HOME=os.path.join(work, "cfg"),
               XDG_STATE_HOME=os.path.join(work, "state"))
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    tmux = ["tmux", "-S", sock, "-f", "/dev/null"]
    start = time.perf_counter()
    subprocess.run(tmux + ["new-session", "-d", "-x", str(cols), "-y", str(rows),
                           command + "; touch " + subprocess.list2cmdline([done]) + "; sleep 60"],
                   env=env, check=True)
    # Keys typed into a terminal still in line mode would be edited or thrown
    # away by the line discipline: they go once the editor has taken the terminal.
    tty = subprocess.run(tmux + ["display-message", "-p", "-t", "0", "#{pane_tty}"], capture_output=True,
                         text=True).stdout.strip()
    while time.perf_counter() - start < 60:
        mode = subprocess.run(["stty", "-F", tty, "-a"], capture_output=True, text=True).stdout
        if "-icanon" in mode.split():
            break
        time.sleep(0.001)
    for flag, key in keys_for(editor, op, copy):
        subprocess.run(tmux + ["send-keys", "-t", "0"] + ([flag] if flag else []) + [key], check=True)
    took = None
    while time.perf_counter() - start < 120:
        if os.path.exists(done):
            took = time.perf_counter() - start
            break
        time.sleep(0.002)
    subprocess.run(tmux + ["kill-server"], capture_output=True)
    if op == "write" and (not os.path.exists(copy) or not filecmp.cmp(path, copy, shallow=False)):
        print(f"  {editor}: no faithful copy written", file=sys.stderr)
    return took


def main():
    q = subprocess.list2cmdline
    editors = [(("vux " + b) if "," in build else "vux", q([os.path.join(b, "vux"), "--term", path]))
               for b in build.split(",")]
    editors.append(("vim", q(["vim", "-u", "NONE", "-i", "NONE", "-N", path])))
    times = {(name, op): [] for name, _ in editors for op in wanted}
    for _ in range(runs):
        for op in wanted:
            for name, command in editors:
                work = tempfile.mkdtemp(prefix="vux-ops-")
                t = run_once("vim" if name == "vim" else "vux", command, op, work)
                shutil.rmtree(work, ignore_errors=True)
                if t is not None:
                    times[(name, op)].append(t)
    print(f"{path} ({os.path.getsize(path) / 1e6:.1f} MB) in tmux {cols} x {rows}, keys typed ahead, "
          f"{runs} runs, medians")
    for op in wanted:
        line = f"  {op:8}"
        for name, _ in editors:
            t = times[(name, op)]
            line += f"  {name} " + (f"{statistics.median(t):6.3f} s" if t else "   never")
        vim = times[("vim", op)]
        vux = times[(editors[0][0], op)]
        if vim and vux:
            line += f"  ratio {statistics.median(vux) / statistics.median(vim):.2f}"
        print(line)


if __name__ == "__main__":
    main()
