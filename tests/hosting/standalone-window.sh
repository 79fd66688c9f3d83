#!/usr/bin/env bash
# The built Standalone on an X display: its window shows, a screenshot of the screen is saved and is
# not blank, its input is muted as the framework does by default, and Ctrl+C quits it cleanly.
#   DISPLAY=... tests/hosting/standalone-window.sh <Standalone> <screenshot.png>
source "$(dirname "${BASH_SOURCE[0]}")/standalone-common.sh"
standalone="$1"
shot="$2"
[ -n "${DISPLAY:-}" ] || fail "no X display: run through tests/hosting/with-xvfb.sh"

start_standalone "$standalone"

wait_until 60 find_window || fail "no window of the Standalone showed"

echo "window $WINDOW at $X,$Y, $WIDTH x $HEIGHT"

# The window is drawn: its area holds more than a handful of colours (a blank or unpainted window
# is one colour). Painting follows mapping, so poll.
colours=0
painted() {
    screenshot "$shot"
    colours="$(convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -format %k info:)"
    [ "$colours" -gt 8 ]
}
wait_until 30 painted || fail "the window stayed blank ($colours colours)"
echo "screenshot: $shot ($colours colours in the window)"

# It is the product's own window, not the framework's generic one: in the Default theme its
# background (#222222) fills most of a 400 x 400 editor, its text colour (#DADDD8) draws the
# controls and its accent (#8FB339) the Width slider's fill at its default.
geometry="${WIDTH}x${HEIGHT}+${X}+${Y}"
background="$(pixels_of "$shot" "$geometry" '#222222')"
text="$(pixels_of "$shot" "$geometry" '#DADDD8')"
accent="$(pixels_of "$shot" "$geometry" '#8FB339')"
echo "theme colours in the window: background $background, text $text, accent $accent pixels"
[ "$background" -gt 80000 ] && [ "$text" -gt 5000 ] && [ "$accent" -gt 1000 ] \
    || fail "the window does not show the product's editor in its Default theme"

# Under the framework's default device type (ALSA) the framework's feedback protection stays: the
# input starts muted, and its notice (light goldenrod yellow) shows above the editor.
notice="$(pixels_of "$shot" "$geometry" '#FAFAD2')"
echo "muted-input notice: $notice pixels"
[ "$notice" -gt 4000 ] || fail "the input is not muted by default under ALSA"

quit_standalone
