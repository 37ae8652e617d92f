#!/bin/bash
# The shell completions of vux: bash's options from a table, then file names
# and options typed into an interactive bash (and zsh) in tmux, so what is
# checked is what a user gets.
# Usage: completion_test.sh BASH_COMPLETION_FILE ZSH_COMPLETION_FILE
set -u
completion=$(realpath "$1")
zsh_dir=$(dirname "$(realpath "$2")")
scratch=$(mktemp -d)
trap 'for s in bash zsh; do tmux -L "vux-completion-$s-$$" kill-server 2>/dev/null; done; rm -rf "$scratch"' EXIT
cd "$scratch"
touch -- -x notes-on-vux.txt     # -x would match a "-?" left unquoted
failures=0

. "$completion"
check() {  # words... => expected replies
    local expected=$1; shift
    COMP_WORDS=(vux "$@"); COMP_CWORD=$#
    _vux
    local got="${COMPREPLY[*]}"
    if [ "$got" != "$expected" ]; then
        echo "FAIL: vux $* -> [$got], expected [$expected]"
        failures=$((failures + 1))
    fi
}
check "--help --headless" --he
check "--version" --v
check "--dump --dump-attrs" --du
check "-a -b -e -f -h -i -r -w -g -s -t -? --help --version --term --window --headless --keys --dump --dump-attrs" -
check "" --keys ""
check "" note
spec=$(complete -p vux)
[[ $spec == *"-o default"* ]] || { echo "FAIL: file names are not completed: $spec"; failures=$((failures + 1)); }

# File names and options as a user gets them.
start_shell() {  # command set-up: a fresh shell in tmux with the completion loaded
    server="vux-completion-$shell-$$"
    tmux -L "$server" -f /dev/null new-session -d -x 100 -y 10 "env -i HOME=$scratch TERM=xterm $1"
    tmux -L "$server" send-keys "cd $scratch && $2 && PS1='$ ' && clear" Enter
    for _ in $(seq 100); do  # the bare prompt: the shell is ready for keys
        [ "$(tmux -L "$server" capture-pane -p 2>/dev/null | grep -v '^$')" = '$' ] && return 0
        sleep 0.1
    done
    echo "FAIL: $shell did not start"
    failures=$((failures + 1))
}
typed() {  # line keys... => the prompt shows line (tmux drops trailing blanks)
    local want=$1 line=""; shift
    tmux -L "$server" send-keys C-u "$@"
    for _ in $(seq 100); do
        line=$(tmux -L "$server" capture-pane -p 2>&1 | grep '^\$ \|server' | tail -1)
        [ "$line" = "\$ $want" ] && return 0
        sleep 0.1
    done
    echo "FAIL: $shell prompt shows [$line], expected [\$ $want]"
    failures=$((failures + 1))
}
for shell in bash zsh; do
    command -v tmux >/dev/null && command -v $shell >/dev/null || { echo "no tmux or $shell: $shell not tried"; continue; }
    if [ $shell = bash ]; then
        start_shell "bash --norc --noprofile -i" ". $completion"
    else
        start_shell "zsh -f" "fpath=($zsh_dir \$fpath) && autoload -Uz compinit && compinit -u"
    fi
    typed "vux notes-on-vux.txt" "vux note" Tab
    typed "vux --headless" "vux --head" Tab
    typed "vux --keys notes-on-vux.txt" "vux --keys no" Tab
    typed "vux -r notes-on-vux.txt" "vux -r no" Tab
done
[ $failures = 0 ] && echo "shell completion: all cases pass"
exit $((failures > 0))
