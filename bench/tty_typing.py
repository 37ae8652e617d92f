#!/usr/bin/env python3
"""Typing in a terminal: bytes written and latency per typed character.

Runs each editor in a pseudo-terminal of 250 x 80 (or the size given), goes to
the end of the first line (vim: "A", to type in insert mode), types a line of
text one character at a time, and measures for each character the bytes the
editor writes in answer and the time until its first byte arrives. Also counts
the bytes of each editor's first frame after start-up.

    bench/tty_typing.py BUILD_DIR [COLS ROWS]
"""
import fcntl
import os
import pty
import select
import statistics
import struct
import sys
import tempfile
import termios
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
cols, rows = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) > 3 else (250, 80)
TEXT = "the quick brown fox jumps over the lazy dog 0123456789"


def spawn(argv, env):
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    return pid, fd


def read_for(fd, seconds):
    out, end = b"", time.time() + seconds
    while True:
        left = end - time.time()
        if left <= 0:
            return out
        r, _, _ = select.select([fd], [], [], left)
        if not r:
            return out
        try:
            out += os.read(fd, 65536)
        except OSError:
            return out


def answer(fd, quiet=0.05, limit=1.0):
    """Bytes written in answer to a key, and the time to their first byte."""
    start = time.perf_counter()
    r, _, _ = select.select([fd], [], [], limit)
    if not r:
        return b"", None
    first = time.perf_counter() - start
    out = os.read(fd, 65536)
    while True:
        r, _, _ = select.select([fd], [], [], quiet)
        if not r:
            return out, first
        out += os.read(fd, 65536)


def measure(name, argv, env, prepare, settle=1.0):
    pid, fd = spawn(argv, env)
    startup = read_for(fd, settle)
    os.write(fd, prepare)
    read_for(fd, 0.3)
    sizes, latencies = [], []
    for ch in TEXT:
        os.write(fd, ch.encode())
        out, first = answer(fd)
        sizes.append(len(out))
        if first is not None:
            latencies.append(first * 1000)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    os.close(fd)
    return startup, sizes, latencies


def main():
    work = tempfile.mkdtemp(prefix="vux-typing-")
    target = os.path.join(work, "typing.txt")
    with open(target, "w") as f:
        f.write("".join(f"line {i} of some text to look at\n" for i in range(200)))
    env = dict(os.environ, TERM="xterm-256color", VUX_HOME=os.path.join(work, "cfg"),
               XDG_STATE_HOME=os.path.join(work, "state"), LANG="C.UTF-8")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    end = b"\x1b[F"
    editors = [("vux", [os.path.join(build, "vux"), "--term", target], end)]
    if os.path.exists("/usr/bin/vim"):
        editors.append(("vim", ["vim", "-u", "NONE", "-i", "NONE", "-N", target], b"A"))
    if os.path.exists("/usr/bin/nano"):
        editors.append(("nano", ["nano", "--ignorercfiles", target], end))
    print(f"terminal {cols} x {rows}, {len(TEXT)} characters typed at the end of a line")
    for name, argv, prepare in editors:
        startup, sizes, latencies = measure(name, argv, env, prepare)
        print(f"{name:5} bytes/char median {statistics.median(sizes):5.0f} max {max(sizes):5d}   "
              f"latency median {statistics.median(latencies):6.2f} ms  max {max(latencies):6.2f} ms   "
              f"first frame {len(startup)} bytes")


if __name__ == "__main__":
    main()
