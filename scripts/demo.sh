#!/usr/bin/env bash
# Sets up, builds and runs the main job: renders audio through the plug-in with the headless host.
# Without arguments it renders the built-in demo mix to build/dev/velk-demo.wav; any arguments are
# passed on to `velk-host render` (for example: scripts/demo.sh song.wav --set width=+6dB).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset dev
cmake --build --preset dev -j "$(nproc)" --target velk-host
if [ "$#" -eq 0 ]; then
    build/dev/host/velk-host render --output build/dev/velk-demo.wav
else
    build/dev/host/velk-host render "$@"
fi
