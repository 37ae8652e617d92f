#!/usr/bin/env python3
"""Soak test: drive the real editor (vux --headless) with random key scripts.

Every run gets a fresh directory holding small fixture files (text with tabs and
long lines, a DOS text, a binary file opened in binary and in hex mode) and a
configuration that keeps enough undo levels.  A run fails when vux

  crashes         ends by a signal, or with a status other than 0, 1 or 124;
  hangs           is still running after --timeout seconds;
  reports         prints a sanitizer report (AddressSanitizer, LeakSanitizer, UBSan);
  loses bytes     (edit mode only) ends with a file on disk that it wrote wrongly.

Two kinds of script are generated:

  edit   only edits, movements, selections, searches, folds, macros and the
         like, never a file command.  Each script E is run three times:
           A: E, type "a", save and quit
           U: E, type "a", undo everything, save and quit
                                                  -> the file equals the original
                                                     (or a plain load-and-save of it)
           R: E, type "a", undo everything, redo everything, save and quit
                                                  -> the file equals A's
  chaos  anything that neither starts external programs nor prints nor plays:
         file commands, dialogs answered at random, menus, help, config.
         Only crashes, hangs and sanitizer reports count.

External programs cannot start in any case: vux runs with PATH set to an empty
directory and no SHELL.

    fuzz/random_keys.py --vux build-asan/vux --runs 5000 --jobs 12
    fuzz/random_keys.py --vux build-asan/vux --replay soak-out/fail-17.json
    fuzz/random_keys.py --vux build-asan/vux --minimise soak-out/fail-17.json

Failing runs are written to --out as JSON (kind, arguments, script) together
with vux's stderr; --minimise shrinks one by delta debugging while it still
fails the same way and prints the smallest script.
"""

import argparse
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

# ---------------------------------------------------------------- fixtures

def fixture_files(rng):
    lines = [
        "/* a small C file */",
        "#include <stdio.h>",
        "",
        "int main(void)",
        "{",
        "\tint x = 1;\t/* tab */",
        "\tif (x) {",
        "\t\tprintf(\"%d\\n\", x);",
        "\t\tfor (;;) { x++; if (x > 9) break; }",
        "\t}",
        "    mixed\t \tindent",
        "\t" + "long line " * 40,
        "trailing spaces   ",
        "\x80\x9b\xe9\xff high bytes",
        "\treturn 0;",
        "}",
        "",
    ]
    text = ("\n".join(lines) + "\n").encode("latin-1")
    dos = b"one\ttwo\r\nthree\r\n\r\n\tfour  five\r\n" + b"x" * 200 + b"\r\nlast"
    data = bytes(rng.randrange(256) for _ in range(700)) + b"\r\n\n\x00\x1a"
    return {
        "text.c": text,
        "dos.txt": dos,
        "bin.dat": data,
        "noeol.txt": b"alpha beta\n  gamma\n    delta\n  epsilon\nzeta",
        "empty.txt": b"",
    }

# Arguments, and the file each opens first (the one the oracle checks).
OPENINGS = [
    (["text.c"], "text.c"),
    (["-60x16", "text.c"], "text.c"),
    (["-40x10", "dos.txt"], "dos.txt"),
    (["-b", "bin.dat"], "bin.dat"),
    (["-h", "bin.dat"], "bin.dat"),
    (["-h", "-70x20", "bin.dat"], "bin.dat"),
    (["-f", "noeol.txt"], "noeol.txt"),
    (["-i", "-w30", "text.c"], "text.c"),
    (["-t3", "text.c"], "text.c"),
    (["empty.txt"], "empty.txt"),
    (["-30x8", "noeol.txt"], "noeol.txt"),
    (["-12x8", "text.c"], "text.c"),
    (["-b", "-20x9", "bin.dat"], "bin.dat"),
    (["text.c", "dos.txt", "-h", "bin.dat"], "bin.dat"),
]

CONFIG = "UndoLevels=256\n"

# ---------------------------------------------------------------- scripts

PRINTABLE = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:(){}[]<>/*+-=_!?#%&'|~^@$"
SPECIAL = ["é", "░", "ü", "½", "\\\\", '\\"', "\t"]


def quoted(rng, n):
    out = []
    for _ in range(n):
        r = rng.random()
        if r < 0.85:
            out.append(rng.choice(PRINTABLE))
        elif r < 0.95:
            out.append(rng.choice(SPECIAL))
        else:
            out.append("\n")  # a line end in a string types Enter
    return '"' + "".join(out) + '"'


MOVES = ["Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn",
         "ctrl+Left", "ctrl+Right", "ctrl+Home", "ctrl+End"]


class Gen:
    def __init__(self, rng, cols, rows, chaos):
        self.rng, self.cols, self.rows, self.chaos = rng, cols, rows, chaos

    def cell(self):
        # text rows only: row 0 opens the menu bar, the last row is the status line
        return "%d,%d" % (self.rng.randrange(self.cols - 1), self.rng.randrange(1, self.rows - 1))

    def anycell(self):
        return "%d,%d" % (self.rng.randrange(self.cols), self.rng.randrange(self.rows))

    def some(self, choices, lo, hi):
        return [self.rng.choice(choices) for _ in range(self.rng.randint(lo, hi))]

    def answer(self):
        """Random keys for whatever dialog or prompt is up, then a way out."""
        rng = self.rng
        keys = []
        for _ in range(rng.randint(0, 4)):
            r = rng.random()
            if r < 0.4:
                keys.append(rng.choice(["Up", "Down", "Left", "Right", "Home", "End", "Tab", "PgDn"]))
            elif r < 0.7:
                keys.append(quoted(rng, rng.randint(1, 4)))
            elif r < 0.85:
                keys.append(rng.choice(["y", "n", "a", "Backspace", "Delete", "Space"]))
            else:
                keys.append("click:" + self.anycell())
        keys.append(rng.choice(["Enter", "Esc", "Enter", "Esc"]))
        return keys

    # Each action is a list of tokens that leaves vux in the text (at worst
    # with an Esc or two to spare).
    def action(self):
        rng = self.rng
        table = [
            (20, lambda: [quoted(rng, rng.randint(1, 12))]),
            (6, lambda: ["Enter"]),
            (6, lambda: self.some(["Backspace"], 1, 4)),
            (6, lambda: self.some(["Delete"], 1, 4)),
            (3, lambda: ["Tab"]),
            (14, lambda: self.some(MOVES, 1, 4)),
            (9, lambda: ["shift+" + m for m in self.some(MOVES, 1, 5)]),
            (3, lambda: ["ctrl+d"]),
            (3, lambda: ["ctrl+k"]),
            (5, lambda: ["ctrl+x"]),
            (4, lambda: ["F9"]),
            (6, lambda: ["ctrl+y"]),
            (2, lambda: ["ctrl+F9"]),
            (2, lambda: ["ctrl+F10"]),
            (2, lambda: [rng.choice(["ctrl+l", "ctrl+u"])]),
            (2, lambda: ["ctrl+t"]),
            (1, lambda: ["ctrl+a"]),
            (1, lambda: ["F5"]),
            (2, lambda: ["ctrl+r", "Esc"]),
            (1, lambda: ["F2", "Esc"]),
            (1, lambda: ["Insert"]),
            (2, lambda: ["ctrl+g", "\"%d\"" % rng.randint(0, 40), rng.choice(["Enter", "Esc"])]),
            (1, lambda: [rng.choice(["F8", "ctrl+F8"])]),
            (4, lambda: ["ctrl+f"]),
            (4, lambda: ["ctrl+e"]),
            (4, lambda: ["ctrl+Backspace"] * rng.randint(1, 3)),
            (3, lambda: ["F10"] * rng.randint(1, 3)),
            (4, self.search),
            (2, self.macro),
            (2, lambda: ["ctrl+Enter"]),
            (2, lambda: ["ctrl+F4", "\"%d\"" % rng.randint(0, 6), rng.choice(["Enter", "Enter", "Esc"])]),
            (2, lambda: ["ctrl+i"] + self.some(["Up", "Down", "Left", "Right", "PgDn", "a", "4", "1"], 0, 4)
             + [rng.choice(["Enter", "Esc"])]),
            (4, lambda: ["click:" + self.cell()]),
            (2, lambda: ["dclick:" + self.cell()]),
            (4, lambda: ["drag:%s-%s" % (self.cell(), self.cell())]),
            (1, lambda: ["click:%d,%d" % (self.cols - 1, rng.randrange(1, self.rows - 1))]),
            (1, lambda: ["rclick:" + self.cell(), "Esc"]),
            (3, self.safe_menu),
        ]
        if self.chaos:
            table += [
                (3, lambda: ["ctrl+w"] + self.answer() + ["Esc"]),
                (2, lambda: ["ctrl+o"] + self.answer() + ["Esc"]),
                (2, lambda: ["ctrl+n"]),
                (2, lambda: ["ctrl+v"] + self.answer()),
                (2, lambda: ["F1"] + self.some(MOVES, 0, 4) + self.answer()),
                (1, lambda: ["ctrl+c"] + self.answer()),
                (1, lambda: ["ctrl+q"] + self.answer()),
                (2, lambda: ["ctrl+b"] + self.answer()),
                (2, lambda: ["F6"] + self.answer()),
                (2, lambda: ["rclick:" + self.anycell()] + self.answer()),
                (2, lambda: ["click:" + self.anycell()] + self.answer()),
                (3, self.any_menu),
                (1, lambda: ["alt"] + self.answer()),
            (1, lambda: [rng.choice(["alt+x", "alt+v", "alt+q"])] + self.answer() + ["Esc"]),
            ]
        total = sum(w for w, _ in table)
        pick = rng.uniform(0, total)
        for weight, make in table:
            pick -= weight
            if pick <= 0:
                return make()
        return table[0][1]()

    def search(self):
        rng = self.rng
        word = rng.choice(['"x"', '"in"', '"long "', '"e"', '"\\t"', quoted(rng, rng.randint(1, 3))])
        keys = ["ctrl+s", word]
        r = rng.random()
        if r < 0.3:
            keys += self.some(["ctrl+s", "Enter"], 0, 3) + ["Esc"]
        elif r < 0.45:
            keys += ["F6", "Enter", "Esc"]
        elif r < 0.9:
            keys += ["ctrl+r", quoted(rng, rng.randint(0, 4)), "Enter"]
            keys += self.some(["y", "n", "y", "a", "Esc"], 1, 4)
        else:
            keys += ["Esc"]
        return keys + ["Esc"]

    def macro(self):
        # No Repeat command inside: played, it would repeat Play macro, which
        # plays the Repeat again, until Esc -- and a script's keys reach vux
        # only when it waits for them.
        body = []
        for _ in range(self.rng.randint(1, 4)):
            body += [t for t in self.action() if not t.startswith(("click", "dclick", "drag", "rclick", "alt"))
                     and t not in ("ctrl+Enter", "ctrl+]", "ctrl+F4")]
        return ["ctrl+]"] + body + ["ctrl+]"]

    def safe_menu(self):
        # Edit and Misc hold only editing commands; the first five of Search too.
        rng = self.rng
        menu = rng.choice(["alt+e", "alt+m", "alt+s"])
        n = rng.randint(0, 4 if menu == "alt+s" else 6)
        # a pull-down keeps its highlighted item between uses: Home starts from the top
        return [menu, "Home"] + ["Down"] * n + [rng.choice(["Enter", "Esc"]), "Esc", "Esc"]

    def any_menu(self):
        # every pull-down but Tools; the File menu's Print and the Help menu's game are left out
        rng = self.rng
        menu = rng.choice(["alt+f", "alt+e", "alt+s", "alt+m", "alt+c", "alt+h"])
        n = rng.randint(0, 9)
        if menu == "alt+f" and n == 3:
            n = 4
        if menu == "alt+h" and n % 3 == 1:
            n += 1
        return [menu, "Home"] + ["Down"] * n + ["Enter"] + self.answer() + ["Esc"]


def make_script(rng, chaos, actions=40):
    args, target = rng.choice(OPENINGS)
    cols, rows = 80, 25
    for a in args:
        if a[0] == "-" and "x" in a and a[1:2].isdigit():
            cols, rows = map(int, a[1:].split("x"))
    gen = Gen(rng, cols, rows, chaos)
    tokens = []
    for _ in range(rng.randint(1, actions)):
        tokens += gen.action()
    return {"kind": "chaos" if chaos else "edit", "args": args, "target": target, "tokens": tokens}

# ---------------------------------------------------------------- running

# The typed "a" leaves something to undo, so the first Undo runs and Repeat
# command then repeats Undo (or Redo) until the list is empty.
UNDO_ALL = ["ctrl+Backspace", "ctrl+F4", '"300"', "Enter"]
REDO_ALL = ["F10", "ctrl+F4", '"300"', "Enter"]
CLOSING = ["Esc", "Esc", "Esc", "ctrl+z"]


def edit_variants(tokens):
    tail = ["Esc", "Esc", "Esc", '"a"']
    return {
        "A": tokens + tail + CLOSING,
        "U": tokens + tail + UNDO_ALL + CLOSING,
        "R": tokens + tail + UNDO_ALL + REDO_ALL + CLOSING,
    }


class Runner:
    def __init__(self, vux, timeout, seed):
        self.vux = os.path.abspath(vux)
        self.timeout = timeout
        self.files = fixture_files(random.Random(seed))
        self.empty_path = tempfile.mkdtemp(prefix="vux-soak-path-")

    def run(self, args, tokens):
        """One run: (status, stderr, files after the run, seconds)."""
        top = tempfile.mkdtemp(prefix="vux-soak-")
        try:
            work = os.path.join(top, "work")
            home = os.path.join(top, "home")
            os.makedirs(work)
            os.makedirs(home)
            os.makedirs(os.path.join(top, "state"))
            for name, data in self.files.items():
                with open(os.path.join(work, name), "wb") as f:
                    f.write(data)
            with open(os.path.join(home, "vux.cfg"), "w") as f:
                f.write(CONFIG)
            with open(os.path.join(top, "keys"), "w", encoding="utf-8") as f:
                f.write(" ".join(tokens) + "\n")
            env = {
                "PATH": self.empty_path,
                "HOME": home,
                "VUX_HOME": home,
                "XDG_STATE_HOME": os.path.join(top, "state"),
                "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=0:print_summary=1",
                "UBSAN_OPTIONS": "print_stacktrace=1",
                "LANG": "C",
            }
            start = time.time()
            proc = subprocess.Popen([self.vux, "--headless", "--keys", "../keys", "--dump", "../out"] + args,
                                    cwd=work, env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            try:
                _, err = proc.communicate(timeout=self.timeout)
                status = proc.returncode
            except subprocess.TimeoutExpired:
                proc.kill()
                _, err = proc.communicate()
                status = "timeout"
            seconds = time.time() - start
            out = {}
            for name in os.listdir(work):
                path = os.path.join(work, name)
                if os.path.isfile(path):
                    with open(path, "rb") as f:
                        out[name] = f.read()
            return status, err.decode("latin-1"), out, seconds
        finally:
            shutil.rmtree(top, ignore_errors=True)


SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")


def run_problem(status, err):
    if status == "timeout":
        return "hang"
    if any(mark in err for mark in SANITIZER_MARKS):
        line = next(l for l in err.splitlines() if any(m in l for m in SANITIZER_MARKS))
        return "sanitizer: " + line.strip()[:200]
    if status < 0:
        return "crash: signal %d" % -status
    if status not in (0, 1, 124):
        return "crash: status %d" % status
    return None


def check(runner, case, baselines, only=None):
    """The problem of a case, or None.  Returns (problem, stderr).  only: the
    edit-mode runs to make (all three by default)."""
    if case["kind"] == "chaos":
        status, err, _, _ = runner.run(case["args"], case["tokens"])
        return run_problem(status, err), err
    variants = {k: v for k, v in edit_variants(case["tokens"]).items() if not only or k in only}
    with concurrent.futures.ThreadPoolExecutor(len(variants)) as pool:
        runs = dict(zip(variants, pool.map(lambda t: runner.run(case["args"], t), variants.values())))
    results = {}
    for name, (status, err, files, _) in runs.items():
        problem = run_problem(status, err)
        if problem:
            return "%s (run %s)" % (problem, name), err
        results[name] = files
    target = case["target"]
    original = runner.files[target]
    if "U" in results and results["U"].get(target) not in (original, baselines.get(tuple(case["args"]))):
        return "lost bytes: undoing everything and saving does not give the file back", ""
    if "R" in results and "A" in results and results["R"].get(target) != results["A"].get(target):
        return "lost bytes: undoing and redoing everything and saving differs from saving", ""
    for name in results:
        for other in results[name]:
            if other != target and results[name][other] != runner.files.get(other):
                return "lost bytes: %s changed in run %s" % (other, name), ""
    return None, ""


def baselines_for(runner):
    """What a plain load, touch and save makes of each opening's file."""
    out = {}
    for args, target in OPENINGS:
        status, err, files, _ = runner.run(args, ['"a"', "Backspace"] + CLOSING)
        out[tuple(args)] = files.get(target)
    return out


def same_failure(a, b):
    if a is None or b is None:
        return False
    return a.split(" (run")[0].split(":")[0:2] == b.split(" (run")[0].split(":")[0:2]


def minimise(runner, case, baselines):
    problem, _ = check(runner, case, baselines)
    if problem is None:
        print("does not fail any more")
        return case
    print("minimising:", problem, file=sys.stderr)

    only = None
    if "(run " in problem:
        only = problem.split("(run ")[1][0]
    elif "undoing everything" in problem:
        only = "U"
    elif "redoing" in problem:
        only = "AR"

    def fails(tokens):
        trial = dict(case, tokens=tokens)
        p, _ = check(runner, trial, baselines, only)
        return same_failure(p, problem)

    tokens = list(case["tokens"])
    n = 2
    while len(tokens) >= 2:
        chunk = max(1, len(tokens) // n)
        reduced = False
        for start in range(0, len(tokens), chunk):
            trial = tokens[:start] + tokens[start + chunk:]
            if trial and fails(trial):
                tokens = trial
                n = max(n - 1, 2)
                reduced = True
                print("  %d tokens" % len(tokens), file=sys.stderr)
                break
        if not reduced:
            if chunk == 1:
                break
            n = min(len(tokens), n * 2)
    return dict(case, tokens=tokens)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vux", required=True, help="the vux binary (a sanitizer build)")
    parser.add_argument("--runs", type=int, default=1000, help="scripts to generate")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 2))
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--timeout", type=float, default=40, help="seconds a run may take")
    parser.add_argument("--chaos", type=float, default=0.4, help="share of chaos scripts")
    parser.add_argument("--actions", type=int, default=40, help="most actions in a script")
    parser.add_argument("--out", default="soak-out", help="where failing cases go")
    parser.add_argument("--replay", help="run one saved case and print its result")
    parser.add_argument("--minimise", help="shrink one saved case")
    opts = parser.parse_args()

    seed = opts.seed if opts.seed is not None else int(time.time())
    runner = Runner(opts.vux, opts.timeout, 1)
    baselines = baselines_for(runner)

    if opts.replay or opts.minimise:
        with open(opts.replay or opts.minimise) as f:
            case = json.load(f)
        if opts.minimise:
            case = minimise(runner, case, baselines)
        problem, err = check(runner, case, baselines)
        print(json.dumps(dict(case, problem=problem)))
        print(" ".join(case["tokens"]))
        if err:
            print(err)
        return 1 if problem else 0

    os.makedirs(opts.out, exist_ok=True)
    print("seed %d, %d scripts, %d jobs" % (seed, opts.runs, opts.jobs), flush=True)
    started = time.time()
    failures = 0
    processes = 0

    def one(i):
        rng = random.Random(seed * 1000003 + i)
        case = make_script(rng, rng.random() < opts.chaos, opts.actions)
        problem, err = check(runner, case, baselines)
        return i, case, problem, err

    with concurrent.futures.ThreadPoolExecutor(opts.jobs) as pool:
        for done, (i, case, problem, err) in enumerate(pool.map(one, range(opts.runs)), 1):
            processes += 1 if case["kind"] == "chaos" else 3
            if problem:
                failures += 1
                path = os.path.join(opts.out, "fail-%d-%d.json" % (seed, i))
                with open(path, "w") as f:
                    json.dump(dict(case, problem=problem), f, indent=1)
                with open(path[:-5] + ".stderr", "w") as f:
                    f.write(err)
                print("FAIL %s: %s" % (path, problem), flush=True)
            if done % 200 == 0:
                print("%d scripts, %d vux runs, %d failures, %.0f s" % (done, processes, failures,
                                                                        time.time() - started), flush=True)
    print("done: %d scripts, %d vux runs, %d failures, %.0f s" % (opts.runs, processes, failures,
                                                                  time.time() - started))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
