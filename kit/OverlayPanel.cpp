/*
 * Lays out, paints and dismisses a panel over a veil. The layout sets panelBounds, which both
 * painting and hit-testing read, so presses are judged against the panel as drawn.
 */
#include "kit/OverlayPanel.h"

namespace Qel
{
OverlayPanel::OverlayPanel (float newWidthRatio, float newHeightRatio)
    : widthRatio (newWidthRatio), heightRatio (newHeightRatio)
{
}

OverlayPanel::~OverlayPanel() = default;

void OverlayPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto b = panelBounds.toFloat();

    if (p.x >= b.getX() && p.y >= b.getY() && p.x < b.getRight() && p.y < b.getBottom())
        return;

    // Reopening has to undo both calls, or the overlay shows without taking clicks.
    setVisible (false);
    setInterceptsMouseClicks (false, false);
}

void OverlayPanel::paint (juce::Graphics& g)
{
    g.fillAll (veilColour());

    const auto panel = panelBounds.toFloat();
    g.setColour (panelColour);
    g.fillRoundedRectangle (panel, cornerSize);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (panel, cornerSize, outlineThickness);
}

void OverlayPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // At width 400 a ratio of 8 gives margins of 50 and a panel 300 wide; a ratio of 2 or less
    // leaves no panel.
    const auto mx = (int) ((float) w / widthRatio);
    const auto my = (int) ((float) h / heightRatio);

    area = { mx, my, juce::jmax (0, w - 2 * mx), juce::jmax (0, h - 2 * my) };
    panelBounds = area;
}

void OverlayPanel::setCornerAndOutline (float newCornerSize, float newOutlineThickness)
{
    // Stored without a repaint, so the values show at the next one.
    cornerSize = newCornerSize;
    outlineThickness = newOutlineThickness;
}

void OverlayPanel::setColours (const juce::Colour& newPanelColour, const juce::Colour& newOutlineColour)
{
    panelColour = newPanelColour;
    outlineColour = newOutlineColour;
}
} // namespace Qel
