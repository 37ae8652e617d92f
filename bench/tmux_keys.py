#!/usr/bin/env python3
"""Keys in tmux through one persistent control-mode link (`tmux -C`), against
vim and nano in the same run, editors interleaved run by run.

typing   FILE [CHARS]   characters typed at the end of the first line, one at a
                        time once the previous answer has gone quiet: time from
                        the send-keys command to the pane's first output (and to
                        its last), median and p95.
first    FILE [RUNS]    one character typed into a freshly opened file once it is
                        shown and settled: time to the first output, median.
ctrl-end FILE [TIMES]   ctrl+End then ctrl+Home, TIMES times once the file is
                        shown and settled: time to the first output of ctrl+End.
ctrl-end-in-fold FILE [TIMES]   the same once the last line is in a closed
                        fold (vux: the last lines selected and folded; vim: a
                        manual fold of the last four; nano has no folds).
pagedown FILE [KEYS]    PageDown held: KEYS PageDowns sent in one burst (as fast
                        as tmux passes them on), and one at a time each after the
                        previous screen arrived: screens per second, and the time
                        from a key to the last output of its screen. "floor" is
                        a program that answers each key with a screen at once.

    bench/tmux_keys.py BUILD_DIR typing|first|ctrl-end|ctrl-end-in-fold|pagedown FILE [N] [COLS ROWS] [RUNS]

`cat` (the terminal's own echo) is the floor of the method for typing.
"""
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
mode = sys.argv[2]
source = os.path.abspath(sys.argv[3])
# The editors open a copy in a directory of its own, cleared after each run of
# what they leave (nano's .save files after the kill, swap files).
copy_dir = tempfile.mkdtemp(prefix="vux-keys-file-")
path = os.path.join(copy_dir, os.path.basename(source))
shutil.copyfile(source, path)
count = int(sys.argv[4]) if len(sys.argv) > 4 else {"typing": 200, "first": 5, "ctrl-end": 10, "ctrl-end-in-fold": 10,
                                                      "pagedown": 200}[mode]
cols, rows = (int(sys.argv[5]), int(sys.argv[6])) if len(sys.argv) > 6 else (120, 40)
runs = int(sys.argv[7]) if len(sys.argv) > 7 else 3
TEXT = "the quick brown fox jumps over the lazy dog 0123456789 "


class Link:
    """A control-mode client of a tmux server that runs one editor in a pane."""

    def __init__(self, command, work):
        self.sock = os.path.join(work, "sock")
        env = dict(os.environ, TERM="tmux-256color", LANG="C.UTF-8", VUX_HOME=os.path.join(work, "cfg"),
                   XDG_STATE_HOME=os.path.join(work, "state"))
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.env = env
        subprocess.run(["tmux", "-S", self.sock, "-f", "/dev/null", "new-session", "-d", "-x", str(cols), "-y",
                        str(rows), command], env=env, check=True)
        self.client = subprocess.Popen(["tmux", "-S", self.sock, "-C", "attach"], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, bufsize=0, env=env)
        self.pending = b""
        self.command(f"refresh-client -C {cols}x{rows}")

    def command(self, text):
        self.client.stdin.write(text.encode() + b"\n")

    def read(self, timeout):
        """Lines that came within timeout, with the time the first of them came."""
        r, _, _ = select.select([self.client.stdout], [], [], max(timeout, 0))
        if not r:
            return [], None
        now = time.perf_counter()
        data = os.read(self.client.stdout.fileno(), 1 << 20)
        if not data:
            raise EOFError
        self.pending += data
        lines = self.pending.split(b"\n")
        self.pending = lines.pop()
        return lines, now

    def output_times(self, quiet, limit=60.0):
        """Times of pane output until none came for `quiet` seconds."""
        times, end = [], time.perf_counter() + limit
        while time.perf_counter() < end:
            lines, at = self.read(quiet)
            if at is None:
                return times
            if any(line.startswith(b"%output") for line in lines):
                times.append(at)
        return times

    def settle(self, quiet=1.0, limit=120.0):
        self.output_times(quiet, limit)

    def close(self):
        try:
            self.client.stdin.close()
        except OSError:
            pass
        self.client.wait()
        subprocess.run(["tmux", "-S", self.sock, "kill-server"], capture_output=True)
        for name in os.listdir(copy_dir):
            if name != os.path.basename(path):
                os.remove(os.path.join(copy_dir, name))


def editors():
    q = subprocess.list2cmdline
    found = [("vux", lambda f: q([os.path.join(build, "vux"), "--term", f]), "End")]
    if shutil.which("vim"):
        found.append(("vim", lambda f: q(["vim", "-u", "NONE", "-i", "NONE", "-N", "-n", f]), "A"))
    if shutil.which("nano"):
        found.append(("nano", lambda f: q(["nano", "--ignorercfiles", f]), "End"))
    return found


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def type_keys(link, n):
    first, last = [], []
    for i in range(n):
        ch = TEXT[i % len(TEXT)]
        start = time.perf_counter()
        link.command("send-keys -l " + ("' '" if ch == " " else ch))
        times = link.output_times(0.03, 2.0)
        if times:
            first.append((times[0] - start) * 1000)
            last.append((times[-1] - start) * 1000)
    return first, last


def run_typing(editor_list):
    results = {name: ([], []) for name, _, _ in editor_list}
    floor = ("cat (floor)", lambda f: "cat", None)
    results[floor[0]] = ([], [])
    for _ in range(runs):
        for name, command, prepare in editor_list + [floor]:
            work = tempfile.mkdtemp(prefix="vux-keys-")
            link = Link(command(path), work)
            link.settle()
            if prepare:
                link.command("send-keys " + prepare)
                link.settle(0.3)
            first, last = type_keys(link, count)
            results[name][0].extend(first)
            results[name][1].extend(last)
            link.close()
            shutil.rmtree(work, ignore_errors=True)
    print(f"typing {count} characters x {runs} runs, {os.path.basename(path)} "
          f"({os.path.getsize(source) / 1e6:.0f} MB), tmux {cols} x {rows}, control-mode link")
    print("  editor         first output: median    p95    max   last output: median    p95")
    for name, (first, last) in results.items():
        if not first:
            print(f"  {name:14} no answer")
            continue
        print(f"  {name:14}        {statistics.median(first):8.2f} {percentile(first, 95):6.2f} "
              f"{max(first):6.2f}                {statistics.median(last):8.2f} {percentile(last, 95):6.2f} ms")


def run_first(editor_list):
    results = {name: [] for name, _, _ in editor_list}
    for _ in range(count):
        for name, command, prepare in editor_list:
            work = tempfile.mkdtemp(prefix="vux-keys-")
            link = Link(command(path), work)
            link.settle(1.5)
            if prepare == "A":  # vim: into insert mode first; the others type at once
                link.command("send-keys A")
                link.settle(0.3)
            first, _ = type_keys(link, 1)
            results[name].extend(first)
            link.close()
            shutil.rmtree(work, ignore_errors=True)
    print(f"first typed character after opening {os.path.basename(path)} "
          f"({os.path.getsize(source) / 1e6:.0f} MB), tmux {cols} x {rows}, {count} runs")
    for name, first in results.items():
        print(f"  {name:8} median {statistics.median(first):8.2f} ms  max {max(first):8.2f} ms" if first
              else f"  {name:8} no answer")


# Keys that fold the last lines away and go back to the top, by editor.
FOLD_THE_END = {"vux": ["C-End", "Up", "Up", "Up", "C-S-End", "C-f", "C-Home"],
                "vim": ["-l ':$-3,$fold'", "Enter", "gg"]}


def run_ctrl_end(editor_list, in_fold=False):
    if in_fold:
        editor_list = [e for e in editor_list if e[0] in FOLD_THE_END]
    results = {name: [] for name, _, _ in editor_list}
    for _ in range(runs):
        for name, command, _ in editor_list:
            work = tempfile.mkdtemp(prefix="vux-keys-")
            link = Link(command(path), work)
            link.settle(1.5)
            for key in FOLD_THE_END[name] if in_fold else []:
                link.command("send-keys " + key)
                link.settle(0.3)
            for _ in range(count):
                start = time.perf_counter()
                link.command("send-keys C-End")
                times = link.output_times(0.1, 10.0)
                if times:
                    results[name].append((times[0] - start) * 1000)
                link.command("send-keys C-Home")
                link.settle(0.1)
            link.close()
            shutil.rmtree(work, ignore_errors=True)
    print(f"ctrl+End x {count} x {runs} runs, {os.path.basename(path)} ({os.path.getsize(source) / 1e6:.0f} MB), "
          f"tmux {cols} x {rows}{', the last lines folded' if in_fold else ''}: time to the first output")
    for name, _, _ in editor_list:
        t = results[name]
        print(f"  {name:8} median {statistics.median(t):8.2f} ms  max {max(t):8.2f} ms" if t else f"  {name:8} no answer")


# The method's floor for PageDown: a program that answers each key at once with
# a screen (two taking turns) of about the bytes an editor's frame has (900 at
# 120 x 40: a short text on each row, the rest of it erased).
FLOOR_PAGER = r"""
import os, sys, termios, tty
tty.setraw(0)
cols, rows = map(int, sys.argv[1:3])
screens = [("\x1b[?2026h" + "".join(f"\x1b[{r + 1}H{chr(97 + k)} {r:5} " + "x" * (cols // 10) + "\x1b[K"
                                     for r in range(rows - 1)) + "\x1b[?2026l").encode() for k in range(2)]
k = 0
os.write(1, screens[0])
while os.read(0, 64):
    k ^= 1
    os.write(1, screens[k])
"""


def run_pagedown(editor_list):
    floor = ("floor", lambda f: subprocess.list2cmdline([sys.executable, "-c", FLOOR_PAGER, str(cols), str(rows)]), None)
    editor_list = editor_list + [floor]
    burst = {name: [] for name, _, _ in editor_list}
    stepped = {name: [] for name, _, _ in editor_list}
    answer = {name: [] for name, _, _ in editor_list}
    for _ in range(runs):
        for name, command, _ in editor_list:
            work = tempfile.mkdtemp(prefix="vux-keys-")
            link = Link(command(path), work)
            link.settle(1.5)
            start = time.perf_counter()
            link.command(f"send-keys -N {count} PageDown")
            times = link.output_times(0.5)
            if times:
                burst[name].append(count / (times[-1] - start))
            # One at a time: the next key once the previous screen has come.
            start = time.perf_counter()
            done = 0
            for _ in range(count):
                sent = time.perf_counter()
                link.command("send-keys PageDown")
                times = link.output_times(0.005, 2.0)
                if not times:
                    break
                answer[name].append((times[-1] - sent) * 1000)
                done += 1
            took = time.perf_counter() - start - done * 0.005  # less the quiet time that ends each wait
            if done:
                stepped[name].append(done / took)
            link.close()
            shutil.rmtree(work, ignore_errors=True)
    print(f"PageDown x {count}, {os.path.basename(path)} ({os.path.getsize(path) / 1e6:.0f} MB), "
          f"tmux {cols} x {rows}, {runs} runs, medians")
    print("  editor    burst screens/s   one at a time screens/s   key to last output, ms")
    for name, _, _ in editor_list:
        b, s, a = burst[name], stepped[name], answer[name]
        print(f"  {name:8} {statistics.median(b) if b else 0:12.0f} {statistics.median(s) if s else 0:18.0f}"
              f" {statistics.median(a) if a else 0:24.3f}")
    print("  floor: a program that writes a whole screen for each key at once (the method's own time)")


def main():
    found = editors()
    try:
        {"typing": run_typing, "first": run_first, "ctrl-end": run_ctrl_end,
         "ctrl-end-in-fold": lambda found: run_ctrl_end(found, True), "pagedown": run_pagedown}[mode](found)
    finally:
        shutil.rmtree(copy_dir, ignore_errors=True)


if __name__ == "__main__":
    main()
