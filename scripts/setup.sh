#!/usr/bin/env bash
# Installs everything VELK needs to build and test on a fresh Debian 12 machine.
# Safe to run again: it only installs what is missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    build-essential cmake ninja-build pkg-config ccache clang-format
    juce-modules-source libreaderwriterqueue-dev
    libflac-dev libvorbis-dev libogg-dev
    libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
    clang libclang-rt-14-dev
    lv2-dev lilv-utils liblilv-dev
    # Real windows in the tests: an X server and a window manager of their own, screenshots, window lookup.
    xvfb openbox x11-apps x11-utils imagemagick xdotool
    # The Standalone talks to JACK; the tests run a server on its dummy driver.
    libjack-jackd2-dev jackd2
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    echo "setup: installing ${missing[*]}"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The interface font comes from the npm registry and is never committed.
font="$here/third_party/node_modules/@expo-google-fonts/days-one/DaysOne_400Regular.ttf"
if [ ! -f "$font" ]; then
    echo "setup: fetching the Days One font package"
    mkdir -p "$here/third_party"
    (cd "$here/third_party" && npm install --no-audit --no-fund --silent --prefix . @expo-google-fonts/days-one@0.2.2 >/dev/null)
fi

echo "setup: ready"
