#!/usr/bin/env bash
# The built Standalone saves the plug-in's state when it is told to quit by a signal, as its close
# button does: "Bypass All" switched on with the window's power button survives SIGINT (Ctrl+C in
# a terminal) and SIGTERM (a session's stop), and the next start shows it (the window veiled).
#   DISPLAY=... tests/hosting/standalone-quit.sh <Standalone>
source "$(dirname "${BASH_SOURCE[0]}")/standalone-common.sh"
standalone="$1"
[ -n "${DISPLAY:-}" ] || fail "no X display: run through tests/hosting/with-xvfb.sh"

# The Default theme's background fills most of the painted window and its text colour draws the
# controls (thousands of pixels); under the bypass veil the controls are half covered by the
# background, so the text colour all but disappears while the background stays.
count_colours() {
    screenshot "$work/shot.png"
    background="$(pixels_of "$work/shot.png" "${WIDTH}x${HEIGHT}+${X}+${Y}" '#222222')"
    text="$(pixels_of "$work/shot.png" "${WIDTH}x${HEIGHT}+${X}+${Y}" '#DADDD8')"
}
shows_controls() { count_colours && [ "$background" -gt 80000 ] && [ "$text" -gt 5000 ]; }
veiled() { count_colours && [ "$background" -gt 80000 ] && [ "$text" -lt 500 ]; }

for signal in INT TERM; do
    echo "== SIG$signal"
    rm -rf "$HOME" && mkdir -p "$HOME/.config"

    start_standalone "$standalone"
    wait_until 60 find_window || fail "no window of the Standalone showed"
    wait_until 30 shows_controls || fail "the window did not show its controls ($text pixels)"

    # The power button of the 400 px editor (the first opening's size), at the bottom of the window
    # inside its border: the middle of the top bar's left tenth.
    border=$(((WIDTH - 400) / 2))
    xdotool mousemove --window "$WINDOW" $((border + 43)) $((HEIGHT - border - 400 + 33)) click 1
    wait_until 30 veiled || fail "the power button did not switch the bypass on ($text pixels)"

    quit_standalone "$signal"

    start_standalone "$standalone"
    wait_until 60 find_window || fail "no window of the Standalone showed after the restart"
    wait_until 30 veiled || fail "the bypass did not come back after SIG$signal ($text pixels)"
    quit_standalone
done
