#!/usr/bin/env bash
# The package holds the program where Debian keeps games, and everything a
# desktop program brings along.
# Usage: check_contents.sh DEB_DIR
. "$(dirname "$0")/lib.sh"
deb=$(the_deb "$1")
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|')

expected=(
  /usr/games/npcgen
  /usr/share/applications/org.example.npcgen.desktop
  /usr/share/metainfo/org.example.npcgen.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/npcgen.svg
  /usr/share/man/man6/npcgen.6.gz
  /usr/share/bash-completion/completions/npcgen
  /usr/share/npcgen/story-tables.schema.json
  /usr/share/npcgen/story-tables.json
  /usr/share/npcgen/tie-tables.json
  /usr/share/npcgen/npcgen-characters.schema.json
  /usr/share/doc/npcgen/copyright
  /usr/share/doc/npcgen/changelog.gz
)
for size in 16 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/npcgen.png")
done

missing=()
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$files" || missing+=("$path")
done
((${#missing[@]} == 0)) || fail "the package lacks ${missing[*]}"
# Each PNG icon is drawn at the size its folder says.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for size in 16 32 48 64 128 256; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/npcgen.png" | grep -q "PNG image data, $size x $size," ||
    fail "the ${size}x${size} icon is $(file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/npcgen.png")"
done
# The bin/ copy is for plain installs only.
if grep -q '^/usr/bin/' <<<"$files"; then
  fail "the package has a program in /usr/bin: $(grep '^/usr/bin/' <<<"$files")"
fi
echo "the package holds all ${#expected[@]} expected files"
