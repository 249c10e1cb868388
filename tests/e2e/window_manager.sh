#!/usr/bin/env bash
# The program under a real window manager (openbox on an X server of its own), which frames
# each window only after it is shown: the main window and, after F1, the guidelines window
# open at their design sizes with the frame included. Then File > Exit ends the program.
#
# usage: window_manager.sh PROGRAM
set -euo pipefail

program=$1
x_screenshot=e2e_window_manager.png
# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"
require Xvfb openbox xdotool xwininfo xprop import

# The design sizes in pixels at 96 dots per inch (15 twips a pixel): 9360 x 5490 and
# 8670 x 6540 twips.
main_outer=624x366
help_outer=578x436

start_xvfb -dpi 96
start_openbox

mkdir -p "$work/config" "$work/tmp"
XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp" QT_QPA_PLATFORM=xcb \
  "$program" >"$work/program.log" 2>&1 &
app_pid=$!

# find_window NAME: the id of the program's window with that caption.
wid=
find_window() {
  running || fail "the program ended"
  wid=$(xdotool search --all --pid "$app_pid" --name "$1" 2>/dev/null | head -n1)
  [ -n "$wid" ]
}

# The size of the window manager's frame around a window: the window's ancestor right below
# the root, border included.
outer() {
  local w=$1 info parent root
  while :; do
    info=$(xwininfo -children -id "$w" 2>/dev/null) || return 1
    parent=$(awk '/Parent window id:/ {print $4}' <<<"$info")
    root=$(awk '/Root window id:/ {print $4}' <<<"$info")
    [ "$parent" != "$root" ] || break
    w=$parent
  done
  xwininfo -id "$w" | awk '/Width:/ {w = $2} /Height:/ {h = $2} /Border width:/ {b = $3}
                           END {print w + 2 * b "x" h + 2 * b}'
}
framed() { [ "$(outer "$wid")" != "$(xwininfo -id "$wid" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')" ]; }
outer_is() { [ "$(outer "$wid")" = "$1" ]; }

# check_outer WHAT SIZE: the window is framed, and its frame has the design size for good.
check_outer() {
  wait_until 30 framed || fail "the $1 got no frame from the window manager"
  wait_until 15 outer_is "$2" || fail "the $1 is $(outer "$wid") with its frame, not $2"
  sleep 1
  outer_is "$2" || fail "the $1 changed to $(outer "$wid") after it was shown"
}

wait_until 60 find_window '^Quillmark 2\.0\.5$' || fail "the main window did not appear"
main_wid=$wid
check_outer "main window" "$main_outer"

# F1 opens the guidelines window; a key pressed before the window takes the focus is lost.
deadline=$((SECONDS + 60))
until find_window '^Help$'; do
  [ "$SECONDS" -lt "$deadline" ] || fail "F1 did not open the guidelines window"
  xdotool windowactivate --sync "$main_wid" 2>/dev/null || xdotool windowfocus "$main_wid" 2>/dev/null || true
  xdotool key --clearmodifiers F1
  wait_until 3 find_window '^Help$' || true
done
check_outer "guidelines window" "$help_outer"

# File > Exit on the main window: the program ends at once, with status 0.
deadline=$((SECONDS + 60))
while running; do
  [ "$SECONDS" -lt "$deadline" ] || fail "File > Exit did not end the program"
  xdotool windowactivate --sync "$main_wid" 2>/dev/null || true
  xdotool key --clearmodifiers alt+f
  wait_until 5 menu_open || continue
  xdotool key --clearmodifiers x
  wait_until 5 stopped || true
done
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS: main window $main_outer and guidelines window $help_outer with their frames"
