#!/usr/bin/env bash
# Writes large seeds for the fuzz targets: texts at and beyond the checks' limits, which the small
# corpus files never reach. Usage: big-seeds.sh <state corpus folder> <settings corpus folder>
set -euo pipefail
state="$1"
settings="$2"

repeat() { # repeat <text> <count>
    local i
    for ((i = 0; i < $2; ++i)); do printf '%s' "$1"; done
}

# A saved-state block: the magic, the text's length as 32-bit little-endian, the text, a zero byte.
block() { # block <text file> <output>
    local n
    n=$(stat -c %s "$1")
    {
        printf 'VC2!'
        printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((n & 255)) $((n >> 8 & 255)) $((n >> 16 & 255)) $((n >> 24 & 255)))"
        cat "$1"
        printf '\0'
    } >"$2"
}

text="$(mktemp)"
trap 'rm -f "$text"' EXIT
head='<?xml version="1.0" encoding="UTF-8"?> <Params>'

{ printf '%s' "$head"; repeat '<PARAM id="width" value="0.5"/>' 500; printf '</Params>'; } >"$text"
block "$text" "$state/big-many-elements.state"
{ printf '%s' "$head"; repeat '<PARAM id="width" value="0.5"/>' 600; printf '</Params>'; } >"$text"
block "$text" "$state/big-beyond-elements.state"
{ printf '%s' "$head"; printf '<PARAM id="width" value="0.5" '; for ((i = 0; i < 1500; ++i)); do printf 'a%d="" ' $((i % 100)); done; printf '/></Params>'; } >"$text"
block "$text" "$state/big-many-attributes.state"
{ printf '%s' "$head"; for ((i = 0; i < 400; ++i)); do printf '<n%d/>' $i; done; printf '</Params>'; } >"$text"
block "$text" "$state/big-many-names.state"
{ printf '%s' "$head"; printf '<PARAM id="width" value="0.25"/><!--'; head -c 70000 /dev/zero | tr '\0' 'x'; printf '%s' '--></Params>'; } >"$text"
block "$text" "$state/big-beyond-size.state"
{ printf '%s' "$head"; repeat '<a>' 3000; repeat '</a>' 3000; printf '</Params>'; } >"$text"
block "$text" "$state/big-deep.state"

xml='<?xml version="1.0" encoding="UTF-8"?>'
{ printf '%s\n<PROPERTIES>\n' "$xml"; for ((i = 0; i < 255; ++i)); do printf '  <VALUE name="key%d" val="%s"/>\n' $i "$(repeat v 200)"; done; printf '</PROPERTIES>\n'; } \
    >"$settings/big-at-limits.preferences"
{ printf '%s\n<PROPERTIES>\n' "$xml"; for ((i = 0; i < 1000; ++i)); do printf '<VALUE name="k%d" val="%d"/>' $i $i; done; printf '</PROPERTIES>\n'; } \
    >"$settings/big-many-keys.preferences"
{ printf '%s\n<PROPERTIES>' "$xml"; repeat '<a>' 5000; repeat '</a>' 5000; printf '</PROPERTIES>\n'; } \
    >"$settings/big-deep.preferences"
