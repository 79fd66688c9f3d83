#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
# The checks that need clang-format and lv2info are on here: a missing tool fails the run.
cmake --preset dev -DVELK_CHECK_FORMAT=ON -DVELK_CHECK_LV2=ON
cmake --build --preset dev -j "$(nproc)"
ctest --preset dev
