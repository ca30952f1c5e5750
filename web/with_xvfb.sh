#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb, which chooses a free display itself and
# ends with the command. Used by the web build to capture GLUT's teapot.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"
trap tarn_stop_xvfb EXIT
tarn_start_xvfb 64x64x24
DISPLAY=$tarn_xvfb_display "$@"
