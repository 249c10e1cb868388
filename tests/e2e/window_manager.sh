#!/usr/bin/env bash
# The program under a real window manager (openbox on an X server of its own), which frames
# each window only after it is shown: the main window, the guidelines window (F1), the
# project window (F7), and the header and footer dialog and the about box, reached through the
# menus from the keyboard, open at their design sizes with the frame included. Then File > Exit
# ends the program.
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
project_outer=456x480
# The two dialogs: 6135 x 3405 and 7005 x 3900 twips.
header_footer_outer=409x227
about_outer=467x260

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
  press F1
  wait_until 3 find_window '^Help$' || true
done
check_outer "guidelines window" "$help_outer"
press Escape
wait_until 15 bash -c "! xdotool search --all --pid $app_pid --name '^Help\$' >/dev/null 2>&1" ||
  fail "Esc did not close the guidelines window"

# press_on_main KEY...: the keys, typed into the main window once it has the focus again.
press_on_main() {
  xdotool windowactivate --sync "$main_wid" 2>/dev/null || xdotool windowfocus "$main_wid" 2>/dev/null || true
  local key
  for key in "$@"; do
    press "$key"
    sleep 0.3
  done
}
# open_with NAME WHAT KEY...: the keys on the main window open the window captioned NAME.
open_with() {
  local name=$1 what=$2
  shift 2
  local deadline=$((SECONDS + 60))
  until find_window "$name"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the keys $* did not open the $what"
    press_on_main "$@"
    sleep 1
  done
}

open_with '^Project$' "project window" F7
check_outer "project window" "$project_outer"

# The Edit and Help menus have no access key: File's, then the arrow keys along the bar.
open_with '^Set Header and Footer$' "header and footer dialog" alt+f Right Down Return
check_outer "header and footer dialog" "$header_footer_outer"
press Escape
wait_until 15 bash -c "! xdotool search --all --pid $app_pid --name '^Set Header and Footer\$' >/dev/null 2>&1" ||
  fail "Esc did not close the header and footer dialog"

open_with '^About Quillmark$' "about box" alt+f Right Right Down Return
check_outer "about box" "$about_outer"
press Escape
wait_until 15 bash -c "! xdotool search --all --pid $app_pid --name '^About Quillmark\$' >/dev/null 2>&1" ||
  fail "Esc did not close the about box"

# File > Exit on the main window: the program ends at once, with status 0.
deadline=$((SECONDS + 60))
while running; do
  [ "$SECONDS" -lt "$deadline" ] || fail "File > Exit did not end the program"
  xdotool windowactivate --sync "$main_wid" 2>/dev/null || true
  press alt+f
  wait_until 5 menu_open || continue
  press x
  wait_until 5 stopped || true
done
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS: main window $main_outer, guidelines window $help_outer, project window" \
  "$project_outer, header and footer dialog $header_footer_outer and about box $about_outer," \
  "each with its frame"
