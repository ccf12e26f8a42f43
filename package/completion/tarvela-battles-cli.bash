# bash completion for tarvela-battles-cli and tarvela-battles, loaded by
# bash-completion from its completions folder.

# The roster files: the program's own type, any JSON file, and folders.
# bash-completion's own file completion reads what is typed as bash would
# (quotes, backslashes, a leading ~) and hands the names over whole, which
# readline then quotes on the line (compopt -o filenames), so that a name
# holding a blank, a tab, $(…), backticks or a glob character reaches the
# program as it is.
_tarvela_battles_rosters() {
  _filedir 'tarvela|json'
}

# Whether the words before the one completed hold "--", after which
# nothing is an option.
_tarvela_battles_options_ended() {
  local i
  for ((i = 1; i < cword; i++)); do
    [[ ${words[i]} == -- ]] && return 0
  done
  return 1
}

_tarvela_battles_cli() {
  local cur prev words cword
  # NAME:CLASS:LEVEL is one word, its colons included.
  _init_completion -n : || return
  # The program takes no word after "--": there is nothing to offer.
  _tarvela_battles_options_ended && return
  case $prev in
    -a | --attacker | -d | --defender)
      local head=${cur%:*} choices
      case $cur in
        *:*:*) choices="ВК вк vk 1 2 3 4 5 6 7" ;;
        *:*) choices="маг: боец: вампир: mage: fighter: vampire:" ;;
        *) return ;;
      esac
      local choice
      for choice in $choices; do
        [[ $choice == "${cur##*:}"* ]] && COMPREPLY+=("$head:$choice")
      done
      [[ $cur == *:*:* ]] || compopt -o nospace 2>/dev/null
      __ltrim_colon_completions "$cur"
      return
      ;;
    -r | --roster)
      _tarvela_battles_rosters
      [[ -z $cur ]] && COMPREPLY+=(-)
      return
      ;;
    --make-seal)
      # A new file: folders to put it in, no file already there to offer.
      _filedir -d
      return
      ;;
    --reveal)
      _filedir tarvela-secret
      return
      ;;
    --post)
      COMPREPLY=($(compgen -W "plain bbcode markdown" -- "$cur"))
      return
      ;;
    -s | --seed | --odds | --jobs | --seal | --secret | --words | --number)
      return
      ;;
  esac
  COMPREPLY=($(compgen -W "-a --attacker -d --defender -r --roster -s --seed --json --odds
                           --jobs --exact --make-seal --reveal --seal --secret --words
                           --number --post -h --help --version" -- "$cur"))
}

_tarvela_battles() {
  local cur prev words cword
  _init_completion || return
  # After "--" a word is the roster file, whatever it starts with.
  if _tarvela_battles_options_ended; then
    _tarvela_battles_rosters
    return
  fi
  [[ $prev == --seed ]] && return
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--seed" -- "$cur"))
  else
    _tarvela_battles_rosters
  fi
}

complete -F _tarvela_battles_cli tarvela-battles-cli
complete -F _tarvela_battles tarvela-battles
