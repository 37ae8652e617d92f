# bash completion for vux: its options, and file names everywhere else.
# SPDX-License-Identifier: MIT

_vux() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    # The words after --keys and --dump are file names; -o default completes them.
    case $prev in
        --keys | --dump) return 0 ;;
    esac
    if [[ $cur == -* ]]; then
        local options=(-a -b -e -f -h -i -r -w -g -s -t '-?' --help --version
            --term --window --headless --keys --dump --dump-attrs)
        local option
        for option in "${options[@]}"; do
            [[ $option == "$cur"* ]] && COMPREPLY+=("$option")
        done
    fi
    return 0
}
complete -o default -F _vux vux
