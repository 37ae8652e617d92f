# Sourced by the vux-against-vim scripts: checks the tools, finds or generates
# the big file, makes a work directory. Expects $1 BUILD_DIR, $2 FILE, $3 RUNS
# and the script's name in $script.
build=${1:?usage: $script BUILD_DIR [FILE] [RUNS]}
file=${2:-}
runs=${3:-5}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
vux=$build/vux
[ -x "$vux" ] || { echo "no vux in $build" >&2; exit 1; }
command -v vim >/dev/null || { echo "vim is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 1; }

if [ -z "$file" ]; then
    file=${TMPDIR:-/tmp}/vux-bench/big.c
    if [ ! -f "$file" ]; then
        mkdir -p "$(dirname "$file")"
        python3 "$here/gen_c_file.py" "$file"
    fi
fi
size=$(stat -c %s "$file")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
