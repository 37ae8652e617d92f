#!/usr/bin/env python3
"""Where the time goes between start and the first frame: vux runs in a tmux
pane of 250 x 80 under `perf record` (system call tracepoints, so root or
perf_event_paranoid <= 1), and the times of its first system calls are printed
from the first one: the terminal set up, the file opened and closed (the load
pass between them), and the frames written (bytes in brackets).

    bench/first_frame_phases.py BUILD_DIR FILE [SECONDS]

SECONDS (default 3) is how long vux is left running before ctrl+q.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

build, path = sys.argv[1], os.path.abspath(sys.argv[2])
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 3.0
work = tempfile.mkdtemp(prefix="vux-phases-")
data = os.path.join(work, "perf.data")
sock = os.path.join(work, "sock")
tmux = ["tmux", "-S", sock, "-f", "/dev/null"]
env = dict(os.environ, TERM="tmux-256color", LANG="C.UTF-8", VUX_HOME=os.path.join(work, "cfg"),
           XDG_STATE_HOME=os.path.join(work, "state"))
events = "syscalls:sys_enter_openat,syscalls:sys_exit_openat,syscalls:sys_enter_close,syscalls:sys_enter_write"
command = subprocess.list2cmdline(["perf", "record", "-q", "-e", events, "-o", data,
                                   os.path.join(build, "vux"), "--term", path])
subprocess.run(tmux + ["new-session", "-d", "-x", "250", "-y", "80", command], env=env, check=True)
time.sleep(seconds)
subprocess.run(tmux + ["send-keys", "C-q"])
time.sleep(1)
subprocess.run(tmux + ["kill-server"], capture_output=True)
script = subprocess.run(["perf", "script", "-i", data, "-F", "time,event,trace"], capture_output=True,
                        text=True).stdout
rows = []
file_fd = None
pending_open = False
for line in script.splitlines():
    m = re.match(r"\s*([\d.]+):\s+(\S+):\s*(.*)", line)
    if not m:
        continue
    t, event, args = float(m.group(1)), m.group(2), m.group(3)
    if event.endswith("sys_enter_openat"):
        pending_open = file_fd is None and f'"{path}"' in args
    elif event.endswith("sys_exit_openat") and pending_open:
        file_fd = int(args.split()[-1], 0)
        rows.append((t, "file opened"))
        pending_open = False
    elif event.endswith("sys_enter_close") and file_fd is not None and re.search(r"fd: 0x0*%x\b" % file_fd, args):
        rows.append((t, "file closed: the load pass has ended"))
        file_fd = -1
    elif event.endswith("sys_enter_write") and re.search(r"\bfd[=:] (?:0x)?0*1\b|\bfd=1\b", args):
        count = re.search(r"count[=:] ?(0x[0-9a-f]+|\d+)", args)
        n = int(count.group(1), 0) if count else 0
        rows.append((t, f"write to the terminal [{n} bytes]"))
if not rows:
    sys.exit("no events recorded (is perf allowed to trace system calls?)")
t0 = min(float(re.match(r"\s*([\d.]+):", l).group(1)) for l in script.splitlines() if re.match(r"\s*[\d.]+:", l))
print(f"{path} ({os.path.getsize(path) / 1e6:.1f} MB), ms from the first system call traced")
for t, what in rows[:12]:
    print(f"  {(t - t0) * 1000:9.2f}  {what}")
subprocess.run(["rm", "-rf", work])
