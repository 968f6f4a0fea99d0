#!/usr/bin/env bash
# Completion of npcgen in a real bash with bash-completion, from the file as
# `cmake --install` puts it: options, names with blanks and non-ASCII letters
# (which must come back as correctly quoted words), and files.
# Usage: check_completion.sh PROGRAM STAGE_DIR
. "$(dirname "$0")/lib.sh"
bash_completion=/usr/share/bash-completion/bash_completion
if [ ! -f "$bash_completion" ]; then
  echo "SKIP: bash-completion is not installed (scripts/setup installs it)"
  exit "$skip_status"
fi
program=$(realpath "$1") stage=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

npcgen=$program

# bash-completion is not written for `set -eu`.
set +eu
. "$bash_completion"
BASH_COMPLETION_USER_DIR=$stage/usr/share/bash-completion __load_completion npcgen ||
  fail "no completion found in $stage/usr/share/bash-completion/completions"
[[ $(complete -p npcgen) == "complete -F _npcgen npcgen" ]] ||
  fail "npcgen completes with \"$(complete -p npcgen)\""

failures=0

# complete WORD...: runs the completion as bash does on a command line of
# these words, the last being the one completed; "=" stands for the sign
# glued to its neighbours (--species=mon).
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE=
  local word previous=
  for word in "$@"; do
    if [[ -n $COMP_LINE && $word != "=" && $previous != "=" ]]; then
      COMP_LINE+=" "
    fi
    COMP_LINE+=$word
    previous=$word
  done
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _npcgen "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
}

# The words the shell reads from the completions, one a line: each must be
# exactly one word once the shell has removed its quoting.
as_shell_words() {
  local reply
  for reply in "${COMPREPLY[@]}"; do
    eval "set -- $reply"
    if (($# != 1)); then
      echo "<$reply is $# words>"
    else
      printf '%s\n' "$1"
    fi
  done
}

# expect NAME EXPECTED GOT: EXPECTED and GOT are lists, one item a line.
expect() {
  if [[ $2 != "$3" ]]; then
    printf 'FAIL: %s\n  expected: %s\n  got:      %s\n' "$1" "${2//$'\n'/ | }" "${3//$'\n'/ | }" >&2
    failures=$((failures + 1))
  fi
}

# What is typed (the words as the shell hands them over, written in shell
# syntax) and what it completes to (| between words), as the shell reads it.
while IFS=$'\t' read -r typed expected; do
  eval "words=($typed)"
  complete_line "$npcgen" "${words[@]}"
  expect "npcgen $typed" "${expected//|/$'\n'}" "$(as_shell_words)"
done <<'EOF'
--spe	--species
--no	--no-shamans-or-savages
--species Mon	Mon Calamari
-s moncal	Mon Calamari
--species = mon	Mon Calamari
--species twi	Twi´lek
--species Twi´	Twi´lek
--species 'Mon\ C'	Mon Calamari
--level v	Veteran
-l MIN	Minor hero/villan
--level m	Minor hero/villan|Major hero/villan
--type pir	Smuggler/pirate
-t bounty	Bountyhunter/ Outlaw
--type thief/	Thief/agent
--format j	json
-f ''	text|markdown|json|foundry|foundry-module
--line-ends ''	crlf|lf
--list ''	levels|species|types|formats
--list s	species
--species xyz	
--count ''	
--seed ''	
EOF

# Inside a quote the user opened, names come as they are: the shell itself
# keeps the blank and closes the quote.
complete_line "$npcgen" --species '"Mon'
expect 'npcgen --species "Mon' "Mon Calamari" "$(printf '%s\n' "${COMPREPLY[@]}")"
complete_line "$npcgen" --type "'force"
expect "npcgen --type 'force" "Force user" "$(printf '%s\n' "${COMPREPLY[@]}")"

# Every name the program lists completes, in its order, whatever the locale.
for locale in C.UTF-8 C; do
  for what in levels species types formats; do
    case $what in
      levels) option=--level ;; species) option=--species ;;
      types) option=--type ;; formats) option=--format ;;
    esac
    LC_ALL=$locale complete_line "$npcgen" "$option" ''
    expect "LC_ALL=$locale npcgen $option (all)" "$("$npcgen" --list "$what")" "$(LC_ALL=$locale as_shell_words)"
  done
done

# Input and output take files and folders, blanks and all.
mkdir "$work/files" "$work/files/actors"
touch "$work/files/my crew.txt"
for option in --input -o; do
  complete_line "$npcgen" "$option" "$work/files/"
  expect "npcgen $option <folder>/" "$work/files/actors"$'\n'"$work/files/my crew.txt" \
    "$(printf '%s\n' "${COMPREPLY[@]}" | sort)"
done

if ((failures > 0)); then
  echo "$failures completion checks failed" >&2
  exit 1
fi
echo "completion checks passed"
