#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A software renderer that draws into its image as usual and also keeps a log of every fill:
    paths (strokes arrive as their outlines), rectangles and glyphs, each with the colour of the
    moment, in drawing order. Coordinates are those of the component painted at the image's origin. */
class DrawingRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Fill
    {
        enum Kind
        {
            path,
            rectangle,
            glyph
        };

        Kind kind = path;
        juce::Colour colour;
        /** The path as filled (transform applied); for a rectangle, the rectangle. */
        juce::Path outline;
        juce::Rectangle<float> bounds;
        /** Glyphs only: the glyph's origin (its baseline's left end) and the font's height. */
        juce::Point<float> origin;
        float fontHeight = 0.0f;
    };

    /** Paints the component (and its visible children) into a transparent image of its size. */
    explicit DrawingRecorder (juce::Component& component);

    void setFill (const juce::FillType& fill) override;
    void fillRect (const juce::Rectangle<int>& r, bool replaceExistingContents) override;
    void fillRect (const juce::Rectangle<float>& r) override;
    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override;
    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override;

    /** The fills of one kind, in drawing order. */
    std::vector<Fill> ofKind (Fill::Kind kind) const;

    juce::Image image;
    std::vector<Fill> fills;

private:
    DrawingRecorder (juce::Image&& target, juce::Component& component);
    juce::Colour current;
};

/** The path that filling a rounded rectangle hands the renderer. */
juce::Path roundedRectanglePath (juce::Rectangle<float> box, float corner);

/** The outline that stroking a shape with a plain stroke of this width hands the renderer. */
juce::Path strokeOutline (const juce::Path& shape, float thickness);
