#!/usr/bin/env python3
"""Signals sent to vux in a real terminal (tmux): every signal that ends vux
gives the terminal back as it was (stty -g before and after, main screen, no
mouse reporting) and writes the unsaved edits to NAME.save first; an outside
SIGTSTP gives the terminal back until SIGCONT; a terminal that vanishes
without a hangup signal is a hangup."""
import os
import pty
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

VUX = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/vux")


def env_words(work):
    env = {"VUX_HOME": os.path.join(work, "config"), "XDG_STATE_HOME": os.path.join(work, "state"),
           "LANG": "C.UTF-8", "TERM": "tmux-256color", "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    return " ".join(f"{k}={shlex.quote(v)}" for k, v in env.items())


class Pane:
    def __init__(self, work):
        self.work = work
        self.socket = os.path.join(work, "tmux.sock")

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-S", self.socket, *args], check=check, capture_output=True, text=True,
                              cwd=self.work)

    def start(self, file_name):
        command = (f"stty -g > stty.before; env -u DISPLAY -u WAYLAND_DISPLAY {env_words(self.work)} "
                   f"{shlex.quote(VUX)} --term {shlex.quote(file_name)}; echo $? > status; stty -g > stty.after; "
                   f"sleep 60")
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "24", "sh", "-c", command)
        self.tmux("set-option", "-g", "status", "off")

    def show(self, fmt):
        return self.tmux("display-message", "-p", fmt).stdout.strip()

    def text(self):
        return self.tmux("capture-pane", "-p").stdout

    def vux_pid(self, timeout=10):
        """The vux process: the child of the pane's shell."""
        shell = self.show("#{pane_pid}")
        end = time.time() + timeout
        while time.time() < end:
            try:
                with open(f"/proc/{shell}/task/{shell}/children") as f:
                    for pid in f.read().split():
                        with open(f"/proc/{pid}/cmdline", "rb") as c:
                            if c.read().split(b"\0")[0].endswith(b"vux"):
                                return int(pid)
            except OSError:
                pass
            time.sleep(0.05)
        return None

    def wait_for(self, predicate, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            if predicate():
                return True
            time.sleep(0.05)
        return False

    def kill(self):
        self.tmux("kill-server", check=False)


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


def terminal_is_plain(pane):
    """Main screen, no mouse reporting."""
    return pane.show("#{alternate_on}") == "0" and pane.show("#{mouse_any_flag}") == "0" and \
        pane.show("#{mouse_sgr_flag}") == "0"


def edited_session(work):
    with open(os.path.join(work, "a.txt"), "w") as f:
        f.write("hello\n")
    pane = Pane(work)
    pane.start("a.txt")
    pid = pane.vux_pid()
    if not pid or not pane.wait_for(lambda: "a.txt" in pane.text() and pane.show("#{alternate_on}") == "1"):
        return pane, None
    pane.tmux("send-keys", "-l", "XY")
    if not pane.wait_for(lambda: "XYhello" in pane.text()):
        return pane, None
    return pane, pid


def check_ending_signal(sig):
    problems = []
    work = tempfile.mkdtemp(prefix="vux-signals-")
    pane, pid = edited_session(work)
    try:
        if not pid:
            return [f"{sig.name}: vux did not start"]
        os.kill(pid, sig)
        if not pane.wait_for(lambda: read(os.path.join(work, "stty.after"))):
            return [f"{sig.name}: vux did not end"]
        status = read(os.path.join(work, "status")).strip()
        if status != str(128 + sig):
            problems.append(f"{sig.name}: exit status {status}, not {128 + sig}")
        if read(os.path.join(work, "stty.before")) != read(os.path.join(work, "stty.after")):
            problems.append(f"{sig.name}: terminal modes not restored")
        if not terminal_is_plain(pane):
            problems.append(f"{sig.name}: still in the alternate screen or reporting the mouse")
        saved = read(os.path.join(work, "a.txt.save"))
        if saved != "XYhello\n":
            problems.append(f"{sig.name}: a.txt.save holds {saved!r}")
        if read(os.path.join(work, "a.txt")) != "hello\n":
            problems.append(f"{sig.name}: the file itself was changed")
        return problems
    finally:
        pane.kill()
        shutil.rmtree(work, ignore_errors=True)


def check_stop_and_continue():
    problems = []
    work = tempfile.mkdtemp(prefix="vux-signals-")
    pane, pid = edited_session(work)
    try:
        if not pid:
            return ["SIGTSTP: vux did not start"]
        tty = pane.show("#{pane_tty}")
        os.kill(pid, signal.SIGTSTP)
        if not pane.wait_for(lambda: terminal_is_plain(pane)):
            problems.append("SIGTSTP: the terminal was not given back")
        modes = subprocess.run(["stty", "-g", "-F", tty], capture_output=True, text=True).stdout
        if modes != read(os.path.join(work, "stty.before")):
            problems.append("SIGTSTP: terminal modes not restored while stopped")
        os.kill(pid, signal.SIGCONT)
        if not pane.wait_for(lambda: pane.show("#{alternate_on}") == "1" and "XYhello" in pane.text()):
            problems.append("SIGCONT: vux did not take the terminal back and redraw")
        pane.tmux("send-keys", "Z")
        if not pane.wait_for(lambda: "XYZhello" in pane.text()):
            problems.append("SIGCONT: keys are not read after continuing")
        pane.tmux("send-keys", "C-q")
        pane.tmux("send-keys", "y")
        if not pane.wait_for(lambda: read(os.path.join(work, "stty.after"))):
            problems.append("SIGCONT: vux did not quit")
        elif read(os.path.join(work, "stty.before")) != read(os.path.join(work, "stty.after")):
            problems.append("SIGCONT: terminal modes not restored at the end")
        return problems
    finally:
        pane.kill()
        shutil.rmtree(work, ignore_errors=True)


def check_vanished_terminal():
    """A pty whose other side closes sends no SIGHUP to a process that does
    not have it as its controlling terminal: reads give EIO."""
    work = tempfile.mkdtemp(prefix="vux-signals-")
    try:
        with open(os.path.join(work, "a.txt"), "w") as f:
            f.write("hello\n")
        master, slave = pty.openpty()
        env = dict(os.environ, VUX_HOME=os.path.join(work, "config"), XDG_STATE_HOME=os.path.join(work, "state"),
                   TERM="xterm-256color", LANG="C.UTF-8")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        child = subprocess.Popen([VUX, "--term", "a.txt"], stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                                 cwd=work, env=env, start_new_session=True)
        os.close(slave)
        output = b""
        end = time.time() + 10
        while time.time() < end and b"a.txt" not in output:
            try:
                output += os.read(master, 65536)
            except OSError:
                break
        os.write(master, b"XY")
        time.sleep(0.5)
        os.close(master)
        try:
            status = child.wait(timeout=10)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
            return ["vanished terminal: vux kept running"]
        problems = []
        if status != -signal.SIGHUP:
            problems.append(f"vanished terminal: ended with {status}, not by SIGHUP")
        saved = read(os.path.join(work, "a.txt.save"))
        if saved != "XYhello\n":
            problems.append(f"vanished terminal: a.txt.save holds {saved!r}")
        return problems
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if not shutil.which("tmux"):
        print("tmux not installed")
        return 77
    problems = []
    for sig in (signal.SIGHUP, signal.SIGTERM, signal.SIGINT, signal.SIGQUIT, signal.SIGUSR1, signal.SIGALRM,
                signal.SIGXCPU):
        problems += check_ending_signal(sig)
    problems += check_stop_and_continue()
    problems += check_vanished_terminal()
    for p in problems:
        print("FAIL", p)
    print("signals: all cases held" if not problems else f"signals: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
