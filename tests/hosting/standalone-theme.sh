#!/usr/bin/env bash
# The built Standalone's whole window shows the theme it is given after its first paint: a stored
# theme, a theme chosen in the settings panel, and the stored theme again after the Options menu's
# "Reset to default state" builds a new window inside the open one. Driven with the mouse and the
# keyboard as a user does; the screenshots are kept beside the given name.
#   DISPLAY=... tests/hosting/standalone-theme.sh <Standalone> <screenshot prefix>
source "$(dirname "${BASH_SOURCE[0]}")/standalone-common.sh"
standalone="$1"
shots="$2"
[ -n "${DISPLAY:-}" ] || fail "no X display: run through tests/hosting/with-xvfb.sh"

side=400
# Colours of the two themes this test uses (background, text, dimmed, accent).
default_colours=('#222222' '#DADDD8' '#414141' '#8FB339')
cream_background='#FCECC9'
cream_text='#1C2321'

# store_settings [THEME]: the window's settings file with its side and, if given, a theme choice id.
store_settings() {
    write_properties "$HOME/Halvane/VELK.preferences" width "$side" ${1:+theme "$1"}
}

# The editor is the bottom side x side square of the window, inside the window's border.
editor_x=0 editor_y=0
open_window() {
    wait_until 60 find_window || fail "no window of the Standalone showed"
    local border=$(((WIDTH - side) / 2))
    editor_x=$((X + border))
    editor_y=$((Y + HEIGHT - border - side))
    echo "window $WINDOW at $X,$Y, $WIDTH x $HEIGHT; editor at $editor_x,$editor_y"
}

# take_shot: the editor's square of the screen, as the X server holds it.
shot="$work/shot.png"
take_shot() {
    screenshot "$work/screen.png"
    convert "$work/screen.png" -crop "${side}x${side}+${editor_x}+${editor_y}" +repage -alpha off "$shot"
}

# count COLOUR: pixels of exactly that colour in the last shot.
count() {
    pixels_of "$shot" "${side}x${side}+0+0" "$1"
}

# pixel X Y: the colour at a point of the editor, as #RRGGBB.
pixel() {
    convert "$shot" -format "%[hex:p{$1,$2}]" info: | sed 's/^/#/' | cut -c1-7
}

# Every pixel in the Cream theme: not one of the Default theme's colours anywhere, Cream's background
# and text colours where the editor, a column, the top bar and the correlation meter draw them.
report=""
in_cream() {
    take_shot
    local colour n
    report=""
    for colour in "${default_colours[@]}"; do
        n="$(count "$colour")"
        report+=" $colour:$n"
        [ "$n" -eq 0 ] || return 1
    done
    # Beside the Mid column; inside the Width slider's box; the top bar beside the title; the space
    # above the correlation meter and inside its bar.
    local point
    for point in "3 200" "45 110" "90 15" "200 364" "100 385"; do
        colour="$(pixel $point)"
        report+=" ($point):$colour"
        [ "$colour" = "$cream_background" ] || return 1
    done
    [ "$(count "$cream_text")" -gt 2000 ]
}

expect_cream() {
    wait_until 20 in_cream || {
        cp "$shot" "$shots-$1.png"
        fail "$1: the window is not all in the Cream theme:$report (kept in $shots-$1.png)"
    }
    cp "$shot" "$shots-$1.png"
    echo "$1: all in Cream"
}

# click X Y: a click at a point of the editor.
click() {
    xdotool mousemove --sync $((editor_x + $1)) $((editor_y + $2)) click 1
}

# The framework shows a popup menu as a window of its own, named "menu".
menu_shown() {
    [ -n "$(xdotool search --all --onlyvisible --pid "$standalone_pid" --name '^menu$' 2>/dev/null)" ]
}

menu_gone() {
    ! menu_shown
}

# The settings panel's veil covers the window beside the Mid column.
panel_shown() {
    take_shot
    [ "$(pixel 3 200)" != "${default_colours[0]}" ]
}

# Bypass All's veil over the Cream theme: hardly any of its text colour is left.
veiled() {
    take_shot
    [ "$(count "$cream_text")" -lt 200 ]
}

default_background() {
    take_shot
    [ "$(pixel 3 200)" = "${default_colours[0]}" ]
}

# 1. A theme stored before the window opens.
store_settings 9
start_standalone "$standalone"
open_window
expect_cream stored

# 2. Reset to default state, with the theme still stored. The Options button sits in the window's
# title area at its left; the last item of its menu is the reset. Bypass All is switched on first,
# so that its veil shows that the reset did happen: a new processor starts with it off.
click 42 33
wait_until 20 veiled || fail "Bypass All did not veil the window ($(count "$cream_text") text pixels)"
xdotool mousemove --sync $((X + 38)) $((Y + 15)) click 1
wait_until 20 menu_shown || fail "the Options menu did not open"
xdotool key --clearmodifiers Up Return
expect_cream reset

# 3. A theme chosen in the settings panel, from the Default theme: the gear opens the panel, the
# theme box's menu lists the themes in order (Cream is the ninth), and a click outside the panel
# closes it again.
quit_standalone
store_settings ""
start_standalone "$standalone"
open_window
wait_until 20 default_background || fail "the window did not open in the Default theme"
click 357 33
wait_until 20 panel_shown || fail "the settings panel did not open"
click 232 152
wait_until 20 menu_shown || fail "the theme box's menu did not open"
# Away from the menu, so that the pointer highlights none of its items.
xdotool mousemove --sync 0 0
xdotool key --clearmodifiers Down Down Down Down Down Down Down Down Down Return
wait_until 20 menu_gone || fail "the theme box's menu did not close"
click 20 385
expect_cream chosen

quit_standalone
