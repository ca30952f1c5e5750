#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb, which chooses a free display itself
# (-displayfd) and ends with the command. Used by the web build to capture GLUT's teapot.
set -euo pipefail
folder=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$folder"' EXIT
mkfifo "$folder/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 64x64x24 3>"$folder/display" 2>"$folder/log" &
server=$!
if ! read -r -t 20 number <"$folder/display"; then
  cat "$folder/log" >&2
  echo "Xvfb did not report a display" >&2
  exit 1
fi
DISPLAY=:$number "$@"
