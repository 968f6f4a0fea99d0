#!/bin/sh
# Runs a test of the real window on a virtual X display of its own (a free
# display number each time, so tests run side by side), with the server's
# key repeat on. Skips (exit 77) only where there is no virtual display or
# no way to press its keys.
for tool in xvfb-run Xvfb xauth xdotool xset; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done
exec xvfb-run -a -s "-screen 0 1600x1000x24" sh -c 'xset r on && QT_QPA_PLATFORM=xcb exec "$@"' under_xvfb "$@"
