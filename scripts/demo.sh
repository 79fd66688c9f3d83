#!/usr/bin/env bash
# Sets up, builds and runs the main job: the host tool scans the plug-in and lists its parameters.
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
