#!/usr/bin/env bash
# Runs a window test on a real X server (Xvfb) under a real window manager (openbox), where
# windows get their frames only after they are shown, as on a desktop.
#
# usage: under_window_manager.sh TEST [ARGS...]
set -euo pipefail

# shellcheck source=../e2e/x_session.sh
source "$(dirname "$0")/../e2e/x_session.sh"
require Xvfb openbox xprop xdotool
start_xvfb -dpi 96
start_openbox

QT_QPA_PLATFORM=xcb "$@"
