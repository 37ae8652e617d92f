#!/usr/bin/env python3
"""vux as the editor of other programs, in a real terminal under tmux: git commit
with GIT_EDITOR=vux, bracketed paste, and the terminal reached through /dev/tty
when standard input is redirected or is the text itself ("-")."""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_e2e import Tmux, test_env  # noqa: E402

VUX = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/vux")
failures = 0
sessions = 0


def fail(what, detail=""):
    global failures
    failures += 1
    print("FAIL", what, detail)


def wait_for(predicate, timeout=10.0):
    start = time.time()
    while time.time() - start < timeout:
        if predicate():
            return True
        time.sleep(0.05)
    return False


def start(work, command):
    """Runs a shell command in a fresh tmux session; its status lands in work/status."""
    global sessions
    sessions += 1
    tmux = Tmux(work)
    tmux.socket = os.path.join(work, f"tmux{sessions}.sock")  # one server per session
    env = test_env(work)
    envs = " ".join(f"{k}={shlex.quote(v)}" for k, v in env.items()
                    if k in ("VUX_HOME", "XDG_STATE_HOME", "LANG", "TERM", "PATH", "HOME"))
    status = shlex.quote(os.path.join(work, "status"))
    script = f"{command}; echo $? > {status}; sleep 30"
    tmux.start(f"env -u DISPLAY -u WAYLAND_DISPLAY {envs} sh -c {shlex.quote(script)}")
    return tmux


def status_of(work):
    path = os.path.join(work, "status")
    if not wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0):
        return None
    return open(path).read().strip()


def showing(tmux, text, timeout=10.0):
    return wait_for(lambda: text in "\n".join(tmux.screen()), timeout)


def git(repo, *args):
    return subprocess.run(["git", "-C", repo, *args], capture_output=True, text=True)


def git_commit_flows():
    if not shutil.which("git"):
        print("git not installed: the git commit flows are skipped")
        return
    work = tempfile.mkdtemp(prefix="vux-git-")
    repo = os.path.join(work, "repo")
    os.makedirs(repo)
    git(repo, "init", "-q")
    git(repo, "config", "user.name", "vux test")
    git(repo, "config", "user.email", "vux@example.invalid")
    flows = [
        # What is typed, the keys after it, whether git should commit.
        ("Write then Quit", "Write and quit", ["C-w", "Enter", "C-q"], True),
        ("Write then Close", "Write and close", ["C-w", "Enter", "C-c"], True),
        ("Quit abandoning the message", "Abandoned", ["C-q", "y"], False),
    ]
    for n, (what, message, keys, commits) in enumerate(flows):
        with open(os.path.join(repo, "file.txt"), "a") as f:
            f.write(f"change {n}\n")
        git(repo, "add", "file.txt")
        commits_before = git(repo, "rev-list", "--count", "--all").stdout.strip() or "0"
        status_file = os.path.join(work, "status")
        if os.path.exists(status_file):
            os.remove(status_file)
        # No --term: started from a terminal, vux stays in it.
        tmux = start(work, f"cd repo && GIT_EDITOR={shlex.quote(VUX)} git commit -q 2>../git.err")
        if not showing(tmux, "COMMIT_EDITMSG"):
            fail(f"git commit, {what}: vux did not show the message file", "\n".join(tmux.screen()))
            tmux.kill()
            continue
        tmux.settle()
        tmux.run("send-keys", "-l", message)
        tmux.settle()
        for key in keys:
            tmux.run("send-keys", key)
            tmux.settle()
        status = status_of(work)
        commits_after = git(repo, "rev-list", "--count", "--all").stdout.strip() or "0"
        subject = git(repo, "log", "-1", "--format=%s").stdout.strip()
        err = open(os.path.join(work, "git.err")).read() if os.path.exists(os.path.join(work, "git.err")) else ""
        if commits:
            if status != "0" or subject != message or int(commits_after) != int(commits_before) + 1:
                fail(f"git commit, {what}: expected a commit", f"status {status}, subject {subject!r}, {err}")
        else:
            if status == "0" or int(commits_after) != int(commits_before):
                fail(f"git commit, {what}: expected git to abort", f"status {status}, subject {subject!r}")
            elif "problem with the editor" not in err:
                fail(f"git commit, {what}: git should blame the editor's status", err)
        tmux.kill()
    shutil.rmtree(work, ignore_errors=True)


def bracketed_paste():
    work = tempfile.mkdtemp(prefix="vux-paste-")
    path = os.path.join(work, "f.c")
    with open(path, "wb") as f:
        f.write(b"int main(void)\n{\n}\n")
    # Auto-indent is on for C files and -w20 wraps typed text at column 20.
    tmux = start(work, f"{shlex.quote(VUX)} --term -w20 f.c")
    if not showing(tmux, "f.c"):
        fail("bracketed paste: vux did not start", "\n".join(tmux.screen()))
        tmux.kill()
        return
    tmux.settle()
    tmux.run("send-keys", "Down", "End", "Enter")  # auto-indent gives nothing here: "{" is not indented
    tmux.run("send-keys", "-l", "    ")
    tmux.settle()
    pasted = "\tif (x) {\n        y = \"\u00e9t\u00e9\";  \n\t}\nwords that run past the wrap column\n"
    tmux.run("set-buffer", "-b", "p", "--", pasted)
    tmux.run("paste-buffer", "-p", "-b", "p")
    tmux.settle()
    tmux.run("send-keys", "C-z")
    status = status_of(work)
    expected = ("int main(void)\n{\n    " + pasted + "\n}\n").encode()
    got = open(path, "rb").read()
    if status != "0" or got != expected:
        fail("bracketed paste: the pasted bytes were not inserted as they are", f"status {status}\n{got!r}\n{expected!r}")
    tmux.kill()
    shutil.rmtree(work, ignore_errors=True)


def terminal_through_dev_tty():
    work = tempfile.mkdtemp(prefix="vux-devtty-")
    with open(os.path.join(work, "f.txt"), "wb") as f:
        f.write(b"hello\n")
    tmux = start(work, f"{shlex.quote(VUX)} --term f.txt </dev/null")
    if not showing(tmux, "hello"):
        fail("--term with standard input from /dev/null: no screen", "\n".join(tmux.screen()))
    else:
        tmux.settle()
        tmux.run("send-keys", "-l", "X")
        tmux.settle()
        tmux.run("send-keys", "C-z")
        status = status_of(work)
        got = open(os.path.join(work, "f.txt"), "rb").read()
        if status != "0" or got != b"Xhello\n":
            fail("--term with standard input from /dev/null", f"status {status}, file {got!r}")
    tmux.kill()
    if os.path.exists(os.path.join(work, "status")):
        os.remove(os.path.join(work, "status"))

    tmux = start(work, f"printf 'piped\\ttext\\n' | {shlex.quote(VUX)} -")
    if not showing(tmux, "piped"):
        fail("reading standard input with -: the text is not shown", "\n".join(tmux.screen()))
    else:
        tmux.settle()
        tmux.run("send-keys", "C-w")
        tmux.settle()
        tmux.run("send-keys", "-l", "out.txt")
        tmux.run("send-keys", "Enter")
        tmux.settle()
        tmux.run("send-keys", "C-q")
        status = status_of(work)
        out = os.path.join(work, "out.txt")
        got = open(out, "rb").read() if os.path.exists(out) else None
        if status != "0" or got != b"piped\ttext\n":
            fail("reading standard input with -, then Write", f"status {status}, file {got!r}")
    tmux.kill()
    shutil.rmtree(work, ignore_errors=True)


def terminal_pane_of_a_desktop():
    """A display is set, yet vux started in a terminal stays in the terminal."""
    if not shutil.which("Xvfb"):
        print("Xvfb not installed: the desktop terminal pane is skipped")
        return
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    display = os.read(read_end, 16).decode().strip()
    os.close(read_end)
    work = tempfile.mkdtemp(prefix="vux-pane-")
    try:
        with open(os.path.join(work, "f.txt"), "wb") as f:
            f.write(b"hello from the pane\n")
        tmux = start(work, f"DISPLAY=:{display} {shlex.quote(VUX)} f.txt")
        if not showing(tmux, "hello from the pane"):
            fail("with DISPLAY set, vux started in a terminal left it", "\n".join(tmux.screen()))
        else:
            tmux.settle()
            tmux.run("send-keys", "C-q")
            if status_of(work) != "0":
                fail("with DISPLAY set, Quit in the terminal", f"status {status_of(work)}")
        tmux.kill()
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


def main():
    if not shutil.which("tmux"):
        print("tmux not installed")
        return 77
    git_commit_flows()
    bracketed_paste()
    terminal_through_dev_tty()
    terminal_pane_of_a_desktop()
    print("tmux: vux kept the contract of an editor" if not failures else f"tmux: {failures} problem(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
