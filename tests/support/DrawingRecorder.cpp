/*
 * Paints a component once, inside the constructor, and notes each overridden fill call before
 * passing it on to JUCE's software renderer. By the time a caller holds the recorder, both the
 * image and the log are complete. The free functions at the end build the outlines a test can
 * expect to find in that log.
 */
#include "support/DrawingRecorder.h"

namespace
{
// At least one pixel each way, since an image of zero size is not valid; the last argument clears
// it to transparent.
juce::Image blankImageFor (juce::Component& component)
{
    return { juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true };
}

DrawingRecorder::Fill makeFill (DrawingRecorder::Fill::Kind kind, juce::Colour colour, const juce::Path& outline)
{
    DrawingRecorder::Fill f;
    f.kind = kind;
    f.colour = colour;
    f.outline = outline;
    f.bounds = outline.getBounds();
    return f;
}
} // namespace

// Delegates so that the image exists before the base class is constructed: the renderer needs it
// then, while the member `image` is initialised only after the base.
DrawingRecorder::DrawingRecorder (juce::Component& component) : DrawingRecorder (blankImageFor (component), component) {}

// juce::Image is a shared handle, so the member and the renderer refer to the same pixels.
DrawingRecorder::DrawingRecorder (juce::Image&& target, juce::Component& component)
    : juce::LowLevelGraphicsSoftwareRenderer (target), image (target)
{
    juce::Graphics g (*this);
    component.paintEntireComponent (g, false);
}

void DrawingRecorder::setFill (const juce::FillType& fill)
{
    // Of a gradient or image fill just the colour field is logged.
    current = fill.colour;
    juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
}

// Logs the rectangle as the caller gave it, before the renderer adds its own origin.
void DrawingRecorder::fillRect (const juce::Rectangle<int>& r, bool replaceExistingContents)
{
    juce::Path p;
    p.addRectangle (r);
    fills.push_back (makeFill (Fill::rectangle, current, p));
    juce::LowLevelGraphicsSoftwareRenderer::fillRect (r, replaceExistingContents);
}

void DrawingRecorder::fillRect (const juce::Rectangle<float>& r)
{
    juce::Path p;
    p.addRectangle (r);
    fills.push_back (makeFill (Fill::rectangle, current, p));
    juce::LowLevelGraphicsSoftwareRenderer::fillRect (r);
}

void DrawingRecorder::fillPath (const juce::Path& path, const juce::AffineTransform& transform)
{
    // Works on a copy, because the renderer below still needs the untransformed path along with
    // the transform.
    auto p = path;
    p.applyTransform (transform);
    fills.push_back (makeFill (Fill::path, current, p));
    juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
}

void DrawingRecorder::drawGlyph (int glyphNumber, const juce::AffineTransform& transform)
{
    // The outline, and so the bounds, stay empty for a glyph; its place comes from the transform's
    // translation.
    auto f = makeFill (Fill::glyph, current, {});
    f.origin = { transform.getTranslationX(), transform.getTranslationY() };
    f.fontHeight = getFont().getHeight();
    fills.push_back (f);
    juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
}

std::vector<DrawingRecorder::Fill> DrawingRecorder::ofKind (Fill::Kind kind) const
{
    std::vector<Fill> result;

    for (auto& f : fills)
        if (f.kind == kind)
            result.push_back (f);

    return result;
}

juce::Path roundedRectanglePath (juce::Rectangle<float> box, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (box, corner);
    return p;
}

// Uses JUCE's default joints and ends, so a stroke drawn with another joint or end style can give
// a different outline.
juce::Path strokeOutline (const juce::Path& shape, float thickness)
{
    juce::Path stroke;
    juce::PathStrokeType (thickness).createStrokedPath (stroke, shape);
    return stroke;
}
