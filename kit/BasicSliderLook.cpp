/*
 * Draws a bar slider in layers: the fill up to the value, the outline over it, then the caption
 * and the value text. The two rectangles cut at sliderPos are the clip regions for the fill and
 * for the texts, so the colours change exactly at the value. Sizes are worked out from the bounds
 * at each draw, so a resize needs no other call.
 */
#include "kit/BasicSliderLook.h"

namespace Qel
{
BasicSliderLook::BasicSliderLook()
{
    // A bar slider without a text box frames itself in this colour; the look draws its own outline.
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
}

void BasicSliderLook::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float minSliderPos, float maxSliderPos,
                                        juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Two- and three-value sliders have more than one thumb, which a single fill cannot show.
    if (slider.isTwoValue() || slider.isThreeValue())
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const juce::Rectangle<float> bounds ((float) x, (float) y, (float) width, (float) height);
    const auto horizontal = slider.isHorizontal();
    const auto shorter = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto thickness = shorter / outlineDivisor;

    juce::Path bar;
    // A stroke lies half on each side of its path, so the path moves in by half the thickness to
    // stay inside the bounds. A bar 240 by 24 gets an outline of 2, an inset of 1 and a corner of
    // 6.
    bar.addRoundedRectangle (bounds.reduced (thickness / 2.0f), shorter / cornerDivisor);

    juce::Path filled;
    // A vertical bar grows upwards: its fill runs from sliderPos down to the bottom edge.
    filled.addRectangle (horizontal ? bounds.withRight (sliderPos) : bounds.withTop (sliderPos));

    juce::Path unfilled;
    unfilled.addRectangle (horizontal ? bounds.withLeft (sliderPos) : bounds.withBottom (sliderPos));

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (filled);
        g.setColour (fillColour);
        g.fillPath (bar);
    }

    // Stroked after the fill, which would otherwise cover the outline's inner half.
    g.setColour (outlineColour);
    g.strokePath (bar, juce::PathStrokeType (thickness));

    const auto length = horizontal ? bounds.getWidth() : bounds.getHeight();
    const auto textArea = horizontal ? bounds.reduced (length / textInsetDivisor, 0.0f)
                                     : bounds.reduced (0.0f, length / textInsetDivisor);
    const auto valueText = slider.getTextFromValue (slider.getValue());
    g.setFont (font.withHeight (shorter / fontHeightDivisor));

    // Each text is drawn twice, clipped to either side of the value, so that it reads on both.
    const std::pair<const juce::Path*, juce::Colour> sides[] = { { &filled, textOnFillColour }, { &unfilled, textColour } };

    for (auto& [side, colour] : sides)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (*side);
        g.setColour (colour);

        if (horizontal)
        {
            g.drawText (caption, textArea, juce::Justification::centredLeft, true);
            g.drawText (valueText, textArea, juce::Justification::centredRight, true);
        }
        else
        {
            g.drawText (caption, textArea, juce::Justification::centredTop, true);
            g.drawText (valueText, textArea, juce::Justification::centredBottom, true);
        }
    }
}
} // namespace Qel
