/*
 * Draws a vertical slider whose inner edge follows a circle around the scope, and writes the
 * slider's name or value into a label. Each draw rebuilds the outline from the current bounds of
 * slider and scope, fills it up to the value through a clip, then strokes it. The scope and the
 * stroke widths must therefore be laid out before the first draw. Nothing is cached, so a resize
 * needs only a repaint.
 */
#include "editor/MainSideSlidersLook.h"

#include "editor/LineThickness.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

#include <cmath>

MainSideSlidersLook::MainSideSlidersLook (VELKAudioProcessor& p, Vectorscope& s, juce::Label* label)
    : processor (p), scope (s), titleLabel (label)
{
}

MainSideSlidersLook::Geometry MainSideSlidersLook::geometryFor (const juce::Slider& slider) const
{
    Geometry geo;
    geo.isWidth = slider.getComponentID() == ParameterIds::width;

    const auto half = halfLineThickness;
    // The stroke is centred on the outline, so half its width is kept free on every side or the
    // component's edge would cut it. The clamp keeps a slider thinner than one stroke from getting
    // a negative size.
    geo.bar = { half, half, juce::jmax ((float) slider.getWidth() - 2.0f * half, 0.0f),
                juce::jmax ((float) slider.getHeight() - 2.0f * half, 0.0f) };
    const auto left = geo.bar.getX(), top = geo.bar.getY(), right = geo.bar.getRight(), bottom = geo.bar.getBottom();
    geo.corner = geo.bar.getWidth() / 20.0f;

    const auto plotWidth = scope.plot.getWidth();
    // Half the plot's width is the circle's radius, and the factor leaves a gap around it: a plot
    // 200 wide gives 110.
    geo.radius = plotWidth * 0.5f * 1.1f;
    geo.topRound = plotWidth * juce::MathConstants<float>::pi / 50.0f;
    geo.bottomRound = plotWidth * juce::MathConstants<float>::pi / 60.0f;

    // The scope's origin in the slider's own pixels: the same as the difference of their screen
    // positions, and still right when the host scales the window.
    const auto scopeOrigin = slider.getLocalPoint (&scope, juce::Point<float>());
    // Half the width serves for both coordinates, which is the centre only while the scope is
    // square, as the editor lays it out.
    const auto halfScope = (float) scope.getWidth() * 0.5f;
    geo.centre = { scopeOrigin.x + halfScope, scopeOrigin.y + halfScope };

    const auto cx = geo.centre.x, cy = geo.centre.y, r = geo.radius;
    const auto side = geo.isWidth ? -1.0f : 1.0f;

    // At the window's proportions the bar's rows all lie within the radius; a row beyond it (a
    // layout that is not the window's) meets the circle at its widest point rather than nowhere.
    auto xAt = [=] (float y)
    { return cx + side * std::sqrt (juce::jmax (r * r - (y - cy) * (y - cy), 0.0f)); };
    // Swapping atan2's usual arguments gives the angle convention of addCentredArc: a point
    // straight right of the centre is at pi/2, one straight left at -pi/2.
    auto angleOf = [=] (juce::Point<float> p)
    { return std::atan2 (p.x - cx, cy - p.y); };

    geo.xTop = xAt (top);
    geo.p1 = { xAt (top + geo.topRound), top + geo.topRound };
    geo.xBottom = xAt (bottom);
    geo.p2 = { xAt (bottom - geo.bottomRound), bottom - geo.bottomRound };
    geo.p1Angle = angleOf (geo.p1);
    geo.p2Angle = angleOf (geo.p2);

    const auto c = geo.corner;
    auto& path = geo.outline;

    if (geo.isWidth)
    {
        path.startNewSubPath (geo.xTop - geo.topRound, top);
        path.lineTo (left + c, top);
        path.quadraticTo (left, top, left, top + c);
        path.lineTo (left, bottom - c);
        path.quadraticTo (left, bottom, left + c, bottom);
        path.lineTo (geo.xBottom - geo.bottomRound, bottom);
        path.quadraticTo (geo.xBottom, bottom, geo.p2.x, geo.p2.y);
        // Angles grow clockwise, so on the left side the arc climbs from p2 to p1. The final false
        // continues the current subpath; true would start a new one and break the outline.
        path.addCentredArc (cx, cy, r, r, 0.0f, geo.p2Angle, geo.p1Angle, false);
        path.quadraticTo (geo.xTop, top, geo.xTop - geo.topRound, top);
    }
    else
    {
        // Starts at the bottom so that the arc, clockwise again, runs down from p1 to p2 on this
        // side.
        path.startNewSubPath (geo.xBottom + geo.bottomRound, bottom);
        path.lineTo (right - c, bottom);
        path.quadraticTo (right, bottom, right, bottom - c);
        path.lineTo (right, top + c);
        path.quadraticTo (right, top, right - c, top);
        path.lineTo (geo.xTop + geo.topRound, top);
        path.quadraticTo (geo.xTop, top, geo.p1.x, geo.p1.y);
        path.addCentredArc (cx, cy, r, r, 0.0f, geo.p1Angle, geo.p2Angle, false);
        path.quadraticTo (geo.xBottom, bottom, geo.xBottom + geo.bottomRound, bottom);
    }

    path.closeSubPath();
    return geo;
}

void MainSideSlidersLook::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                            juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto& theme = processor.currentThemeRow();
    const auto geo = geometryFor (slider);
    const auto& bar = geo.bar;
    // The value is used directly as a fraction, so the slider's range has to be 0 to 1: 0.25 on a
    // bar 200 high fills 50 pixels.
    const auto fillHeight = bar.getHeight() * (float) slider.getValue();

    {
        // Limits the clip to the fill; without the restore the outline below would be cut off at
        // the fill level too.
        juce::Graphics::ScopedSaveState state (g);
        g.setColour (theme.accent);
        g.reduceClipRegion ((int) bar.getX(), (int) (bar.getBottom() - fillHeight), (int) bar.getWidth(), (int) bar.getHeight());
        g.fillPath (geo.outline);
    }

    g.setColour (theme.text);
    g.strokePath (geo.outline, juce::PathStrokeType (lineThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::String text = geo.isWidth ? "Width" : "Stereoize";

    // The title changes only when the slider is drawn, so it relies on a repaint as the pointer
    // enters or leaves. getValue and getText both work on the normalised value.
    if (slider.isMouseOverOrDragging())
        if (auto* parameter = processor.parameters.getParameter (geo.isWidth ? ParameterIds::width : ParameterIds::stereoize))
            text = parameter->getText (parameter->getValue(), 128);

    titleLabel->setText (text, juce::dontSendNotification);
}

int MainSideSlidersLook::getSliderThumbRadius (juce::Slider&) { return 0; }
