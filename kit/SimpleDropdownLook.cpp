/*
 * Draws a combo box and its popup menu in one flat style, with sizes taken as fractions of the box
 * or row. Laying out and painting the box stores its width, outline thickness and text inset here,
 * and the popup methods read these values later, so the box has to be laid out and painted before
 * its menu can match it. If several boxes share one look, the popup follows whichever box stored
 * its values last.
 */
#include "kit/SimpleDropdownLook.h"

#include "resources/Outlines.h"

#include <cmath>

namespace Qel
{
namespace
{
int widthOf (const juce::Font& font, const juce::String& text)
{
    // Rounds up, so a text 50.2 wide counts as 51 and is not accepted for a limit of 50.
    return (int) std::ceil (font.getStringWidthFloat (text));
}

juce::Path loadOutline (const unsigned char* data, size_t size)
{
    juce::Path path;
    path.loadPathFromData (data, size);
    return path;
}

// Takes the outline by value because scaling changes it; the arrowPath member keeps its stored
// shape for the next paint.
void fillFitted (juce::Graphics& g, juce::Path outline, juce::Rectangle<float> into)
{
    // A fit into an empty rectangle would leave the outline at its stored size.
    if (into.isEmpty() || outline.isEmpty())
        return;

    outline.scaleToFit (into.getX(), into.getY(), into.getWidth(), into.getHeight(), true);
    g.fillPath (outline);
}
} // namespace

void fitTextWithEllipsis (int maxWidth, const juce::Font& font, juce::String& text)
{
    if (widthOf (font, text) <= maxWidth)
        return;

    // Each try cuts the untouched original, never a text that already ends in dots. "Warm Pad" has
    // 8 characters, so the first try keeps 5 and later ones drop one more each. At k = 0 the loop
    // ends with just "...", even if that is still too wide.
    const auto original = text;
    auto k = juce::jmax (0, original.length() - 3);
    text = original.substring (0, k) + "...";

    while (widthOf (font, text) > maxWidth && k > 0)
    {
        --k;
        text = original.substring (0, k) + "...";
    }
}

SimpleDropdownLook::SimpleDropdownLook (juce::Justification justification)
    : arrowPath (loadOutline (Outlines::dropdownArrowData, sizeof (Outlines::dropdownArrowData))),
      popupTextJustification (justification)
{
}

void SimpleDropdownLook::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (fillColour);
    g.setColour (textColour);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), outlineThickness);
}

void SimpleDropdownLook::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                            bool, bool, bool isHighlighted, bool, bool hasSubMenu,
                                            const juce::String& text, const juce::String&,
                                            const juce::Drawable*, const juce::Colour*)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    auto shortened = text;
    // Measured at the normal font height even for a highlighted row, so the text is cut at the
    // same place when the highlight enlarges it by a tenth.
    fitTextWithEllipsis ((int) ((float) w * 0.85f), popupFont, shortened);

    g.setColour (textColour);
    g.setFont (isHighlighted ? popupFont.withHeight (popupFont.getHeight() * 1.1f) : popupFont);
    g.drawSingleLineText (shortened, x + popupTextInset, y + (int) ((float) h / 1.45f), popupTextJustification);

    if (hasSubMenu)
    {
        const auto fw = (float) w, fh = (float) h;
        const auto slot = juce::jmin (fw, fw / 7.0f);
        const auto arrowHeight = isHighlighted ? fh / 2.4f : fh / 2.2f;
        fillFitted (g, loadOutline (Outlines::subMenuArrowData, sizeof (Outlines::subMenuArrowData)),
                    { (float) x + fw - slot, (float) y + (fh - arrowHeight) / 2.0f, slot, arrowHeight });
    }
}

void SimpleDropdownLook::getIdealPopupMenuItemSizeWithOptions (const juce::String&, bool, int standardMenuItemHeight,
                                                               int& idealWidth, int& idealHeight,
                                                               const juce::PopupMenu::Options& options)
{
    idealHeight = standardMenuItemHeight;

    // A minimum width in the options, such as the one getOptionsForComboBoxPopupMenu sets, leaves
    // idealWidth as it came in. Without one, the row takes the width of the box painted last.
    if (options.getMinimumWidth() == 0)
        idealWidth = lastBoxWidth;
}

void SimpleDropdownLook::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto w = (float) box.getWidth(), h = (float) box.getHeight();
    lastBoxWidth = box.getWidth();
    outlineThickness = h / outlineDivisor;
    const auto corner = h / cornerDivisor;
    const auto t = outlineThickness;

    if (style == 1)
    {
        g.setColour (fillColour);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
    }
    else
    {
        g.setColour (textColour);
        // A stroke is centred on its path, so the rectangle moves in by half the thickness: with t
        // = 4 it starts at 2 and the line covers 0 to 4, unclipped.
        g.drawRoundedRectangle (t / 2.0f, t / 2.0f, juce::jmax (0.0f, w - t), juce::jmax (0.0f, h - t), corner, t);
    }

    if (showArrow)
    {
        // The arrow is centred in a slot at the right end. For a width of 100, a slot of 20 and an
        // arrow 10 wide, it starts at 100 - 20 + 5 = 85.
        const auto slot = juce::jmin (w, w / arrowSlotDivisor);
        const auto arrowWidth = slot / arrowWidthDivisor;
        const auto arrowHeight = h / arrowHeightDivisor;
        g.setColour (textColour);
        fillFitted (g, arrowPath, { w - slot + (slot - arrowWidth) / 2.0f, (h - arrowHeight) / 2.0f, arrowWidth, arrowHeight });
    }

    // The box hands this colour to its text label.
    box.setColour (juce::ComboBox::textColourId, textColour);
}

void SimpleDropdownLook::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth(), h = box.getHeight();
    const auto inset = (int) ((float) w / textInsetDivisor);
    popupTextInset = (int) ((float) w / popupTextInsetDivisor);

    // The inset applies on both sides, so a width of 100 with an inset of 5 leaves 90; an inset
    // over half the width gives an empty label, not a negative size.
    label.setBounds (inset, 0, juce::jmax (w - 2 * inset, 0), juce::jmax (h, 0));

    if (label.getJustificationType() != juce::Justification::left)
        label.setJustificationType (juce::Justification::left);

    // A changed comboFont reaches the label only when this method runs again.
    if (label.getFont() != comboFont)
        label.setFont (comboFont);

    if (label.getBorderSize() != juce::BorderSize<int> (0))
        label.setBorderSize (juce::BorderSize<int> (0));
}

juce::PopupMenu::Options SimpleDropdownLook::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    // The minimum width makes the menu at least as wide as the box. Rows come out slightly taller
    // than the box: a height of 20 gives 22.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withStandardItemHeight ((int) ((float) box.getHeight() / 0.9f))
        .withPreferredPopupDirection (popupDirection);
}

void SimpleDropdownLook::drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox& box, juce::Label& label)
{
    // The label shows this text itself, in the same font and place as a selected entry. No
    // notification is sent, so the box does not take it for an edit.
    label.setText (box.getTextWhenNothingSelected(), juce::dontSendNotification);
}
} // namespace Qel
