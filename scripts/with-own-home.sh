#!/bin/sh
# Runs a command with a fresh, empty home folder of its own, deleted when it ends, so that whatever
# it writes there (the window's settings file, caches) never reaches the user's.
#   scripts/with-own-home.sh <command> [arguments...]
set -eu
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" "$@"
