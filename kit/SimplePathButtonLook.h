#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Qel
{
/** Look for icon buttons: draws one stored outline fitted to the button, in one colour when off
    and another when on (toggles) or held down (plain buttons). Style 1 adds a rounded
    background with an outline; style 2 also strokes the icon. */
class SimplePathButtonLook : public juce::LookAndFeel_V4
{
public:
    SimplePathButtonLook();

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Draws the icon (and the style's background or stroke) into the bounds; scale applies when on. */
    void drawPathButton (juce::Graphics& g, juce::Rectangle<float> bounds, bool on, float scale);

    juce::Path path; // icon outline; refitted in place on every draw
    juce::Colour iconColour { 0xfff1f1f1 }; // icon when off
    juce::Colour iconOnColour { 0xff292929 }; // icon when on or held down
    juce::Colour outlineColour { 0xff292929 }; // style 1 background outline, style 2 icon stroke
    juce::Colour backgroundColour { 0xffbebebe }; // style 1 fill when off
    juce::Colour backgroundOnColour { 0xfff24f4f }; // style 1 fill when on or held down
    float pressedScale = 1.0f; // icon scale while a plain button is held down
    float pathScale = 1.0f; // icon scale always applied
    float outlineDivisor = 8.0f; // style 1: outline thickness = height / outlineDivisor
    float cornerDivisor = 5.0f; // style 1: corner size = height / cornerDivisor
    float strokeDivisor = 5.0f; // style 2: stroke width = height / strokeDivisor
    int style = 0; // 0 icon only, 1 background and outline, 2 filled and stroked icon

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimplePathButtonLook)
};
} // namespace Qel
