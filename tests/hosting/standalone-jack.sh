#!/usr/bin/env bash
# The built Standalone routes through JACK: with a JACK server running (the dummy driver, so no sound
# card is needed) and JACK chosen as its device type, it registers its ports and connects them to
# the server's, and unregisters them when it quits.
#   DISPLAY=... tests/hosting/standalone-jack.sh <Standalone>
source "$(dirname "${BASH_SOURCE[0]}")/standalone-common.sh"
standalone="$1"
[ -n "${DISPLAY:-}" ] || fail "no X display: run through tests/hosting/with-xvfb.sh"

# A server of this test's own, by a name no other server uses; clients never start one themselves.
export JACK_DEFAULT_SERVER="velk-test-$$-$RANDOM"
export JACK_NO_START_SERVER=1
jackd --no-realtime -d dummy -r 48000 -p 256 -C 2 -P 2 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
cleanup_steps+=('kill "$jackd_pid" 2>/dev/null; wait "$jackd_pid" 2>/dev/null')

jack_wait --wait --timeout 30 >/dev/null 2>&1 || { cat "$work/jackd.log" >&2; fail "the JACK server did not start"; }

# The device setup the Standalone saves once a user picks JACK in its audio settings.
cat >"$HOME/.config/VELK.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup" val="&lt;DEVICESETUP deviceType=&quot;JACK&quot; audioOutputDeviceName=&quot;system&quot; audioInputDeviceName=&quot;system&quot;/&gt;"/>
</PROPERTIES>
SETTINGS

start_standalone "$standalone"

connected() {
    standalone_stopped && { cat "$work/standalone.log" >&2; fail "the Standalone ended early"; }
    jack_lsp -c >"$work/ports.txt" 2>/dev/null || return 1
    # Two outputs of its own, each connected to a playback port of the server.
    [ "$(grep -cE '^VELK:out_[12]$' "$work/ports.txt")" -eq 2 ] &&
        grep -A1 -E '^VELK:out_1$' "$work/ports.txt" | grep -qE '^ +system:playback_'
}
wait_until 60 connected || { cat "$work/ports.txt" "$work/standalone.log" >&2; fail "the Standalone did not show up in JACK"; }
echo "JACK ports while it runs:"
cat "$work/ports.txt"

quit_standalone

gone() { jack_lsp 2>/dev/null | grep -vq '^VELK:' && ! jack_lsp 2>/dev/null | grep -q '^VELK:'; }
wait_until 30 gone || fail "the Standalone's ports stayed registered after it quit"
