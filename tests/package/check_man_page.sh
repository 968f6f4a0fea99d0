#!/usr/bin/env bash
# The manual page renders without a warning, and documents every long option
# that `npcgen --help` prints, so an option added without documentation fails.
# Usage: check_man_page.sh PROGRAM MAN_PAGE
. "$(dirname "$0")/lib.sh"
need man man-db
program=$1 page=$2

export LC_ALL=C.UTF-8 MANWIDTH=80
warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
rendered=$(man --warnings -l "$page" 2>"$warnings")
if [ -s "$warnings" ]; then
  cat "$warnings" >&2
  fail "man reports warnings for $page"
fi

options=$("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "$program --help shows no long option"
missing=()
for option in $options; do
  # Whole options only: --list must not pass for --list-something.
  grep -qE -- "${option}([^a-z-]|\$)" <<<"$rendered" || missing+=("$option")
done
if ((${#missing[@]} > 0)); then
  fail "the manual page does not document ${missing[*]}"
fi
echo "documented: $(echo $options)"
