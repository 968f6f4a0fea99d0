#!/usr/bin/env bash
# The AppStream metadata as installed is valid, together with the menu entry
# it names, without going on the network (the screenshot is not fetched).
# Usage: check_appstream.sh STAGE_DIR
. "$(dirname "$0")/lib.sh"
need appstreamcli appstream
appstreamcli validate --no-net --pedantic "$1"/usr/share/metainfo/org.example.npcgen.metainfo.xml
appstreamcli validate-tree --no-net "$1"
