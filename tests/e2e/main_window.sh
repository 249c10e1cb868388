#!/usr/bin/env bash
# The program as a person runs it, under an X server of its own.
#  1. Started with a file name remembered from an earlier run, F6 parses that file: the caption
#     names it and the preview file holds its page byte for byte. Then File > Exit, by its
#     access keys, ends the program.
#  2. Started with a file on its command line, as a file manager starts it, it shows that
#     file's page at once; Exit ends it.
#  3. Asked for the browser engine's set-up report, it prints it, and with the X server's
#     OpenGL drawn by the processor the browser runs without its GPU process; SIGTERM ends it.
#  4. Started with a file and closed by its close box, it ends with status 0 and remembers
#     that file for the next start.
# After each run the temporary folder is empty; the others than 3 print nothing at all.
#
# usage: main_window.sh PROGRAM FIXTURES_DIR CLOSE_WINDOW
set -euo pipefail

program=$1
fixtures=$2
close_window=$3
x_screenshot=e2e_main_window.png
# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"
require Xvfb xdotool import convert

# The settings of an earlier run: the main window remembers the file it showed.
mkdir -p "$work/config/Quillmark" "$work/tmp" "$work/src" "$work/runtime"
chmod 700 "$work/runtime"
cp "$fixtures/Maths.bas" "$work/src/Maths.bas"
printf '[frmQuillmark]\nFileName=%s\n' "$work/src/Maths.bas" >"$work/config/Quillmark/Quillmark.ini"

# A display of our own.
start_xvfb

# start [ENV=VALUE...] -- [ARGUMENT...]: starts the program in the background.
start() {
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  env XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=xcb "${env[@]}" "$program" "$@" >"$work/program.log" 2>&1 &
  app_pid=$!
  preview="$work/tmp/Quillmark$app_pid.htm"
}

wid=
# find_window CAPTION_PATTERN
find_window() {
  running || fail "the program ended at start"
  wid=$(xdotool search --name "$1" 2>/dev/null | head -n1)
  [ -n "$wid" ]
}

# exit_by_keys: File > Exit by the access keys; the program ends at once, with status 0.
exit_by_keys() {
  local deadline=$((SECONDS + 60))
  while running; do
    [ "$SECONDS" -lt "$deadline" ] || fail "File > Exit did not end the program"
    xdotool windowfocus "$wid" 2>/dev/null || true
    press alt+f
    # A key pressed before the window takes the focus is lost: then the menu does not open.
    wait_until 5 menu_open || continue
    press x
    wait_until 5 stopped || true
  done
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# nothing_left WHAT: the temporary folder is empty after the program ended.
nothing_left() {
  local left
  left=$(ls -A "$work/tmp")
  [ -z "$left" ] || fail "after $1 the temporary folder holds: $left"
}

# quiet WHAT: the program printed nothing.
quiet() {
  [ ! -s "$work/program.log" ] || fail "$1 printed on the terminal"
}

# --- 1. the remembered file, F6, Exit
start --
wait_until 60 find_window '^Quillmark 2\.0\.5$' || fail "the main window did not appear"

# At start the preview file exists and is empty; nothing is parsed.
wait_until 30 test -e "$preview" || fail "no preview file $preview"
[ ! -s "$preview" ] || fail "the preview file is not empty at start"

title() { xdotool getwindowname "$wid" 2>/dev/null || true; }
parsed() { [ "$(title)" = "Quillmark 2.0.5 - Maths.bas" ]; }
# A key pressed before the window takes the focus is lost, so F6 is pressed again until the
# caption changes (a second Parse of the same file does no harm).
deadline=$((SECONDS + 90))
until parsed; do
  running || fail "the program ended before the parse"
  [ "$SECONDS" -lt "$deadline" ] || fail "F6 did not parse; the caption is '$(title)'"
  xdotool windowfocus "$wid" 2>/dev/null || true
  press F6
  wait_until 3 parsed || true
done

cmp "$fixtures/Maths.bas.htm" "$preview" || fail "the preview file does not hold the page"

# The pane renders the page: the part of the window where the page's text lies is no longer
# blank white.
ink() {
  import -window "$wid" png:- 2>/dev/null |
    convert - -crop 280x180+16+110 +repage -colorspace Gray -threshold 50% -format '%[fx:1-mean]' info:
}
shows_text() { awk -v f="$(ink)" 'BEGIN { exit !(f > 0.005) }'; }
wait_until 30 shows_text || fail "the pane shows no page (ink $(ink))"

exit_by_keys
nothing_left "Exit"
quiet "a start, F6 and Exit"

# --- 2. a file on the command line: its page at once, without F6
mkdir -p "$work/given"
cp "$fixtures/Maths.bas" "$work/given/Maths.bas"
# In a Wayland session, as on a Debian desktop, when Qt's Wayland plugin is not installed: the
# program goes to the session's X server without trying the plugin first and saying so.
session=()
if ! compgen -G '/usr/lib/*/qt6/plugins/platforms/libqwayland*' >/dev/null; then
  session=(XDG_SESSION_TYPE=wayland)
fi
start "${session[@]}" -- "$work/given/Maths.bas"
wait_until 60 find_window '^Quillmark 2\.0\.5 - Maths\.bas$' ||
  fail "the program started with a file does not name it in its caption"
wait_until 30 cmp -s "$fixtures/Maths.bas.htm" "$preview" || fail "the preview file does not hold the page"
wait_until 30 shows_text || fail "the pane shows no page of the file given (ink $(ink))"
exit_by_keys
nothing_left "a start with a file"
quiet "a start with a file"

# --- 3. the set-up report on request, the drawing chosen, SIGTERM
start QT_LOGGING_RULES=qt.webenginecontext.info=true --
wait_until 60 grep -q 'Init Parameters:' "$work/program.log" ||
  fail "QT_LOGGING_RULES does not bring the browser engine's report back"
wait_until 10 grep -q '^  \*  disable-gpu' "$work/program.log" ||
  fail "with OpenGL drawn by the processor the browser still starts its GPU process"
kill -TERM "$app_pid"
wait_until 30 stopped || fail "SIGTERM did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 143 ] || fail "after SIGTERM the status is $status, not 143 (ended by SIGTERM)"
nothing_left "SIGTERM"

# --- 4. the close box: the usual closing path, which remembers the file shown
start -- "$work/given/Maths.bas"
wait_until 60 find_window '^Quillmark 2\.0\.5 - Maths\.bas$' || fail "the window with the file given did not appear"
"$close_window" "$wid" || fail "the close box message could not be sent"
wait_until 30 stopped || fail "the close box did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "after the close box the status is $status"
grep -qx "FileName=$work/given/Maths.bas" "$work/config/Quillmark/Quillmark.ini" ||
  fail "the close box did not remember the file: $(cat "$work/config/Quillmark/Quillmark.ini")"
nothing_left "the close box"
quiet "a start with a file and the close box"
echo "PASS: caption, preview page, Exit, a file given, the close box, quiet starts, no preview file left"
