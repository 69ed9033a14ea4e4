# bash completion of the Korvantis programs and tools: korvanpc (its commands, their options,
# the options' values, data files), korvacfg (options, presets, Y|N, drive letters), korvaweb (options, data files), formbuild,
# helpbuild, Kornpc02 and Kornpc01. Installed under each command's name in
# share/bash-completion/completions, where bash-completion loads it on the first Tab.

# Offers the words of $1 that start with the word being completed.
_korva_words() {
  local word
  COMPREPLY=()
  while IFS= read -r word; do
    [[ -n $word ]] && COMPREPLY+=("$word")
  done < <(compgen -W "$1" -- "$cur")
}

# Offers folders and the files whose names end in one of the endings given (any letter case;
# none given: every file).
_korva_files() {
  local IFS=$'\n' name ending lower
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -d -- "$cur"))
  for name in $(compgen -f -- "$cur"); do
    [[ -d $name ]] && continue
    if (($# == 0)); then
      COMPREPLY+=("$name")
      continue
    fi
    lower=${name,,}
    for ending in "$@"; do
      if [[ $lower == *"$ending" ]]; then
        COMPREPLY+=("$name")
        break
      fi
    done
  done
}

_korvanpc() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  # --option=value: bash splits at "=", so the option is the word before it.
  if [[ $prev == = ]]; then prev=${COMP_WORDS[COMP_CWORD - 2]}; elif [[ $cur == = ]]; then prev=${COMP_WORDS[COMP_CWORD - 1]}; cur=; fi
  local commands="generate edit reroll delete list export import print"
  local command="" edition=2.0 i
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == --edition ]]; then
      edition=${COMP_WORDS[i + 1]}
    elif [[ -z $command && ${COMP_WORDS[i]} != -* && " $commands " == *" ${COMP_WORDS[i]} "* ]]; then
      command=${COMP_WORDS[i]}
    fi
  done
  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then _korva_words "--help --version"; else _korva_words "$commands"; fi
    return
  fi

  # Letter case and blanks of a role name are ignored: the roles are offered without them.
  local roles="cop corporate fixer jock media medtech netrunner nomad pirate privateeye punk rocker solo techie"
  [[ $edition == 1.0 ]] && roles=${roles/medtech /}
  case $prev in
    --edition) _korva_words "2.0 1.0"; return ;;
    -r | --role) _korva_words "$roles"; return ;;
    -f | --format)
      if [[ $command == list ]]; then _korva_words "text json"; else _korva_words "text markdown json csv html pdf"; fi
      return
      ;;
    --layout) _korva_words "sheet card mini roster"; return ;;
    --paper) _korva_words "a4 letter"; return ;;
    --sort) _korva_words "role name record"; return ;;
    --section) _korva_words "stats skills cyberware personality weapon name"; return ;;
    --data) _korva_files .dat; return ;;
    --save) [[ $cur != -* ]] && { _korva_files .dat; return; } ;;
    -o | --output) _korva_files; return ;;
    -n | --count | -s | --seed | --name | --search | --set | --note | --expect-name) COMPREPLY=(); return ;;
  esac

  local options
  case $command in
    generate) options="--edition --role --count --seed --format --output --layout --paper --save --no-names --data --allow-duplicates --set --note --quiet --no-notes" ;;
    edit) options="--edition --data --dry-run --expect-name --set --note" ;;
    reroll) options="--edition --data --dry-run --expect-name --role --name --search --section --seed" ;;
    delete) options="--edition --data --dry-run --role --name --search --expect-name --yes" ;;
    list) options="--edition --data --role --name --sort --search --format" ;;
    export) options="--edition --data --role --name --sort --search --format --output --layout --paper --quiet --no-notes" ;;
    import) options="--edition --data --allow-duplicates" ;;
    print) options="--edition --data --role --name --sort --search" ;;
  esac
  if [[ $cur == -* ]]; then
    _korva_words "--help $options"
  elif [[ $command == import ]]; then
    _korva_files .dat .json
  elif [[ $command != generate ]]; then
    _korva_files .dat
  fi
}

_korvacfg() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  if [[ $prev == = ]]; then prev=${COMP_WORDS[COMP_CWORD - 2]}; elif [[ $cur == = ]]; then prev=${COMP_WORDS[COMP_CWORD - 1]}; cur=; fi
  case $prev in
    --file) _korva_files; return ;;
    --preset)
      _korva_words "$("${COMP_WORDS[0]}" --list-presets 2>/dev/null | cut -f1)"
      [[ ${#COMPREPLY[@]} -gt 0 ]] || _korva_words "plain escp pcl"
      return
      ;;
    --graphics | --double-strike) _korva_words "Y N"; return ;;
    --drive) _korva_words "none A B C D E F G H I J K L M N O P Q R S T U V W X Y Z"; return ;;
    --code | --colors) COMPREPLY=(); return ;;
  esac
  _korva_words "--file --preset --code --graphics --double-strike --colors --drive --show --list-presets --help --version"
}

_korvaweb() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    --edition) _korva_words "2.0 1.0"; return ;;
    --listen) _korva_words "127.0.0.1:8470 127.0.0.1:0 0.0.0.0:8470"; return ;;
    --cert | --key) _korva_files .pem; return ;;
    --allow-host) COMPREPLY=(); return ;;
  esac
  if [[ $cur == -* ]]; then
    _korva_words "--edition --listen --allow-host --cert --key --open --help --version"
  else
    _korva_files .dat
  fi
}

_korva_formbuild() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    --edition) _korva_words "2.0 1.0"; return ;;
    --source) _korva_files .frm; return ;;
  esac
  if [[ $cur == -* ]]; then _korva_words "--edition --source --version"; else _korva_files; fi
}

_korva_helpbuild() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [[ $cur == -* ]]; then _korva_words "--version"; else _korva_files; fi
}

_korva_program() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  _korva_words "--help --version"
}

complete -F _korvanpc korvanpc
complete -F _korvacfg korvacfg
complete -F _korvaweb korvaweb
complete -F _korva_formbuild formbuild
complete -F _korva_helpbuild helpbuild
complete -F _korva_program Kornpc02 Kornpc01
