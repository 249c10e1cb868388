# Sourced by the tests that run windows on an X server of their own: a work folder removed at
# the end, with the X server, a window manager and the program stopped; waiting; failing with
# a screenshot; starting Xvfb and openbox; the size of a window with its frame.
#
# The sourcing script sets x_screenshot (the name of the PNG left in the test's working folder
# on a failure) and may set app_pid to the program it started.

work=$(mktemp -d)
xvfb_pid=
wm_pid=
app_pid=
x_session_cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap x_session_cleanup EXIT

# require TOOL...: each tool is installed, or the test fails saying which.
require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps)" >&2; exit 1; }
  done
}

fail() {
  echo "FAIL: $*" >&2
  # What the screen showed, for whoever reads the failure.
  if [ -n "${DISPLAY:-}" ] && [ -n "${x_screenshot:-}" ]; then
    import -window root "$PWD/$x_screenshot" 2>/dev/null || true
  fi
  if [ -s "$work/program.log" ]; then sed 's/^/  program: /' "$work/program.log" >&2; fi
  exit 1
}

# wait_until SECONDS COMMAND...: runs COMMAND every fifth of a second until it succeeds.
wait_until() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

# The program is running, and not only waiting to be reaped.
running() { kill -0 "$app_pid" 2>/dev/null && [ "$(ps -o stat= -p "$app_pid" | cut -c1)" != Z ]; }
stopped() { ! running; }

# One of the program's drop-down menus is on the screen.
menu_open() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DROPDOWN_MENU &&
      return 0
  done
  return 1
}

# start_xvfb [ARGS...]: an X server of its own, 1280 x 1024, as DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_until 30 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
}

# start_openbox: a window manager of its own, with no session manager and the user's settings
# left alone, managing the display once this returns.
start_openbox() {
  HOME="$work" XDG_CONFIG_HOME="$work/wm" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_until 30 managed || fail "openbox did not start: $(cat "$work/openbox.log")"
}

# press KEY...: types the keys into the focused window. A loaded machine's X server can refuse
# a new client for a moment ("Can't open display"): a press is tried again before it fails.
press() {
  local try
  for try in 1 2 3 4; do
    xdotool key --clearmodifiers "$@" 2>/dev/null && return 0
    sleep 0.25
  done
  xdotool key --clearmodifiers "$@"
}

# frame_of WINDOW: the window manager's frame around the window, the window's ancestor right
# below the root (the window itself when nothing frames it).
frame_of() {
  local w=$1 info parent root
  while :; do
    info=$(xwininfo -children -id "$w" 2>/dev/null) || return 1
    parent=$(awk '/Parent window id:/ {print $4}' <<<"$info")
    root=$(awk '/Root window id:/ {print $4}' <<<"$info")
    [ "$parent" != "$root" ] || break
    w=$parent
  done
  echo "$w"
}

# outer WINDOW: the size of the window with its frame, border included, as WIDTHxHEIGHT.
outer() {
  local w
  w=$(frame_of "$1") || return 1
  xwininfo -id "$w" | awk '/Width:/ {w = $2} /Height:/ {h = $2} /Border width:/ {b = $3}
                           END {print w + 2 * b "x" h + 2 * b}'
}
