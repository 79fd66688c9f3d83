#!/usr/bin/env bash
# The built Standalone on an X display: its window shows, a screenshot of the screen is saved and is
# not blank, and Ctrl+C quits it cleanly.
#   DISPLAY=... tests/hosting/standalone-window.sh <Standalone> <screenshot.png>
source "$(dirname "${BASH_SOURCE[0]}")/standalone-common.sh"
standalone="$1"
shot="$2"
[ -n "${DISPLAY:-}" ] || fail "no X display: run through tests/hosting/with-xvfb.sh"

start_standalone "$standalone"

window=""
find_window() {
    standalone_stopped && { cat "$work/standalone.log" >&2; fail "the Standalone ended early"; }
    window="$(xdotool search --onlyvisible --pid "$standalone_pid" --name '^VELK$' 2>/dev/null | head -n 1)"
    [ -n "$window" ]
}
wait_until 60 find_window || fail "no window of the Standalone showed"

eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $WINDOW at $X,$Y, $WIDTH x $HEIGHT"

# The window is drawn: its area holds more than a handful of colours (a blank or unpainted window
# is one colour). Painting follows mapping, so poll.
colours=0
painted() {
    xwd -root -silent | convert xwd:- "$shot"
    colours="$(convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -format %k info:)"
    [ "$colours" -gt 8 ]
}
wait_until 30 painted || fail "the window stayed blank ($colours colours)"
echo "screenshot: $shot ($colours colours in the window)"

quit_standalone
