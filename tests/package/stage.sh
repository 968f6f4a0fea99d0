#!/usr/bin/env bash
# Installs the build into a fresh folder, as `cmake --install` does for a user.
# Usage: stage.sh BUILD_DIR STAGE_DIR
. "$(dirname "$0")/lib.sh"
build=$1 stage=$2
rm -rf "$stage"
cmake --install "$build" --prefix "$stage/usr" >/dev/null
