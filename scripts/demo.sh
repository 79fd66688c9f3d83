#!/usr/bin/env bash
# Sets up, builds and runs the main job.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset dev
cmake --build --preset dev -j "$(nproc)" --target velk-host
build/dev/host/velk-host --help
