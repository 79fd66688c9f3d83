#!/usr/bin/env bash
# Runs a command on an X desktop of its own: Xvfb on a display that no other server holds (Xvfb picks
# it and reports it, so tests running side by side never collide) with a window manager, as every
# desktop has one; both are stopped when the command ends.
#   tests/hosting/with-xvfb.sh [--screen=<width>x<height>] <command> [arguments...]
# The screen is 2560 x 1600 unless chosen: large enough for the biggest plug-in window.
set -euo pipefail

screen="2560x1600"
case "${1:-}" in
    --screen=*) screen="${1#--screen=}"; shift ;;
esac

work="$(mktemp -d)"
xvfb="" wm=""
stop() {
    [ -z "$wm" ] || { kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null || true; }
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

mkfifo "$work/display"
exec 3<>"$work/display"
# 24-bit colour like a desktop; local connections only.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=""
if ! read -r -t 30 display <&3 || [ -z "$display" ]; then
    cat "$work/xvfb.log" >&2
    echo "with-xvfb: Xvfb did not start" >&2
    exit 1
fi
exec 3<&-
export DISPLAY=":$display"

# The window manager keeps its files in this run's folder, not in the user's home.
HOME="$work" XDG_CONFIG_HOME="$work" XDG_CACHE_HOME="$work" openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || {
    cat "$work/wm.log" >&2
    echo "with-xvfb: the window manager did not start" >&2
    exit 1
}

# The X libraries loaded before anything else, as in a real host. Otherwise the framework loads them
# itself and unloads them at exit, and LeakSanitizer then counts what they still held as leaked.
LD_PRELOAD="libX11.so.6 libXext.so.6 libXcursor.so.1 libXinerama.so.1 libXrandr.so.2 libXrender.so.1${LD_PRELOAD:+ $LD_PRELOAD}" "$@"
