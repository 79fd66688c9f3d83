#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Qel
{
/** Base of the kit's overlays: covers its parent with a dark translucent veil and shows a
    rounded panel inset by fixed fractions of its size. A press on the veil outside the panel
    hides the overlay and makes it click-through; its owner opens it again. */
class OverlayPanel : public juce::Component
{
public:
    /** Margins are width / widthRatio and height / heightRatio; both ratios must be positive. */
    OverlayPanel (float widthRatio, float heightRatio);
    ~OverlayPanel() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Sets the panel's corner radius and outline thickness. */
    void setCornerAndOutline (float newCornerSize, float newOutlineThickness);

    /** Sets the panel's fill and outline colours. */
    void setColours (const juce::Colour& newPanelColour, const juce::Colour& newOutlineColour);

    /** The fixed veil colour: ff292929 at alpha 0.75. */
    static juce::Colour veilColour() { return juce::Colour (0xff292929).withAlpha (0.75f); }

    juce::Rectangle<int> area; // panel as last laid out; subclasses carve their rows from it
    juce::Rectangle<int> panelBounds; // panel used for painting and hit-testing presses
    juce::Colour panelColour { 0xffffffff };
    juce::Colour outlineColour { 0xff000000 };
    float cornerSize = 0.0f;
    float outlineThickness = 0.0f;
    float widthRatio;
    float heightRatio;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverlayPanel)
};
} // namespace Qel
