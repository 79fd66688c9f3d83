#!/usr/bin/env bash
# Runs a test's command only when the built files it needs are there; otherwise reports the test as
# skipped (exit 77, the tests' SKIP_RETURN_CODE), as when only velk-tests was built. A full build
# always makes them, so there the command always runs.
#   tests/hosting/if-built.sh <file>... -- <command> [<argument>...]
set -euo pipefail
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    if [ ! -e "$1" ]; then
        echo "SKIP: not built: $1"
        exit 77
    fi
    shift
done
[ $# -gt 1 ] || { echo "usage: if-built.sh <file>... -- <command> [<argument>...]" >&2; exit 2; }
shift
exec "$@"
