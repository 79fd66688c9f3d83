#!/usr/bin/env bash
# Sets up, builds and runs the main job: the headless host scans the plug-in, lists its parameters and
# renders audio through it. Without arguments it renders the built-in demo mix to build/dev/velk-demo.wav;
# any arguments are passed on to `velk-host render` (for example: scripts/demo.sh song.wav --set width=+6dB).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset dev
cmake --build --preset dev -j "$(nproc)" --target velk-host
host=build/dev/host/velk-host
echo "== velk-host scan"
"$host" scan
echo
echo "== velk-host params"
"$host" params
echo
echo "== velk-host render"
if [ "$#" -eq 0 ]; then
    "$host" render --output=build/dev/velk-demo.wav
else
    "$host" render "$@"
fi
