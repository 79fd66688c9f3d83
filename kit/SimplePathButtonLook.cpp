/*
 * Paints icon buttons by fitting one stored outline to the button's bounds. Both overrides reduce
 * their button to a rectangle, an on flag and a scale, and drawPathButton does the painting for
 * the two of them. The outline is a member that a draw rescales in place, so each fit starts from
 * the size and position the previous one left.
 */
#include "kit/SimplePathButtonLook.h"

namespace Qel
{
namespace
{
// The size stops at zero while the corner still moves by the full amount: a width of 3 shrunk by 2
// gives 0, not -1.
juce::Rectangle<float> shrunkBy (juce::Rectangle<float> r, float amount)
{
    return { r.getX() + amount, r.getY() + amount,
             juce::jmax (0.0f, r.getWidth() - 2.0f * amount), juce::jmax (0.0f, r.getHeight() - 2.0f * amount) };
}
} // namespace

SimplePathButtonLook::SimplePathButtonLook() = default;

void SimplePathButtonLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool, bool shouldDrawButtonAsDown)
{
    drawPathButton (g, button.getLocalBounds().toFloat(), shouldDrawButtonAsDown, pressedScale);
}

void SimplePathButtonLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    drawPathButton (g, button.getLocalBounds().toFloat(), button.getToggleState(), 1.0f);
}

void SimplePathButtonLook::drawPathButton (juce::Graphics& g, juce::Rectangle<float> bounds, bool on, float scale)
{
    // Taken before any shrinking, so line widths and corners follow the full button height: at 40
    // with the default divisors, the outline is 5 thick and the corner size is 8.
    const auto h = bounds.getHeight();

    if (style == 1)
    {
        const auto thickness = h / outlineDivisor;
        const auto corner = h / cornerDivisor;
        // A stroke lies half on each side of its path, so moving in by half the thickness keeps
        // the outline inside the button. The icon is fitted to this smaller rectangle too.
        bounds = shrunkBy (bounds, thickness / 2.0f);

        g.setColour (on ? backgroundOnColour : backgroundColour);
        g.fillRoundedRectangle (bounds, corner);
        g.setColour (outlineColour);
        g.drawRoundedRectangle (bounds, corner, thickness);
    }

    const auto strokeWidth = h / strokeDivisor;

    if (style == 2)
        bounds = shrunkBy (bounds, strokeWidth / 2.0f);

    g.setColour (on ? iconOnColour : iconColour);

    // With scale 0.9 and pathScale 0.8 the icon takes 0.72 of the bounds when on and 0.8 when off;
    // toggles pass 1, so their icon keeps its size.
    const auto s = (on ? scale : 1.0f) * pathScale;
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), bh = bounds.getHeight();
    const juce::Rectangle<float> icon (x + (w - w * s) / 2.0f, y + (bh - bh * s) / 2.0f, w * s, bh * s);

    // Nothing to fit: an empty outline, or an icon rectangle scaled to nothing (the fit would
    // then leave the outline at whatever size it had before).
    if (path.isEmpty() || icon.isEmpty())
        return;

    path.scaleToFit (icon.getX(), icon.getY(), icon.getWidth(), icon.getHeight(), true);
    g.fillPath (path);

    if (style == 2)
    {
        g.setColour (outlineColour);
        g.strokePath (path, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
} // namespace Qel
