#!/usr/bin/env python3
"""vux in a real terminal: runs key scripts in tmux and compares the screen
cell for cell with the headless host's dump of the same script."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

VUX = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/vux")
WIDTH, HEIGHT = 80, 24

TMUX_KEYS = {
    "Enter": "Enter", "Esc": "Escape", "Tab": "Tab", "Backspace": "BSpace", "Up": "Up", "Down": "Down",
    "Left": "Left", "Right": "Right", "Home": "Home", "End": "End", "PgUp": "PPage", "PgDn": "NPage",
    "Insert": "IC", "Delete": "DC",
}
for n in range(1, 11):
    TMUX_KEYS[f"F{n}"] = f"F{n}"


def tokens(script):
    """Splits a key script as the headless host does (strings kept whole)."""
    out, i = [], 0
    while i < len(script):
        c = script[i]
        if c.isspace():
            i += 1
        elif c == '"':
            j, text = i + 1, ""
            while script[j] != '"':
                if script[j] == "\\":
                    j += 1
                text += script[j]
                j += 1
            out.append(("text", text))
            i = j + 1
        else:
            j = i
            while j < len(script) and not script[j].isspace():
                j += 1
            out.append(("key", script[i:j]))
            i = j
    return out


def tmux_key(name):
    mods = ""
    while True:
        for prefix, m in (("ctrl+", "C-"), ("alt+", "M-"), ("shift+", "S-")):
            if name.startswith(prefix):
                mods += m
                name = name[len(prefix):]
                break
        else:
            break
    return mods + TMUX_KEYS.get(name, name)


class Tmux:
    def __init__(self, workdir):
        self.socket = os.path.join(workdir, "tmux.sock")
        self.workdir = workdir

    def run(self, *args, check=True):
        return subprocess.run(["tmux", "-S", self.socket, *args], check=check, capture_output=True, text=True,
                              cwd=self.workdir)

    def start(self, command):
        self.run("-u", "-f", "/dev/null", "new-session", "-d", "-x", str(WIDTH), "-y", str(HEIGHT), "sh", "-c", command)
        self.run("set-option", "-g", "status", "off")
        self.run("set-option", "-g", "extended-keys", "on")
        self.run("set-option", "-sg", "escape-time", "10")

    def screen(self):
        return self.run("capture-pane", "-p", "-N").stdout.rstrip("\n").split("\n")

    def settle(self, timeout=5.0):
        """Waits until the screen stops changing for a moment."""
        last, stable_since, start = None, time.time(), time.time()
        while time.time() - start < timeout:
            now = self.screen()
            if now != last:
                last, stable_since = now, time.time()
            elif time.time() - stable_since > 0.25:
                return now
            time.sleep(0.05)
        return last

    def alive(self):
        return self.run("has-session", check=False).returncode == 0

    def kill(self):
        self.run("kill-server", check=False)


def headless_dumps(script, args, workdir):
    keys = os.path.join(workdir, "keys.txt")
    dump = os.path.join(workdir, "dump.txt")
    with open(keys, "w") as f:
        f.write(script)
    subprocess.run([VUX, "--headless", f"-{WIDTH}x{HEIGHT}", "--keys", keys, "--dump", dump, *args], cwd=workdir,
                   env=test_env(workdir), timeout=60)
    with open(dump, encoding="utf-8") as f:
        text = f.read()
    screens = [s.rstrip("\n").split("\n") for s in text.split("--\n") if s.strip("\n") != "" or s]
    return [s for s in screens if len(s) == HEIGHT]


def test_env(workdir):
    env = dict(os.environ)
    env["VUX_HOME"] = os.path.join(workdir, "config")
    env["XDG_STATE_HOME"] = os.path.join(workdir, "state")
    env["LANG"] = "C.UTF-8"
    env["TERM"] = "tmux-256color"
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def compare(expected, actual, what):
    # Blanks that vux erased rather than wrote end a row in tmux's capture.
    expected = [row.rstrip(" ") for row in expected]
    actual = [row.rstrip(" ") for row in actual] if actual is not None else actual
    if expected == actual:
        return True
    print(f"FAIL {what}: the terminal differs from the headless dump")
    for row, (e, a) in enumerate(zip(expected, actual)):
        if e != a:
            print(f"  row {row}:\n    headless |{e}|\n    terminal |{a}|")
    return False


def run_case(name, script, args, files):
    """Plays the script in tmux, dumping at each `dump`, and compares with headless."""
    work = tempfile.mkdtemp(prefix="vux-tmux-")
    try:
        for fname, content in files.items():
            with open(os.path.join(work, fname), "wb") as f:
                f.write(content)
        expected = headless_dumps(script, args, work)
        for fname, content in files.items():  # the headless run may have saved
            with open(os.path.join(work, fname), "wb") as f:
                f.write(content)
        tmux = Tmux(work)
        env = test_env(work)
        quoted = " ".join(shlex_quote(a) for a in args)
        command = (f"stty -g > stty.before; {shlex_quote(os.path.abspath(VUX))} --term {quoted}; "
                   f"echo $? > status; stty -g > stty.after; sleep 30")
        envs = " ".join(f"{k}={shlex_quote(v)}" for k, v in env.items() if k in
                        ("VUX_HOME", "XDG_STATE_HOME", "LANG", "TERM", "PATH", "HOME"))
        tmux.start(f"env -u DISPLAY -u WAYLAND_DISPLAY {envs} sh -c {shlex_quote(command)}")
        tmux.settle()
        actual = []
        for kind, tok in tokens(script):
            if kind == "text":
                tmux.run("send-keys", "-l", tok)
            elif tok == "dump":
                actual.append(tmux.settle())
                continue
            elif tok.startswith("wait:"):
                time.sleep(int(tok[5:]) / 1000)
                continue
            elif tok.startswith("move:"):
                # The SGR report of a motion with no button held, as the terminal sends it.
                col, row = (int(n) for n in tok[5:].split(","))
                tmux.run("send-keys", "-H", *(f"{b:02x}" for b in f"\x1b[<35;{col + 1};{row + 1}M".encode()))
            else:
                tmux.run("send-keys", tmux_key(tok))
            tmux.settle()
        # A script that runs out while vux waits ends with one more dump (headless status 124).
        if len(expected) == len(actual) + 1 and tmux.alive():
            actual.append(tmux.settle())
        ok = len(expected) == len(actual)
        if not ok:
            print(f"FAIL {name}: {len(expected)} headless dumps, {len(actual)} terminal dumps")
        for i, (e, a) in enumerate(zip(expected, actual)):
            ok = compare(e, a, f"{name} dump {i + 1}") and ok
        return ok, tmux, work
    except Exception:
        shutil.rmtree(work, ignore_errors=True)
        raise


def shlex_quote(s):
    import shlex
    return shlex.quote(s)


def wait_for_file(path, timeout=10):
    start = time.time()
    while time.time() - start < timeout:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            return True
        time.sleep(0.05)
    return False


def start_vux(args, files, then=""):
    """vux --term in a fresh tmux pane and work folder holding files; then runs after it."""
    work = tempfile.mkdtemp(prefix="vux-tmux-")
    for name, data in files.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    tmux = Tmux(work)
    env = test_env(work)
    tmux.start(f"env VUX_HOME={shlex_quote(env['VUX_HOME'])} XDG_STATE_HOME={shlex_quote(env['XDG_STATE_HOME'])} "
               f"LANG=C.UTF-8 {shlex_quote(os.path.abspath(VUX))} --term {args}{then}")
    tmux.settle()
    return tmux, work


def main():
    if not shutil.which("tmux"):
        print("tmux not installed")
        return 77
    failures = 0
    sample = b"int main(void)\n{\n\treturn 0;\n}\n" + b"".join(b"line %d\n" % i for i in range(1, 60))

    # Typing, movement and a screenful of a real file, then quit without saving.
    ok, tmux, work = run_case("edit-and-move", 'dump Down Down End " /* done */" dump ctrl+End PgUp dump alt+f dump Esc ctrl+q y',
                              ["sample.c"], {"sample.c": sample})
    failures += not ok
    if wait_for_file(os.path.join(work, "stty.after")):
        status = open(os.path.join(work, "status")).read().strip()
        if status != "1":
            print("FAIL Quit should end vux with status 1, got", status)
            failures += 1
        before = open(os.path.join(work, "stty.before")).read()
        after = open(os.path.join(work, "stty.after")).read()
        if before != after:
            print("FAIL terminal modes were not restored:", before, after)
            failures += 1
    else:
        print("FAIL vux did not end")
        failures += 1
    tmux.kill()
    shutil.rmtree(work, ignore_errors=True)

    # Keys that need tmux's extended keys: ctrl+Backspace (Undo), ctrl+] (macro) and ctrl+Enter (play).
    ok, tmux, work = run_case("extended-keys", '"abc" ctrl+Backspace dump ctrl+] "xy" ctrl+] ctrl+Enter dump',
                              ["sample.c"], {"sample.c": sample})
    failures += not ok
    tmux.kill()
    shutil.rmtree(work, ignore_errors=True)

    # The extended keys still arrive after a tool had the terminal (Run command: true).
    ok, tmux, work = run_case("extended-keys-after-a-tool",
                              'F3 "true" Enter "abc" ctrl+Backspace dump ctrl+] "xy" ctrl+] ctrl+Enter dump',
                              ["sample.c"], {"sample.c": sample})
    failures += not ok
    tmux.kill()
    shutil.rmtree(work, ignore_errors=True)

    # alt+letter opens the menu bar after the pointer moved over the text, where the
    # mouse handler watches the pointer (and does from the start, before any key).
    ok, tmux, work = run_case("alt-after-mouse", 'alt+f dump Esc move:10,5 alt+s dump Esc dump', ["sample.c"],
                              {"sample.c": sample})
    failures += not ok
    tmux.kill()
    shutil.rmtree(work, ignore_errors=True)

    # UTF-8 text: accents, CJK and emoji (two cells each), a tab after a wide character,
    # controls among the characters, a wide character at the right edge, letters with
    # combining marks that have no precomposed form (written with them); then typed and
    # pasted characters (tmux sends them as UTF-8, the paste between bracketed-paste markers).
    text = ("caf\u00e9 na\u00efve\n\u65e5\u672c\u8a9e ok\nemoji \U0001F600 end\n\u65e5\tafter a tab\n"
            "a\u202eb\u0085c\u2067d\n" + "x" * 78 + "\u65e5\u672c\u8a9e\n"
            "q\u0303x a\u0323\u0303b \u05e9\u05c1 end\n").encode()
    ok, tmux, work = run_case("utf8-text", 'dump End "\u00e9\u65e5\U0001F600" dump ctrl+End PgUp dump',
                              ["utf8.txt"], {"utf8.txt": text})
    failures += not ok
    if ok:
        tmux.run("set-buffer", "-b", "p", "\u00fc\u6587\U0001F642\n")
        tmux.run("paste-buffer", "-p", "-b", "p")
        screen = tmux.settle()
        if not any("\u00fc\u6587\U0001F642" in row for row in screen):
            print("FAIL utf8-text: the pasted characters are not shown")
            print("\n".join(screen))
            failures += 1
    tmux.kill()
    shutil.rmtree(work, ignore_errors=True)

    # A long bracketed paste and a burst of typing overflow the key queue: the host stops
    # reading until the editor has made room, so every character arrives.
    tmux, work = start_vux("burst.dat", {}, "; sleep 30")
    pasted = "".join(chr(ord("a") + i % 26) for i in range(700))
    typed = "".join(chr(ord("A") + i % 26) for i in range(1000))
    tmux.run("set-buffer", pasted)
    tmux.run("paste-buffer", "-p")
    tmux.run("send-keys", "-l", typed)
    tmux.settle(timeout=20)
    tmux.run("send-keys", "C-z")
    saved = os.path.join(work, "burst.dat")
    if not wait_for_file(saved):
        print("FAIL burst: the file was not saved")
        failures += 1
    else:
        time.sleep(0.2)
        got = open(saved, encoding="latin-1").read().rstrip("\n")
        if got != pasted + typed:
            print(f"FAIL burst: {len(pasted) + len(typed)} characters sent, {len(got)} arrived")
            failures += 1
    tmux.kill()
    shutil.rmtree(work, ignore_errors=True)

    # A tool's exit code box shows while vux runs, once the terminal is back, and a key
    # takes it away; a program that cannot be started gives 666.
    tmux, work = start_vux("sample.c", {"sample.c": sample}, "; sleep 30")
    for command, code in (("sh -c 'exit 3'", "3"), ("vux-no-such-program", "666")):
        tmux.run("send-keys", "F3")
        tmux.settle()
        tmux.run("send-keys", "-l", command)
        tmux.run("send-keys", "Enter")
        screen = tmux.settle()
        if not any(f"Exit code {code}" in row for row in screen):
            print(f"FAIL exit code box: 'Exit code {code}' is not shown after {command}")
            print("\n".join(screen))
            failures += 1
        tmux.run("send-keys", "Enter")
        screen = tmux.settle()
        if any("Exit code" in row for row in screen) or "int main(void)" not in "\n".join(screen):
            print(f"FAIL exit code box: a key did not put the screen back after {command}")
            print("\n".join(screen))
            failures += 1
    tmux.kill()
    shutil.rmtree(work, ignore_errors=True)

    # A file too big to be read before its first screen is shown: the screen, the
    # end of the file and its folds come out as in a run that read it all at once.
    big = b"".join(b"int function_%d(void)\n{\n%s}\n\n" % (i, b"    value += 1;\n" * (3 + i % 40))
                   for i in range(40000))
    ok, tmux, work = run_case("big-file", "dump ctrl+End dump PgUp dump ctrl+Home dump", ["big.c"], {"big.c": big})
    failures += not ok
    tmux.kill()
    shutil.rmtree(work, ignore_errors=True)

    # The editor thread reads the terminal itself: an Esc alone becomes the Esc key
    # once no more bytes follow it in a moment, while Esc and a letter sent together
    # are alt+letter (the File menu); keys typed while a tool runs are the tool's.
    tmux, work = start_vux("sample.c", {"sample.c": sample}, "; sleep 30")
    tmux.run("send-keys", "Escape")
    time.sleep(0.3)
    tmux.run("send-keys", "-l", "f")
    screen = tmux.settle()
    if not screen[0].startswith("fint main(void)") or any("Open" in row for row in screen):
        print("FAIL esc timeout: Esc and a letter typed apart are not Esc, then the letter")
        print("\n".join(screen))
        failures += 1
    tmux.run("send-keys", "Escape", "f")
    screen = tmux.settle()
    if not any("Open" in row for row in screen):
        print("FAIL esc timeout: Esc and a letter sent together do not open the File menu")
        print("\n".join(screen))
        failures += 1
    tmux.run("send-keys", "Escape")
    tmux.settle()
    tmux.run("send-keys", "F3")
    tmux.settle()
    tmux.run("send-keys", "-l", "head -c 3 > tool.out")
    tmux.run("send-keys", "Enter")
    time.sleep(0.3)
    tmux.run("send-keys", "-l", "xyz")
    tmux.run("send-keys", "Enter")  # the tool has the terminal in its own (line) mode
    if not wait_for_file(os.path.join(work, "tool.out")) or open(os.path.join(work, "tool.out")).read() != "xyz":
        print("FAIL tool input: the keys typed while a tool ran did not reach it")
        failures += 1
    tmux.settle()
    tmux.run("send-keys", "-l", "q")
    screen = tmux.settle()
    if not screen[0].startswith("fqint main(void)"):
        print("FAIL tool input: vux does not read the terminal again after the tool")
        print("\n".join(screen))
        failures += 1
    # A drag with the mouse (SGR reports) selects, and a key typed after it replaces the selection.
    for report in ("\x1b[<0;6;3M", "\x1b[<32;9;3M", "\x1b[<0;9;3m"):
        tmux.run("send-keys", "-l", report)
        time.sleep(0.2)
    tmux.run("send-keys", "-l", "z")
    screen = tmux.settle()
    if screen[2].rstrip() != "    rzrn 0;":
        print("FAIL mouse: a drag over 'etu' of 'return' then z does not leave 'rzrn'")
        print("\n".join(screen))
        failures += 1
    tmux.kill()
    shutil.rmtree(work, ignore_errors=True)

    # Resizing the terminal redraws at the new size.
    tmux, work = start_vux("sample.c", {"sample.c": sample})
    tmux.run("resize-window", "-x", "100", "-y", "30")
    screen = tmux.settle()
    # Rows end at their last written cell (erased blanks are not captured).
    if len(screen) != 30 or "sample.c" not in screen[-1] or max(len(r) for r in screen) > 100:
        print("FAIL resize: the screen was not redrawn at 100 x 30")
        print("\n".join(screen))
        failures += 1
    # Below 8 rows or 8 columns: one line saying so, in what fits; then the screen again.
    for cols, rows, line in [(40, 5, "terminal too small"), (6, 20, "termin"), (7, 7, "termina")]:
        tmux.run("resize-window", "-x", str(cols), "-y", str(rows))
        screen = tmux.settle()
        if screen[0].rstrip() != line or any(r.strip() for r in screen[1:]):
            print(f"FAIL small terminal {cols} x {rows}: expected only {line!r}")
            print("\n".join(screen))
            failures += 1
    tmux.run("resize-window", "-x", "60", "-y", "12")
    screen = tmux.settle()
    if len(screen) != 12 or "sample.c" not in screen[-1] or "int main(void)" not in "\n".join(screen):
        print("FAIL small terminal: the screen was not drawn again at 60 x 12")
        print("\n".join(screen))
        failures += 1
    tmux.kill()
    shutil.rmtree(work, ignore_errors=True)

    print("tmux: the terminal agreed with the headless dumps" if not failures else f"tmux: {failures} problem(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
