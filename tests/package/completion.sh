#!/usr/bin/env bash
# tests/package/completion.sh FOLDER: the shell completions in FOLDER
# offer what each position of a command line takes. bash's is driven as
# readline drives it (the words split at blanks and colons, as bash does),
# zsh's in a pseudo-terminal, as a user's Tab drives it; and in both shells,
# in a pseudo-terminal, a file name no shell takes as it stands (a blank,
# a tab, a quote, $(…), backticks, glob characters) is completed quoted, so
# that the program gets it whole and the shell runs nothing of it.
set -uo pipefail
folder=$(cd "$1" && pwd)
if [ ! -f /usr/share/bash-completion/bash_completion ]; then
  echo "SKIPPED: bash-completion is missing (Debian package bash-completion)"
  exit 0
fi
. /usr/share/bash-completion/bash_completion
. "$folder/tarvela-battles-cli.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/a.tarvela" "$work/b.json" "$work/c.txt" "$work/-x.tarvela"
mkdir "$work/d"
cd "$work"

failed=0
# complete LINE EXPECTED: the replies to LINE, the cursor at its end.
complete_line() {
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  read -ra COMP_WORDS <<<"${COMP_LINE//:/ : }"
  [[ $COMP_LINE == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  local program=${COMP_WORDS[0]} function
  function=$(complete -p "$program" | sed 's/.*-F \([^ ]*\) .*/\1/')
  "$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [ "$got" != "$2" ]; then
    echo "«$1»: offered «$got», expected «$2»"
    failed=1
  fi
}
complete_line 'tarvela-battles-cli --j' '--jobs --json '
complete_line 'tarvela-battles-cli -a Альфа:ма' 'маг: '
complete_line 'tarvela-battles-cli -d Бета:f' 'fighter: '
complete_line 'tarvela-battles-cli -a Альфа:маг:v' 'vk '
complete_line 'tarvela-battles-cli -a :vampire:' '1 2 3 4 5 6 7 vk ВК вк '
complete_line 'tarvela-battles-cli -r ' '- -x.tarvela a.tarvela b.json d '
complete_line 'tarvela-battles-cli --seed ' ' '
complete_line 'tarvela-battles-cli --po' '--post '
complete_line 'tarvela-battles-cli --post b' 'bbcode '
complete_line 'tarvela-battles-cli --re' '--reveal '
complete_line 'tarvela-battles ' '-x.tarvela a.tarvela b.json d '
complete_line 'tarvela-battles --s' '--seed '
complete_line 'tarvela-battles -' '--seed '
# After "--" no word is an option: the window takes its file there, the
# command line nothing.
complete_line 'tarvela-battles -- ' '-x.tarvela a.tarvela b.json d '
complete_line 'tarvela-battles -- -' '-x.tarvela '
complete_line 'tarvela-battles-cli -- -' ' '
complete_line 'tarvela-battles-cli -a A:маг:1 -- ' ' '

# zsh's, driven in a pseudo-terminal: compadd is wrapped to write down
# every match it is given, a Tab completes the line, and a command typed
# after it (the line erased first) says when zsh is done. The line is typed
# only once zsh shows its prompt, which it does when its line editor holds
# the terminal: typed before, while the terminal still edits lines itself,
# the Tab would be a plain character and Ctrl-U would erase what came before.
zsh_matches() {
  rm -f "$zsh_out"
  zsh -f -c '
    zmodload zsh/zpty
    zpty z zsh -f -i
    zpty -w z "PROMPT=; unsetopt beep; fpath=(${(q)1} \$fpath); autoload -U compinit; compinit -u -d ${(q)2}.dump"
    zpty -w z "compadd() { if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\\ * ]]; then builtin compadd \"\$@\"; return; fi; typeset -a hits; builtin compadd -A hits \"\$@\"; (( \$#hits )) && print -rl -- \$hits >> ${(q)2}; builtin compadd \"\$@\"; }"
    zpty -w z "PROMPT=\$'"'"'\\x52EADY> '"'"'"
    zpty -r z got "*READY> *"
    zpty -n -w z "$3"$'"'"'\t\C-u'"'"'"print DO\"\"NE"$'"'"'\n'"'"'
    zpty -r z got "*DONE*"
    zpty -d z' zsh "$folder" "$zsh_out" "$1"
  sort "$zsh_out" 2>/dev/null | tr '\n' ' '
}
zsh_line() {
  local got
  got=$(zsh_matches "$1")
  if [ "$got" != "$2" ]; then
    echo "zsh: «$1»: offered «$got», expected «$2»"
    failed=1
  fi
}
if command -v zsh >/dev/null; then
  zsh_out=$(mktemp -d)/matches
  zsh_line 'tarvela-battles-cli --j' '--jobs --json '
  zsh_line 'tarvela-battles-cli -a Альфа:м' 'маг '
  zsh_line 'tarvela-battles-cli -d Бета:f' 'fighter '
  zsh_line 'tarvela-battles-cli -a :vampire:' '1 2 3 4 5 6 7 vk ВК вк '
  zsh_line 'tarvela-battles-cli -r ' '- -x.tarvela a.tarvela b.json d '
  zsh_line 'tarvela-battles ' '-x.tarvela a.tarvela b.json d '
  zsh_line 'tarvela-battles -- -' '-x.tarvela '
  zsh_line 'tarvela-battles-cli -- -' ''
  rm -rf "$(dirname "$zsh_out")"
fi

# Hostile names, each completed from its first character in a shell of a
# pseudo-terminal, then run: the program, a function of the shell's here,
# writes down the arguments it got. Nothing in a name may run: a file
# "pwned" would say that something did. zsh's zpty drives both shells.
if ! command -v zsh >/dev/null; then
  [ "$failed" = 0 ] || exit 1
  echo "SKIPPED: zsh is missing (Debian package zsh)"
  exit 0
fi
hostile=$(mktemp -d)
names=("a roster.json" 'b$(touch pwned).json' 'c`touch pwned`.tarvela' "e'quote.json"
       'f?[x]*.json' "g"$'\t'"tab.json" '-h.tarvela')
for name in "${names[@]}"; do touch "$hostile/$name"; done
# A file the glob in the fifth name would match, were it expanded.
touch "$hostile/fax.json" "$hostile/faxy.json"
# pty_args SHELL SETUP LINE: what the program got when LINE was typed with
# a Tab at its end and Enter, in SHELL started in the hostile folder after
# SETUP; one argument a line.
pty_args() {
  rm -f "$hostile/.args"
  # readline without the user's own settings.
  (cd "$hostile" && INPUTRC=/dev/null zsh -f -c '
    zmodload zsh/zpty
    zpty z "$1"
    zpty -w z "$2"
    zpty -w z "PS1=\$'"'"'\\x52EADY> '"'"'; PROMPT=\$PS1"
    zpty -r z got "*READY> *"
    zpty -n -w z "$3"$'"'"'\t\n'"'"'
    zpty -w z "echo DO\"\"NE"
    zpty -r z got "*DONE*"
    zpty -d z' zsh "$@")
  [ -f "$hostile/.args" ] && tr '\0' '\n' <"$hostile/.args"
}
record='() { printf "%s\0" "$@" >.args; }'
bash_setup="bind 'set bell-style none'; . /usr/share/bash-completion/bash_completion; . ${folder@Q}/tarvela-battles-cli.bash; tarvela-battles-cli$record; tarvela-battles$record"
zsh_setup="unsetopt beep; fpath=(${folder@Q} \$fpath); autoload -U compinit; compinit -u -d ${hostile@Q}.dump; tarvela-battles-cli$record; tarvela-battles$record"
shells=("bash --norc --noprofile -i|$bash_setup" "zsh -f -i|$zsh_setup")
for shell in "${shells[@]}"; do
  IFS='|' read -r start setup <<<"$shell"
  for name in "${names[@]}"; do
    # Typed up to where it is the one name to complete: its first
    # character, which no other name shares, but for the glob's decoys.
    first=${name:0:1}
    [[ $name == f* ]] && first=f?
    if [ "$first" = - ]; then
      lines=("tarvela-battles -- -|--
$name")
    else
      lines=("tarvela-battles-cli -r $first|-r
$name" "tarvela-battles $first|$name")
    fi
    for line in "${lines[@]}"; do
      typed=${line%%|*}
      expected=${line#*|}
      got=$(pty_args "$start" "$setup" "$typed")
      if [ "$got" != "$expected" ]; then
        echo "${start%% *}: «$typed» + Tab ran the program with «${got//$'\n'/» «}», expected «${expected//$'\n'/» «}»"
        failed=1
      fi
    done
  done
  if [ -e "$hostile/pwned" ]; then
    echo "${start%% *}: completing a file name ran a command of the name"
    failed=1
    rm -f "$hostile/pwned"
  fi
done
rm -rf "$hostile" "$hostile.dump"
[ "$failed" = 0 ] && echo "the completions offer what each position takes"
exit "$failed"
