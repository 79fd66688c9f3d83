# Shared by the Standalone tests (sourced, not run): a home folder of its own, starting the built
# Standalone in the background, polling for a condition, finding its window and counting colours
# in it, and quitting it as a user's Ctrl+C does. Everything the tests start is stopped on exit.

set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A fresh home: the Standalone keeps its settings under ~/.config and the window its own file.
work="$(mktemp -d)"
export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME/.config"

standalone_pid=""
cleanup_steps=()

cleanup() {
    local status=$?
    if [ -n "$standalone_pid" ] && kill -0 "$standalone_pid" 2>/dev/null; then
        kill -KILL "$standalone_pid" 2>/dev/null || true
        wait "$standalone_pid" 2>/dev/null || true
    fi
    local step
    for step in "${cleanup_steps[@]+"${cleanup_steps[@]}"}"; do
        eval "$step" || true
    done
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

source "$(dirname "${BASH_SOURCE[0]}")/wait-until.sh"

# start_standalone PATH: runs it in the background, its output kept for the checks at the end.
start_standalone() {
    "$1" >"$work/standalone.log" 2>&1 &
    standalone_pid=$!
}

standalone_stopped() {
    ! kill -0 "$standalone_pid" 2>/dev/null
}

# quit_standalone [SIGNAL]: Ctrl+C (or the signal named), then the Standalone must end by itself,
# cleanly, without the framework's assertion or leak reports (debug builds print them).
quit_standalone() {
    local signal="${1:-INT}"
    kill -"$signal" "$standalone_pid"
    wait_until 30 standalone_stopped || fail "the Standalone did not quit on SIG$signal"
    local status=0
    wait "$standalone_pid" || status=$?
    standalone_pid=""
    if grep -E "JUCE Assertion failure|Leaked objects detected|ERROR: AddressSanitizer|runtime error:" "$work/standalone.log" >&2; then
        fail "the Standalone reported the above"
    fi
    [ "$status" -eq 0 ] || { cat "$work/standalone.log" >&2; fail "the Standalone exited with status $status"; }
}

# find_window: sets WINDOW, X, Y, WIDTH and HEIGHT (xdotool's names) once the Standalone's window shows.
find_window() {
    standalone_stopped && { cat "$work/standalone.log" >&2; fail "the Standalone ended early"; }
    local id
    id="$(xdotool search --all --onlyvisible --pid "$standalone_pid" --name '^VELK$' 2>/dev/null | head -n 1)"
    [ -n "$id" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$id")"
}

# screenshot PNG: the whole screen as the X server holds it.
screenshot() {
    xwd -root -silent | convert xwd:- "$1"
}

# pixels_of PNG GEOMETRY COLOUR: how many pixels of that area of the screenshot have exactly that colour.
pixels_of() {
    convert "$1" -crop "$2" +repage -alpha off \
        -fill black +opaque "$3" -fill white -opaque "$3" -format '%[fx:int(mean*w*h+0.5)]' info:
}

# write_properties FILE NAME VALUE [NAME VALUE...]: a settings file in the framework's XML form, the
# values given already escaped for XML.
write_properties() {
    local file="$1"
    shift
    mkdir -p "$(dirname "$file")"
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<PROPERTIES>'
        while [ $# -ge 2 ]; do
            echo "  <VALUE name=\"$1\" val=\"$2\"/>"
            shift 2
        done
        echo '</PROPERTIES>'
    } >"$file"
}
