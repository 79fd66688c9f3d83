#!/usr/bin/env bash
# The built Standalone plays through JACK: with a JACK server running (the dummy driver, so no sound
# card is needed) and JACK chosen as its device type, it comes up with its ports connected to the
# server's and its input open, so a client feeding VELK:in_1/2 hears the processed audio on
# VELK:out_1/2; its ports go away when it quits. Three ways to have chosen JACK: the type alone
# (what the framework saves when a user picks JACK and nothing else), the type with the server's
# ports picked as well, and JACK picked in the audio settings while it runs on ALSA, with the
# keyboard and the mouse as a user does (and nothing else set there).
#   DISPLAY=... tests/hosting/standalone-jack.sh <Standalone> <level probe>
source "$(dirname "${BASH_SOURCE[0]}")/standalone-common.sh"
standalone="$1"
probe="$2"
[ -n "${DISPLAY:-}" ] || fail "no X display: run through tests/hosting/with-xvfb.sh"

# A server of this test's own, by a name no other server uses; clients never start one themselves.
export JACK_DEFAULT_SERVER="velk-test-$$-$RANDOM"
export JACK_NO_START_SERVER=1
jackd --no-realtime -d dummy -r 48000 -p 256 -C 2 -P 2 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
cleanup_steps+=('kill "$jackd_pid" 2>/dev/null; wait "$jackd_pid" 2>/dev/null')

jack_wait --wait --timeout 30 >/dev/null 2>&1 || { cat "$work/jackd.log" >&2; fail "the JACK server did not start"; }

connected() {
    standalone_stopped && { cat "$work/standalone.log" >&2; fail "the Standalone ended early"; }
    jack_lsp -c >"$work/ports.txt" 2>/dev/null || return 1
    # Two outputs of its own, each connected to a playback port of the server, and its first input
    # fed by the server's capture.
    [ "$(grep -cE '^VELK:out_[12]$' "$work/ports.txt")" -eq 2 ] &&
        grep -A1 -E '^VELK:out_1$' "$work/ports.txt" | grep -qE '^ +system:playback_' &&
        grep -A1 -E '^VELK:in_1$' "$work/ports.txt" | grep -qE '^ +system:capture_'
}

gone() { jack_lsp 2>/dev/null | grep -vq '^VELK:' && ! jack_lsp 2>/dev/null | grep -q '^VELK:'; }

# within_half_a_decibel A B
within_half_a_decibel() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 0.5 && d > -0.5) }'; }

# How many windows show on this test's own display (the Standalone's, its dialogs, an open menu).
windows=0
count_windows() { windows="$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)"; }
more_windows() {
    local before="$windows"
    count_windows
    [ "$windows" -gt "$before" ] || { windows="$before" && return 1; }
}

# dialog_placed: the audio settings dialog shows and the window manager has placed it (its place
# the same twice in a row); sets X and Y to its place.
dialog_place="" last_dialog_place=""
dialog_placed() {
    local dialog
    dialog="$(xdotool search --onlyvisible --name '^Audio/MIDI Settings$' 2>/dev/null | head -n 1)"
    [ -n "$dialog" ] || return 1
    last_dialog_place="$dialog_place"
    dialog_place="$(xdotool getwindowgeometry --shell "$dialog")"
    [ "$dialog_place" = "$last_dialog_place" ] && eval "$dialog_place"
}

# A checksum of a part of the screen, to see a list open over it.
area_sum=""
area_changed() {
    local now
    now="$(xwd -root -silent | convert xwd:- -crop "$1" +repage rgb:- | md5sum)"
    [ "$now" != "$area_sum" ] || return 1
}

# press X Y: a press held as a hand holds it; the framework's lists open on the press and would take
# a quick release on them as a choice.
press() {
    xdotool mousemove --sync "$1" "$2" sleep 0.3 mousedown 1 sleep 0.3 mouseup 1
}

# The Options button at the title bar's left opens a menu whose first item is the audio settings;
# there the device type box comes first under the feedback switch, listing ALSA and then JACK.
choose_jack_in_the_audio_settings() {
    wait_until 60 find_window || fail "no window of the Standalone showed"
    count_windows
    press $((X + 38)) $((Y + 15))
    wait_until 20 more_windows || fail "the Options menu did not open"
    xdotool key --clearmodifiers Up Up Up Up Return
    wait_until 30 dialog_placed || fail "the audio settings did not open"
    # The list opens over the rows below the box.
    local below="300x40+$((X + 180))+$((Y + 60))"
    area_sum="$(xwd -root -silent | convert xwd:- -crop "$below" +repage rgb:- | md5sum)"
    press $((X + 324)) $((Y + 43))
    wait_until 20 area_changed "$below" || fail "the device type list did not open"
    xdotool key --clearmodifiers Up Return
}

# type, ports, how: saved in the settings, or ALSA saved and JACK chosen while it runs.
while read -r type ports how; do
    [ "$ports" != "-" ] || ports=""
    echo "== $type saved, ports: ${ports:-none}, then $how"
    rm -rf "$HOME"
    write_properties "$HOME/.config/VELK.settings" audioSetup \
        "&lt;DEVICESETUP deviceType=&quot;$type&quot; audioOutputDeviceName=&quot;$ports&quot; audioInputDeviceName=&quot;$ports&quot;/&gt;"

    start_standalone "$standalone"
    [ "$how" = nothing ] || choose_jack_in_the_audio_settings
    wait_until 60 connected || { cat "$work/ports.txt" "$work/standalone.log" >&2; fail "the Standalone did not show up in JACK"; }
    echo "JACK ports while it runs:"
    cat "$work/ports.txt"

    # The default setting passes both channels at their level (its noise lies 50 dB below the
    # input); a muted input would send silence.
    "$probe" VELK:in_1 VELK:in_2 VELK:out_1 VELK:out_2 >"$work/levels.txt" || fail "the level probe failed"
    read -r _ sent_left sent_right _ received_left received_right <"$work/levels.txt"
    echo "levels (dBFS): sent $sent_left $sent_right, received $received_left $received_right"
    within_half_a_decibel "$received_left" "$sent_left" && within_half_a_decibel "$received_right" "$sent_right" \
        || fail "the Standalone's output is not its processed input"

    quit_standalone
    wait_until 30 gone || fail "the Standalone's ports stayed registered after it quit"
done <<'CASES'
JACK - nothing
JACK system nothing
ALSA - JACK-chosen-in-the-settings
CASES
