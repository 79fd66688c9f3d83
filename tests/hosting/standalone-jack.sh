#!/usr/bin/env bash
# The built Standalone plays through JACK: with a JACK server running (the dummy driver, so no sound
# card is needed) and JACK chosen as its device type, it comes up with its ports connected to the
# server's and its input open, so a client feeding VELK:in_1/2 hears the processed audio on
# VELK:out_1/2; its ports go away when it quits. Two ways to have chosen JACK: the type alone (what
# the framework saves when a user picks JACK and nothing else), and the type with the server's
# ports picked as well.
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

# The server's ports as chosen in the settings: none (JACK alone) or "system".
for ports in "" system; do
    echo "== JACK chosen, ports: ${ports:-none}"
    rm -rf "$HOME"
    write_properties "$HOME/.config/VELK.settings" audioSetup \
        "&lt;DEVICESETUP deviceType=&quot;JACK&quot; audioOutputDeviceName=&quot;$ports&quot; audioInputDeviceName=&quot;$ports&quot;/&gt;"

    start_standalone "$standalone"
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
done
