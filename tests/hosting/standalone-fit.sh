#!/usr/bin/env bash
# The built Standalone keeps its window on the screen: on a 1920 x 1080 screen, a stored 1500 px
# editor comes up smaller, square and whole (title bar included), centred or at its stored place
# held on the screen; a window that fits keeps its stored size.
#   tests/hosting/with-xvfb.sh --screen=1920x1080 tests/hosting/standalone-fit.sh <Standalone>
source "$(dirname "${BASH_SOURCE[0]}")/standalone-common.sh"
standalone="$1"
[ -n "${DISPLAY:-}" ] || fail "no X display: run through tests/hosting/with-xvfb.sh"

read -r screen_width screen_height < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
[ "$screen_width" -eq 1920 ] && [ "$screen_height" -eq 1080 ] || fail "the screen is ${screen_width}x${screen_height}, not 1920x1080"

# stored width, stored position ("-" for none), expected editor side ("less" for less than stored)
while read -r stored position expected; do
    echo "== stored $stored px, position $position"
    rm -rf "$HOME" && mkdir -p "$HOME/.config"
    write_properties "$HOME/Halvane/VELK.preferences" width "$stored"
    [ "$position" = "-" ] || write_properties "$HOME/.config/VELK.settings" windowX "${position%,*}" windowY "${position#*,}"

    start_standalone "$standalone"
    wait_until 60 find_window || fail "no window of the Standalone showed"
    echo "window at $X,$Y, $WIDTH x $HEIGHT"
    quit_standalone

    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_width" ] && [ $((Y + HEIGHT)) -le "$screen_height" ] \
        || fail "the window does not lie whole on the screen"

    # The editor (which stores its side at every layout) fills the window's width inside the window's
    # thin border, under the title bar.
    side="$(sed -n 's/.*name="width" val="\([0-9]*\)".*/\1/p' "$HOME/Halvane/VELK.preferences")"
    echo "editor side $side"
    [ $((WIDTH - side)) -ge 0 ] && [ $((WIDTH - side)) -le 16 ] && [ $((HEIGHT - side)) -ge 20 ] \
        || fail "the editor does not fill the window under a title bar"
    if [ "$expected" = less ]; then
        [ "$side" -lt "$stored" ] || fail "the editor was not made smaller"
    else
        [ "$side" -eq "$expected" ] || fail "the editor did not keep its stored size"
    fi
    if [ "$position" = "-" ]; then
        [ $((2 * X + WIDTH - screen_width)) -le 2 ] && [ $((2 * X + WIDTH - screen_width)) -ge -2 ] || fail "the window is not centred"
    fi
done <<'CASES'
1500 - less
1500 300,700 less
400 - 400
400 1800,900 400
CASES
