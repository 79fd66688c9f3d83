#!/usr/bin/env bash
# The build's LV2 manifest step, run as the build runs it, on a copy of the built plug-in under an
# empty home folder: it writes the bundle's description and leaves that home empty (the framework's
# helper builds an editor, which would write its settings file there).
#   tests/hosting/lv2-manifest-home.sh <manifest step> <built LV2 plug-in .so>
set -euo pipefail
step="$1"
plugin="$2"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/VELK.lv2"
cp "$plugin" "$work/VELK.lv2/"

env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u DISPLAY HOME="$work/home" \
    "$step" "$work/VELK.lv2/$(basename "$plugin")"

[ -s "$work/VELK.lv2/manifest.ttl" ] || { echo "FAIL: the step wrote no manifest" >&2; exit 1; }
if [ -n "$(ls -A "$work/home")" ]; then
    echo "FAIL: the step wrote into the home folder:" >&2
    find "$work/home" >&2
    exit 1
fi
echo "manifest written, home folder left empty"
