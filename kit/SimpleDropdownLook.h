#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Qel
{
/** Shortens text in place to the first k characters plus "..." for the largest k whose width in
    the font (rounded up) is at most maxWidth; unchanged when it already fits, "..." when nothing does. */
void fitTextWithEllipsis (int maxWidth, const juce::Font& font, juce::String& text);

/** Look for a combo box and its popup: a rounded outlined (style 0) or filled (style 1) box with
    an up-and-down arrow at its right end, and a plain popup whose item texts are shortened to fit.
    Every size is the box's size divided by one of the divisors. */
class SimpleDropdownLook : public juce::LookAndFeel_V4
{
public:
    explicit SimpleDropdownLook (juce::Justification popupTextJustification);

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight,
                                               const juce::PopupMenu::Options& options) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label) override;

    juce::Path arrowPath; // the box's arrow; each draw fits a copy
    int lastBoxWidth = 0; // width of the box at its last draw; popup items take it
    int style = 0; // 0 outlined box, 1 filled box
    bool showArrow = true;
    float arrowWidthDivisor = 5.0f; // arrow width = arrow slot width / this
    float arrowHeightDivisor = 1.85f; // arrow height = box height / this
    float arrowSlotDivisor = 7.0f; // arrow slot width = box width / this
    float outlineDivisor = 8.0f; // outline thickness = box height / this
    float cornerDivisor = 5.0f; // corner size = box height / this
    float outlineThickness = 10.0f; // set by each box draw; also the popup frame's thickness
    int popupTextInset = 0; // set by each text layout: box width / popupTextInsetDivisor
    float textInsetDivisor = 10.0f; // box text inset on each side = box width / this
    float popupTextInsetDivisor = 10.0f;
    juce::PopupMenu::Options::PopupDirection popupDirection = juce::PopupMenu::Options::PopupDirection::downwards;
    juce::Justification popupTextJustification;
    juce::Colour fillColour { 0xfff1f1f1 }; // style 1 box fill and popup background
    juce::Colour textColour { 0xff0d0c0d }; // outline, arrow, texts, popup frame
    juce::Font comboFont;
    juce::Font popupFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleDropdownLook)
};
} // namespace Qel
