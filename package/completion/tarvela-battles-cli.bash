# bash completion for tarvela-battles-cli and tarvela-battles, loaded by
# bash-completion from its completions folder.

# The roster files: the program's own type, any JSON file, and folders.
_tarvela_battles_rosters() {
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -f -X '!*.@(tarvela|json)' -- "$1") $(compgen -d -- "$1"))
}

_tarvela_battles_cli() {
  local cur prev words cword
  # NAME:CLASS:LEVEL is one word, its colons included.
  _init_completion -n : || return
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
      _tarvela_battles_rosters "$cur"
      [[ -z $cur ]] && COMPREPLY+=(-)
      return
      ;;
    -s | --seed | --odds | --jobs)
      return
      ;;
  esac
  COMPREPLY=($(compgen -W "-a --attacker -d --defender -r --roster -s --seed --json --odds
                           --jobs --exact -h --help --version" -- "$cur"))
}

_tarvela_battles() {
  local cur prev words cword
  _init_completion || return
  [[ $prev == --seed ]] && return
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--seed" -- "$cur"))
  else
    _tarvela_battles_rosters "$cur"
  fi
}

complete -F _tarvela_battles_cli tarvela-battles-cli
complete -F _tarvela_battles tarvela-battles
