#!/usr/bin/env bash
# The packaged program, the package, the AppStream release and the manual
# page all show one version.
# Usage: check_version.sh DEB_DIR WORK_DIR
. "$(dirname "$0")/lib.sh"
deb=$(the_deb "$1")
root=$2/root
rm -rf "$root"
mkdir -p "$root"
dpkg-deb -x "$deb" "$root"

package=$(dpkg-deb -f "$deb" Version)
program=$("$root/usr/games/npcgen" --version)
appstream=$(grep -oE '<release version="[^"]*"' "$root"/usr/share/metainfo/*.metainfo.xml | head -n 1 | cut -d'"' -f2)
manual=$(zcat "$root/usr/share/man/man6/npcgen.6.gz" | sed -n 's/^\.TH NPCGEN 6 "[^"]*" "npcgen \([^"]*\)".*/\1/p')

echo "package $package; program: $program; AppStream release $appstream; manual page $manual"
[ "$program" = "npcgen $package" ] || fail "the program says \"$program\", the package is $package"
[ "$appstream" = "$package" ] || fail "the AppStream release is \"$appstream\", the package is $package"
[ "$manual" = "$package" ] || fail "the manual page is of \"$manual\", the package is $package"
