#!/usr/bin/env python3
"""The real program (headless) against what an unlucky user or an attacker
meets on disk: file-size limits, FIFOs and devices, planted symlinks, a file
changed by another program between load and save, stale temporary files,
files too big to be read before their first screen is shown. Each case checks
the screen, the exit status and the files afterwards."""
import os
import shutil
import subprocess
import sys
import tempfile

VUX = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/vux")
failures = []


def memory_guard():
    """A broken vux would read /dev/zero until memory runs out: a limit on its
    address space stops it early. AddressSanitizer reserves more address space
    than any such limit allows, so a sanitized vux gets a short timeout instead."""
    with open(VUX, "rb") as f:
        sanitized = b"__asan_init" in f.read()
    return ((), 5) if sanitized else (("prlimit", "--as=2000000000"), 20)


class Run:
    def __init__(self, status, screens, err):
        self.status, self.screens, self.err = status, screens, err

    def shown(self, text):
        return any(text in s for s in self.screens)


def vux(work, keys, args, prefix=(), timeout=20, home=None):
    with open(os.path.join(work, "keys"), "w") as f:
        f.write(keys)
    env = dict(os.environ, VUX_HOME=home or os.path.join(work, "home"), XDG_STATE_HOME=os.path.join(work, "state"))
    dump = os.path.join(work, "dump")
    try:
        p = subprocess.run([*prefix, VUX, "--headless", "-80x12", "--keys", "keys", "--dump", dump, *args],
                           cwd=work, env=env, capture_output=True, timeout=timeout)
        status, err = p.returncode, p.stderr.decode(errors="replace")
    except subprocess.TimeoutExpired:
        status, err = "hung", ""
    screens = open(dump, encoding="utf-8", errors="replace").read().split("--\n") if os.path.exists(dump) else []
    return Run(status, screens, err)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check(case, condition, what):
    if not condition:
        failures.append(f"{case}: {what}")


cases = []


def case(function):
    cases.append(function)
    return function


def run_case(function):
    work = tempfile.mkdtemp(prefix="vux-hazards-")
    try:
        function(work)
    except Exception as e:  # a broken case is a failure, not a crash of the script
        failures.append(f"{function.__name__}: {e!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


@case
def file_size_limit_fails_the_save_and_keeps_the_file(work):
    old = b"o" * 5000
    for name, link in (("big.txt", False), ("linked.txt", True)):
        work = tempfile.mkdtemp(dir=work)
        write(os.path.join(work, name), old)
        if link:  # a second link sends the save down the in-place way
            os.link(os.path.join(work, name), os.path.join(work, "other-link"))
        run = vux(work, '"x" ctrl+w Enter dump Enter ctrl+q y', [name], prefix=("prlimit", "--fsize=1000"))
        check(name, run.status == 1, f"vux ended with {run.status}")
        check(name, run.shown("File too big"), "no \"File too big\" alert")
        check(name, read(os.path.join(work, name)) == old, "the file was changed")
        left = sorted(set(os.listdir(work)) - {name, "keys", "dump", "home", "state", "other-link"})
        check(name, left == [], f"files left behind: {left}")


@case
def a_file_changed_between_load_and_save_is_not_overwritten_unasked(work):
    path = os.path.join(work, "a.txt")
    write(path, "old\n")
    # The other program's change keeps the size and usually the second.
    keys = '"x" ctrl+w Enter dump n dump'

    def change():
        write(path, "new\n")
    run = vux_with_change(work, keys, ["a.txt"], change)
    check("changed", run.shown("was changed on disk - overwrite"), "no question before overwriting")
    check("changed", read(path) == b"new\n", "the other program's change was overwritten")


def vux_with_change(work, keys, args, change):
    """Runs vux with a wait first, and changes the file while it waits."""
    import threading
    import time
    timer = threading.Timer(0.5, change)
    timer.start()
    try:
        return vux(work, "wait:1500 " + keys, args)
    finally:
        timer.join()


def big_text(lines):
    return b"".join(b"line %d of a file read after its first screen is shown\n" % i for i in range(lines))


@case
def keys_typed_while_a_big_file_is_read_act_on_all_of_it(work):
    # Far more than the first screen's reading: the rest is read while vux
    # waits for input, or at the first key when keys come at once.
    text = big_text(300000)
    for keys in ("ctrl+End", "wait:1500 ctrl+End"):
        work = tempfile.mkdtemp(dir=work)
        path = os.path.join(work, "big.txt")
        write(path, text)
        run = vux(work, keys + ' "x" ctrl+w Enter ctrl+q', ["big.txt"])
        check(keys, run.status == 0, f"vux ended with {run.status}: {run.err[-300:]}")
        check(keys, read(path) == text + b"x\n", "the saved file is not the whole file with the typed x at its end")


@case
def quitting_while_a_big_file_is_read_ends_at_once(work):
    write(os.path.join(work, "big.txt"), big_text(2000000))
    run = vux(work, "ctrl+q", ["big.txt"], timeout=10)
    check("quit", run.status == 0, f"vux ended with {run.status}: {run.err[-300:]}")


@case
def backups_of_files_that_share_a_stem_are_two_files(work):
    write(os.path.join(work, "main.c"), "c\n")
    write(os.path.join(work, "main.h"), "h\n")
    os.makedirs(os.path.join(work, "home"))
    write(os.path.join(work, "home", "vux.cfg"), "MakeBackups=1\r\n")
    run = vux(work, '"x" ctrl+n "y" ctrl+z', ["main.c", "main.h"])
    check("backups", run.status == 0, f"vux ended with {run.status}")
    check("backups", read(os.path.join(work, "main.c.bak")) == b"c\n", "main.c.bak is not the old main.c")
    check("backups", read(os.path.join(work, "main.h.bak")) == b"h\n", "main.h.bak is not the old main.h")


@case
def a_tool_whose_command_line_would_be_cut_is_not_run(work):
    name = "n" * 150
    write(os.path.join(work, name), "x\n")
    os.makedirs(os.path.join(work, "home"))
    write(os.path.join(work, "home", "vux.cfg"), "Tool0=Touch|touch %f\r\n")
    before = sorted(os.listdir(work))
    run = vux(work, "F3 dump Enter", [name])
    check("cut", run.shown("Command line too long"), "no alert")
    after = sorted(set(os.listdir(work)) - {"keys", "dump", "state"})
    check("cut", after == sorted(set(before) - {"keys"}), f"the tool ran on another file: {after}")


@case
def fifos_and_devices_are_refused_and_nothing_waits(work):
    fifo = os.path.join(work, "fifo")
    os.mkfifo(fifo)
    for name in (fifo, "/dev/zero", "/dev/urandom", "/dev/full"):
        guard, timeout = memory_guard()
        run = vux(work, "dump Enter ctrl+q y", [name], prefix=guard, timeout=timeout)
        check(name, run.status != "hung", "vux waits for ever")
        check(name, run.shown("Not a regular file"), "no alert")
    # Write to the name of a FIFO from a buffer.
    write(os.path.join(work, "a.txt"), "a\n")
    run = vux(work, f'ctrl+w "{fifo}" Enter dump Enter ctrl+q y', ["a.txt"])
    check("write to a fifo", run.status != "hung", "Write waits for ever")
    check("write to a fifo", run.shown("Not a regular file"), "no alert")


@case
def settings_that_are_fifos_or_devices_do_not_hang_start_up(work):
    for name, what in (("vux.cfg", "fifo"), ("vux.syn", "fifo"), ("vux.msg", "fifo"), ("vux.cfg", "/dev/zero"),
                       ("vux.syn", "/dev/zero")):
        home = tempfile.mkdtemp(dir=work)
        if what == "fifo":
            os.mkfifo(os.path.join(home, name))
        else:
            os.symlink(what, os.path.join(home, name))
        write(os.path.join(work, "a.txt"), "a\n")
        guard, timeout = memory_guard()
        run = vux(work, "ctrl+q", ["a.txt"], home=home, prefix=guard, timeout=timeout)
        check(f"{name} {what}", run.status != "hung", "start-up waits for ever")
        check(f"{name} {what}", "Not a regular file" in run.err, f"no message: {run.err!r}")


@case
def planted_symlinks_are_not_written_through(work):
    victims = {n: os.path.join(work, n) for n in ("victim-in", "victim-out", "victim-bak")}
    for n, path in victims.items():
        write(path, f"{n} stays\n")
    os.symlink(victims["victim-in"], os.path.join(work, "_in_"))
    os.symlink(victims["victim-out"], os.path.join(work, "_out_"))
    os.symlink(victims["victim-bak"], os.path.join(work, "new.txt.bak"))
    os.makedirs(os.path.join(work, "home"))
    write(os.path.join(work, "home", "vux.cfg"), "MakeBackups=1\r\nTool0=Sort|sort %n\r\n")
    write(os.path.join(work, "a.txt"), "b\na\n")
    # A filter over the whole of a.txt, then a new file saved with backups on.
    run = vux(work, 'ctrl+Home shift+ctrl+End F3 wait:300 dump ctrl+w Enter ctrl+o "new.txt" Enter "n" ctrl+w Enter '
              'dump ctrl+q y', ["a.txt"])
    for n, path in victims.items():
        check("planted", read(path) == f"{n} stays\n".encode(), f"{n} was written through")
    check("planted", read(os.path.join(work, "a.txt")) == b"a\nb\n", "the filter did not run")
    check("planted", not os.path.islink(os.path.join(work, "new.txt.bak")), "the planted backup link stays")
    check("planted", read(os.path.join(work, "new.txt")) == b"n\n", "new.txt was not written")


@case
def stale_temporary_files_of_a_killed_vux_go_at_the_next_save(work):
    write(os.path.join(work, "a.txt"), "a\n")
    dead = subprocess.Popen(["true"])
    dead.wait()
    stale = os.path.join(work, f".a.txt.vux-{dead.pid}-AbCdEf")
    alive = os.path.join(work, f".a.txt.vux-{os.getpid()}-AbCdEf")
    other = os.path.join(work, ".a.txt.vux-notapid")
    for path in (stale, alive, other):
        write(path, "x" * 1000)
    vux(work, '"x" ctrl+z', ["a.txt"])
    check("stale", read(os.path.join(work, "a.txt")) == b"xa\n", "not saved")
    check("stale", not os.path.exists(stale), "the dead vux's temporary file stays")
    check("stale", os.path.exists(alive) and os.path.exists(other), "a file of a running process went")


@case
def a_save_in_place_keeps_a_visible_copy_until_it_is_done(work):
    path = os.path.join(work, "linked.txt")
    copy = path + ".vux-copy"
    old = b"old line\n" * 300000
    write(path, old)
    os.link(path, os.path.join(work, "other-link"))  # a second link: the save writes in place
    env = dict(os.environ, VUX_HOME=os.path.join(work, "home"), XDG_STATE_HOME=os.path.join(work, "state"))
    write(os.path.join(work, "keys"), '"x" ctrl+z')
    p = subprocess.Popen([VUX, "--headless", "--keys", "keys", "linked.txt"], cwd=work, env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seen = False
    while p.poll() is None:
        if os.path.exists(copy):
            seen = True
            break
    p.wait()
    check("copy", p.returncode == 0, f"the save ended with {p.returncode}")
    check("copy", read(path) == b"x" + old, "the save is not complete")
    check("copy", not os.path.exists(copy), "the copy stays after a complete save")
    # Whether or not the poll caught it, a copy left by a vux that died is named
    # when the file is opened next, and stays.
    write(copy, old)
    run = vux(work, "dump Enter ctrl+q", ["linked.txt"])
    check("copy", run.shown("old contents in"), "loading does not name the copy")
    check("copy", os.path.exists(copy), "the copy was removed")
    if not seen:
        print("note: the save was too quick to see its copy")


@case
def a_save_in_place_in_a_directory_vux_cannot_write_keeps_its_copy_where_loading_finds_it(work):
    ro = os.path.join(work, "ro")
    os.makedirs(ro)
    path = os.path.join(ro, "shared.txt")
    old = b"old line\n" * 300000
    write(path, old)
    os.chmod(path, 0o666)
    state = os.path.join(work, "state")
    os.makedirs(os.path.join(work, "home"))
    os.makedirs(state)
    os.chmod(work, 0o755)
    for d in (state, os.path.join(work, "home")):
        os.chmod(d, 0o777)
    os.chmod(ro, 0o555)
    st = os.stat(path)
    unfinished = os.path.join(state, "vux", "unfinished", f"{st.st_dev}-{st.st_ino}")
    # As root every directory is writable: the save runs as nobody.
    drop = (lambda: (os.setgid(65534), os.setuid(65534))) if os.getuid() == 0 else None
    env = dict(os.environ, VUX_HOME=os.path.join(work, "home"), XDG_STATE_HOME=state)
    write(os.path.join(work, "keys"), '"x" ctrl+z')
    os.chmod(os.path.join(work, "keys"), 0o644)
    p = subprocess.Popen([VUX, "--headless", "--keys", os.path.join(work, "keys"), path], cwd=work, env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=drop)
    seen = False
    while p.poll() is None:
        if os.path.exists(unfinished):
            seen = True
            break
    p.wait()
    check("unwritable copy", p.returncode == 0, f"the save ended with {p.returncode}")
    check("unwritable copy", read(path) == b"x" + old, "the save is not complete")
    check("unwritable copy", not os.path.exists(unfinished), "the copy stays after a complete save")
    # A copy that a vux which died left in the state directory is named when
    # the file is opened next, and stays.
    os.makedirs(os.path.dirname(unfinished), exist_ok=True)
    write(unfinished, old)
    run = vux(work, "dump Enter ctrl+q", [path])
    check("unwritable copy", run.shown("old contents in"), "loading does not name the copy")
    check("unwritable copy", os.path.exists(unfinished), "the copy was removed")
    os.chmod(ro, 0o755)
    if not seen:
        print("note: the save was too quick to see its copy")


@case
def a_filter_whose_input_file_is_a_fifo_runs_on_a_new_file(work):
    os.mkfifo(os.path.join(work, "_in_"))
    os.makedirs(os.path.join(work, "home"))
    write(os.path.join(work, "home", "vux.cfg"), "Tool0=Sort|sort %n\r\n")
    write(os.path.join(work, "a.txt"), "b\na\n")
    run = vux(work, "ctrl+Home shift+ctrl+End F3 wait:300 ctrl+z", ["a.txt"])
    check("fifo _in_", run.status != "hung", "the filter waits for ever")
    check("fifo _in_", read(os.path.join(work, "a.txt")) == b"a\nb\n", "the filter did not run")


@case
def errors_without_a_text_of_their_own_show_the_systems_text(work):
    os.symlink("loop", os.path.join(work, "loop"))
    run = vux(work, "dump Enter ctrl+q", ["loop"])
    check("ELOOP", run.shown("Too many levels of symbolic links"), "no clear alert for a symlink loop")


def main():
    if not shutil.which("prlimit"):
        print("prlimit not installed")
        return 77
    for function in cases:
        run_case(function)
    for f in failures:
        print("FAIL", f)
    print("file hazards: all cases held" if not failures else f"file hazards: {len(failures)} problem(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
