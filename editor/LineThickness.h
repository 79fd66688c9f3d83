#pragma once

/** Window-wide stroke widths in pixels: the window's height / 100 and half of it. Only the editor's
    layout writes them, before its children are laid out; every component that draws lines reads them
    at paint time. One pair for the whole loaded library: with two windows open, the one laid out last
    sets them for both. Message thread only. */
extern float lineThickness;
extern float halfLineThickness;
