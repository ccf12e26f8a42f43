#!/usr/bin/env bash
# tests/package/completion.sh FOLDER: the shell completions in FOLDER
# offer what each position of a command line takes. bash's is driven as
# readline drives it (the words split at blanks and colons, as bash does),
# zsh's in a pseudo-terminal, as a user's Tab drives it.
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
touch "$work/a.tarvela" "$work/b.json" "$work/c.txt"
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
complete_line 'tarvela-battles-cli -r ' '- a.tarvela b.json d '
complete_line 'tarvela-battles-cli --seed ' ' '
complete_line 'tarvela-battles ' 'a.tarvela b.json d '
complete_line 'tarvela-battles --s' '--seed '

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
  zsh_line 'tarvela-battles-cli -r ' '- a.tarvela b.json d '
  zsh_line 'tarvela-battles ' 'a.tarvela b.json d '
  rm -rf "$(dirname "$zsh_out")"
fi
[ "$failed" = 0 ] && echo "the completions offer what each position takes"
exit "$failed"
