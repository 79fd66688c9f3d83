#!/usr/bin/env bash
# What an open window costs: the Standalone's share of one core, window open on a virtual X display
# of its own (tests/hosting/with-xvfb.sh) and running against a JACK server of its own (dummy driver,
# 48 kHz, 256 frames), at the window sides 400 and 1500 and the frame rates 30, 60 and 144, with
# audio (stereo noise from velk-jack-noise into its inputs) and without (no audio device at all:
# nothing is processed and the meters keep their first picture). Beside it in every measurement
# runs the peer, Calf Stereo Tools with its own GTK window in jalv.qt5 at a 60 Hz update, fed the same
# noise; its share is taken over the same seconds.
#
#   bench/window-cpu.sh [--seconds N] [--sides "400 1500"] [--fps "30 60 144"] [--perf DIR] [STANDALONE...]
#
# Without a Standalone it measures build/release's. Given several (a build before and after a
# change, say), it measures them in turn within each case, so that they meet the same load.
# Needs the release build's velk-jack-noise (cmake --build --preset release --target velk-jack-noise),
# the packages of scripts/setup.sh, and Debian's calf-plugins and jalv for the peer: they are
# installed with apt-get when missing and this runs as root, otherwise it stops and says so.
# With --perf, each case also records where the Standalone's time goes (perf record, cpu-clock, with
# call graphs) into DIR, over seconds of their own after its share is measured.
# The machine's other work disturbs the figures: compare only what one run measured side by side.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
seconds=20
sides="400 1500"
rates="30 60 144"
standalones=()
perf_dir=""

while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --sides) sides="$2"; shift 2 ;;
        --fps) rates="$2"; shift 2 ;;
        --perf) perf_dir="$(realpath "$2")"; mkdir -p "$perf_dir"; shift 2 ;;
        -h|--help) sed -n '2,19p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) standalones+=("$(realpath "$1")"); shift ;;
    esac
done

[ ${#standalones[@]} -gt 0 ] || standalones=("$root/build/release/VELK_artefacts/Release/Standalone/VELK")
noise="$root/build/release/bench/velk-jack-noise"
calf="http://calf.sourceforge.net/plugins/StereoTools"

for s in "${standalones[@]}"; do
    [ -x "$s" ] || { echo "window-cpu: no Standalone at $s" >&2; exit 1; }
done
[ -x "$noise" ] || { echo "window-cpu: build velk-jack-noise first (cmake --build --preset release --target velk-jack-noise)" >&2; exit 1; }

if ! command -v jalv.qt5 >/dev/null || [ ! -d /usr/lib/lv2/calf.lv2 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq calf-plugins jalv >/dev/null
    else
        echo "window-cpu: the peer needs Debian's calf-plugins and jalv: apt-get install calf-plugins jalv" >&2
        exit 1
    fi
fi

# On a display of its own, once.
if [ -z "${VELK_WINDOW_CPU_DISPLAY:-}" ]; then
    VELK_WINDOW_CPU_DISPLAY=1 exec "$root/tests/hosting/with-xvfb.sh" "${BASH_SOURCE[0]}" --seconds "$seconds" --sides "$sides" --fps "$rates" ${perf_dir:+--perf "$perf_dir"} "${standalones[@]}"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
    local p
    for p in "${pids[@]+"${pids[@]}"}"; do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export JACK_DEFAULT_SERVER="velk-cpu-$$-$RANDOM"
export JACK_NO_START_SERVER=1
jackd --no-realtime -d dummy -r 48000 -p 256 -C 2 -P 2 >"$work/jackd.log" 2>&1 &
pids+=($!)
jack_wait --wait --timeout 30 >/dev/null 2>&1 || { cat "$work/jackd.log" >&2; exit 1; }

"$noise" noise >"$work/noise.log" 2>&1 &
pids+=($!)

source "$root/tests/hosting/wait-until.sh"

has_port() { jack_lsp 2>/dev/null | grep -qx "$1"; }
wait_until 30 has_port noise:out_1 || { cat "$work/noise.log" >&2; exit 1; }

# The peer, in a home of its own, its inputs on the noise.
# jalv.qt5 shows the plug-in's own GTK window (jalv.gtk3 cannot, and the console jalv updates it at
# 30 Hz only).
mkdir -p "$work/calf-home"
HOME="$work/calf-home" XDG_RUNTIME_DIR="$work/calf-home" jalv.qt5 -r 60 "$calf" >"$work/calf.log" 2>&1 &
calf_pid=$!
pids+=($calf_pid)
wait_until 30 has_port "Calf Stereo Tools:in_l" || { cat "$work/calf.log" >&2; exit 1; }
jack_connect noise:out_1 "Calf Stereo Tools:in_l"
jack_connect noise:out_2 "Calf Stereo Tools:in_r"
wait_until 30 sh -c 'xwininfo -root -tree | grep -q "\"Calf Stereo Tools\""' || { cat "$work/calf.log" >&2; echo "window-cpu: Calf's window did not show" >&2; exit 1; }

# CPU time of a process and all its threads, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz="$(getconf CLK_TCK)"

# measure PID...: the share of one core of each process over the same seconds, in per cent.
measure() {
    local before=() after=() p i
    for p in "$@"; do before+=("$(ticks "$p")"); done
    local start end
    start="$(date +%s.%N)"
    sleep "$seconds"
    for p in "$@"; do after+=("$(ticks "$p")"); done
    end="$(date +%s.%N)"
    for i in "${!before[@]}"; do
        awk -v a="${before[$i]}" -v b="${after[$i]}" -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f ", 100 * (b - a) / hz / (e - s) }'
    done
    echo
}

# run_case STANDALONE SIDE FPS AUDIO: starts the Standalone with the window's side and frame rate
# saved, lets it settle, and writes its share and the peer's to $work/result.
run_case() {
    local standalone="$1" side="$2" fps="$3" audio="$4"
    local home="$work/home-$side-$fps-$audio"
    rm -rf "$home"
    mkdir -p "$home/.config" "$home/Halvane"
    local fps_id=2
    case "$fps" in 30) fps_id=1 ;; 144) fps_id=3 ;; esac
    cat >"$home/Halvane/VELK.preferences" <<PREFS
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="width" val="$side"/>
  <VALUE name="fps" val="$fps_id"/>
</PROPERTIES>
PREFS
    if [ "$audio" = yes ]; then
        # JACK as a user picks it in the audio settings, with the input not muted.
        cat >"$home/.config/VELK.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup" val="&lt;DEVICESETUP deviceType=&quot;JACK&quot; audioOutputDeviceName=&quot;system&quot; audioInputDeviceName=&quot;system&quot;/&gt;"/>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
SETTINGS
    fi

    if [ "$audio" = yes ]; then
        HOME="$home" "$standalone" >"$work/standalone.log" 2>&1 &
    else
        # No server by that name: the Standalone opens no device.
        HOME="$home" JACK_DEFAULT_SERVER=none "$standalone" >"$work/standalone.log" 2>&1 &
    fi
    local pid=$!
    pids+=($pid)

    if [ "$audio" = yes ]; then
        wait_until 30 has_port VELK:in_1 || { cat "$work/standalone.log" >&2; exit 1; }
        jack_connect noise:out_1 VELK:in_1
        jack_connect noise:out_2 VELK:in_2
    fi

    wait_until 30 sh -c 'xwininfo -root -tree | grep -q "\"VELK\""' || { cat "$work/standalone.log" >&2; echo "window-cpu: no window" >&2; exit 1; }
    sleep 3
    measure "$pid" "$calf_pid" >"$work/result"
    if [ -n "$perf_dir" ]; then
        local n=1
        while [ -e "$perf_dir/$side-$fps-$audio-$n.data" ]; do n=$((n + 1)); done
        perf record -q -e cpu-clock -F 250 --call-graph dwarf,16384 -p "$pid" -o "$perf_dir/$side-$fps-$audio-$n.data" -- sleep "$seconds" >/dev/null 2>&1 || true
    fi
    kill -INT "$pid"
    wait "$pid" 2>/dev/null || true
}

printf '%-6s %-4s %-6s %-10s %-10s %s\n' side fps audio "VELK %" "Calf %" standalone
for side in $sides; do
    for fps in $rates; do
        for audio in yes no; do
            for s in "${standalones[@]}"; do
                run_case "$s" "$side" "$fps" "$audio"
                read -r velk peer <"$work/result"
                printf '%-6s %-4s %-6s %-10s %-10s %s\n' "$side" "$fps" "$audio" "$velk" "$peer" "$s"
            done
        done
    done
done
