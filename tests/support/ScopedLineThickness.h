#pragma once

#include "editor/LineThickness.h"

/** Sets the window-wide stroke widths as the editor's layout would for a window of the given
    height (height / 100 and half of it) and restores the previous values when it goes. */
class ScopedLineThickness
{
public:
    explicit ScopedLineThickness (float windowHeight)
        : savedLine (lineThickness), savedHalf (halfLineThickness)
    {
        lineThickness = windowHeight / 100.0f;
        halfLineThickness = lineThickness * 0.5f;
    }

    ~ScopedLineThickness()
    {
        lineThickness = savedLine;
        halfLineThickness = savedHalf;
    }

private:
    const float savedLine, savedHalf;

    ScopedLineThickness (const ScopedLineThickness&) = delete;
    ScopedLineThickness& operator= (const ScopedLineThickness&) = delete;
};
