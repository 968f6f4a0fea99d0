# Shared by the package checks: CTest runs each as a test of its own.
set -euo pipefail

# CTest counts this exit status as "skipped" (SKIP_RETURN_CODE).
skip_status=77

# need TOOL DEBIAN-PACKAGE: skips the check, saying why, when TOOL is missing.
need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "SKIP: $1 is not installed (Debian package $2; scripts/setup installs it)"
    exit "$skip_status"
  fi
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# the_deb DIR: the package that build_deb.sh made in DIR. Where it could not
# be made for want of a tool, the check that needs it is skipped for the same
# reason.
the_deb() {
  local debs=("$1"/npcgen_*.deb)
  if [ ! -f "${debs[0]}" ]; then
    need dpkg-deb dpkg
    need dpkg-shlibdeps dpkg-dev
    need file file
    fail "no package in $1 (see the test package.deb)"
  fi
  if [ "${#debs[@]}" -ne 1 ]; then
    fail "more than one package in $1: ${debs[*]}"
  fi
  echo "${debs[0]}"
}
