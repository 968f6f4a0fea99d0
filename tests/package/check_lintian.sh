#!/usr/bin/env bash
# Debian's own checks of the package.
# Usage: check_lintian.sh DEB_DIR
. "$(dirname "$0")/lib.sh"
need lintian lintian
deb=$(the_deb "$1")
lintian --fail-on error,warning --display-info "$deb"
