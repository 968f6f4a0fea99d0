#!/usr/bin/env bash
# The menu entry as installed is valid, and starts the program with its icon.
# Usage: check_desktop_entry.sh STAGE_DIR
. "$(dirname "$0")/lib.sh"
need desktop-file-validate desktop-file-utils
share=$1/usr/share
entry=$share/applications/org.example.npcgen.desktop
desktop-file-validate "$entry"

exec_line=$(grep '^Exec=' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
[ "$exec_line" = "Exec=npcgen" ] || fail "the entry runs \"$exec_line\""
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon \"$icon\" is installed"
echo "valid: $entry"
