# Debian packages vux needs to build and test; sourced by the other scripts.
VUX_PACKAGES="build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core tmux xvfb xdotool xfonts-base python3 groff-base zsh"
# Unicode properties of UTF-8 text.
VUX_PACKAGES="$VUX_PACKAGES libutf8proc-dev"
# The window host: X11 calls, fonts for CJK and emoji, and what its tests use.
VUX_PACKAGES="$VUX_PACKAGES libx11-dev fonts-wqy-microhei fonts-symbola x11-xkb-utils x11-utils xclip openbox"

# Installs what is missing when run as root; otherwise prints the one line that would.
vux_install_packages() {
    local missing=""
    for p in $VUX_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" = 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing
    else
        echo "vux needs these packages; run:"
        echo "  sudo apt-get install -y$missing"
        return 1
    fi
}

# Configures and builds into $1 with any extra CMake arguments.
vux_build() {
    local dir="$1"; shift
    cmake -S "$VUX_ROOT" -B "$dir" -G Ninja "$@" >/dev/null && ninja -C "$dir"
}
