#!/usr/bin/env python3
"""Idle wakeups: context switches per second of an editor left idle with a file open.

Runs vux, vim and nano in a pseudo-terminal on the same file, lets each settle,
then counts the context switches of all its threads over the idle period (from
/proc/PID/task/*/status). A program that sleeps until its next timer is due
switches (almost) never.

    bench/idle_wakeups.py BUILD_DIR [FILE] [SECONDS]
"""
import glob
import os
import pty
import select
import sys
import tempfile
import time
import fcntl
import struct
import termios

build = sys.argv[1] if len(sys.argv) > 1 else "build"
path = sys.argv[2] if len(sys.argv) > 2 else None
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0


def switches(pid):
    total = 0
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def drain(fd, seconds):
    end = time.time() + seconds
    while True:
        left = end - time.time()
        if left <= 0:
            return
        r, _, _ = select.select([fd], [], [], left)
        if r:
            try:
                os.read(fd, 65536)
            except OSError:
                return


def measure(argv, env):
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 120, 0, 0))
    drain(fd, 3.0)  # start-up, load and the idle work that follows it
    before = switches(pid)
    drain(fd, seconds)
    after = switches(pid)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    os.close(fd)
    return (after - before) / seconds


def main():
    work = tempfile.mkdtemp(prefix="vux-idle-")
    target = path
    if not target:
        target = os.path.join(work, "idle.c")
        with open(target, "w") as f:
            f.write("".join(f"int value_{i} = {i}; /* line {i} */\n" for i in range(100000)))
    env = dict(os.environ, TERM="xterm-256color", VUX_HOME=os.path.join(work, "cfg"),
               XDG_STATE_HOME=os.path.join(work, "state"), LANG="C.UTF-8")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    editors = [("vux", [os.path.join(build, "vux"), "--term", target])]
    if os.path.exists("/usr/bin/vim"):
        editors.append(("vim", ["vim", "-u", "NONE", "-i", "NONE", "-N", target]))
    if os.path.exists("/usr/bin/nano"):
        editors.append(("nano", ["nano", "--ignorercfiles", target]))
    print(f"idle {seconds:.0f} s with {target} open")
    for name, argv in editors:
        print(f"{name:5} {measure(argv, env):6.2f} wakeups/s")


if __name__ == "__main__":
    main()
