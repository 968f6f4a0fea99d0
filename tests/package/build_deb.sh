#!/usr/bin/env bash
# Makes the Debian package from the build, as scripts/package does.
# Usage: build_deb.sh BUILD_DIR OUTPUT_DIR
. "$(dirname "$0")/lib.sh"
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need file file
build=$1 out=$2
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 || { cat "$out.log"; exit 1; }
ls "$out"/npcgen_*.deb
