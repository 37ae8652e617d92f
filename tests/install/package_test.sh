#!/bin/bash
# The packager's build, as the README gives it: configured without the tests,
# the benchmarks, GoogleTest or Google Benchmark, installed stripped into a
# temporary root and run from another directory. Then, as root with dpkg, the
# Debian packages that cpack makes are installed, used and removed again.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
version=$(sed -n 's/^project(vux VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

echo "-- packager's build in $build"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVUX_TESTS=OFF -DVUX_BENCH=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$scratch/configure.log" ||
    { cat "$scratch/configure.log"; fail "configure"; }
ninja -C "$build" >"$scratch/build.log" || { tail -50 "$scratch/build.log"; fail "build"; }
root="$scratch/root"
DESTDIR="$root" cmake --install "$build" --strip >/dev/null

for file in usr/bin/vux usr/share/vux/vux.syn usr/share/man/man1/vux.1 usr/share/doc/vux/LICENSE \
    usr/share/bash-completion/completions/vux usr/share/zsh/vendor-completions/_vux; do
    [ -f "$root/$file" ] || fail "not installed: /$file"
done
sections=$(readelf -S "$root/usr/bin/vux")
grep -q -E '\.symtab|\.debug_' <<<"$sections" && fail "vux is not stripped"
# The program itself needs only the C and C++ run-time libraries and utf8proc:
# SDL is the window host's.
needed=$(readelf -d "$root/usr/bin/vux" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
    grep -v -x -e 'libc\.so\.6' -e 'libstdc++\.so\.6' -e 'libm\.so\.6' -e 'libgcc_s\.so\.1' \
        -e 'libutf8proc\.so\.[0-9]*' || true)
[ -z "$needed" ] || fail "vux needs more than libc, libstdc++ and utf8proc: $needed"

# Runs the program $1 headless on a scratch file from a directory of its own:
# types a word, saves and quits.
headless_edit() {
    local elsewhere="$scratch/elsewhere"
    rm -rf "$elsewhere" && mkdir -p "$elsewhere/config" "$elsewhere/state"
    printf 'int x;\n' >"$elsewhere/note.c"
    printf '"static " dump ctrl+z\n' >"$elsewhere/keys"
    local status=0
    (cd "$elsewhere" && VUX_HOME="$elsewhere/config" XDG_STATE_HOME="$elsewhere/state" \
        "$1" --headless --keys keys --dump dump --dump-attrs -40x8 note.c) || status=$?
    [ $status = 0 ] || fail "$1 headless: exit status $status"
    [ "$(cat "$elsewhere/note.c")" = "static int x;" ] || fail "$1 headless: the file holds $(cat "$elsewhere/note.c")"
    grep -q '^static int x; *$' "$elsewhere/dump" || fail "$1 headless: the screen shows no edit"
    # The attribute rows follow the 8 text rows; the first row's cells 0 ("s" of
    # the keyword static) and 11 ("x") differ when the syntax file was found.
    attrs=$(sed -n '10p' "$elsewhere/dump")
    keyword_attr=${attrs:0:2} plain_attr=${attrs:22:2}
}

echo "-- the installed program, run from another directory"
said=$(cd / && "$root/usr/bin/vux" --version) || fail "vux --version failed"
[ "$said" = "vux $version" ] || fail "vux --version says: $said"
headless_edit "$root/usr/bin/vux"

if [ "$(id -u)" != 0 ] || ! command -v dpkg >/dev/null || ! command -v cpack >/dev/null; then
    echo "-- not root or no dpkg: the Debian packages are not tried"
    exit 0
fi
if dpkg-query -W -f='${Status}' vux 2>/dev/null | grep -q 'ok installed'; then
    echo "-- a vux package is installed already: the Debian packages are not tried"
    exit 0
fi
echo "-- Debian packages"
rm -f "$build"/vux*.deb
(cd "$build" && cpack -G DEB >"$scratch/cpack.log") || { cat "$scratch/cpack.log"; fail "cpack"; }
debs=("$build"/vux*.deb)
[ -f "$build/vux_${version}_$(dpkg --print-architecture).deb" ] || fail "no vux package: ${debs[*]}"
depends=$(dpkg-deb -f "$build/vux_${version}_$(dpkg --print-architecture).deb" Depends)
grep -qi sdl <<<"$depends" && fail "the vux package depends on SDL: $depends"
packages=()
for deb in "${debs[@]}"; do packages+=("$(dpkg-deb -f "$deb" Package)"); done
removed=0
remove() { ((removed)) || dpkg -r "${packages[@]}" >/dev/null; removed=1; }
trap 'remove; rm -rf "$scratch"' EXIT
dpkg -i "${debs[@]}" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -i"; }
[ "$(/usr/bin/vux --version)" = "vux $version" ] || fail "the packaged vux says: $(/usr/bin/vux --version)"
headless_edit /usr/bin/vux
[ "$keyword_attr" != "$plain_attr" ] || fail "the installed vux found no syntax colours (attributes $attrs)"
[ -f /usr/share/man/man1/vux.1 ] || fail "dpkg -i put no manual page"
if command -v man >/dev/null; then man -w vux >/dev/null 2>&1 || fail "man finds no page for vux"; fi
remove
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' && fail "$package is still installed"
done
for path in /usr/bin/vux /usr/share/vux /usr/share/man/man1/vux.1.gz /usr/share/man/man1/vux.1; do
    [ ! -e "$path" ] || fail "dpkg -r left $path"
done
echo "-- packages ${packages[*]} installed, used and removed"
