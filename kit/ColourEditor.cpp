#include "kit/CustomThemeMenu.h"

namespace Qel
{

bool parseHexColour (juce::String& text)
{
    text = text.removeCharacters ("#").toUpperCase();

    if (text.length() != 6)
        return false;

    // Compared as code points: anything outside ASCII (where the C library's isdigit is undefined) is refused.
    for (auto c : text)
        if (! ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;

    text = "ff" + text;
    return true;
}

juce::CaretComponent* CustomThemeMenu::ColourEditor::TextEditorLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, caretColour);
    return caret;
}

CustomThemeMenu::ColourEditor::ColourEditor (const juce::String& caption,
                                             const juce::String& firstText,
                                             const std::array<juce::Colour, 4>* themeColoursToUse,
                                             juce::Font* fontToUse,
                                             juce::Colour* colourSlotToEdit,
                                             std::function<void()> onChangeCallback)
    : name (caption),
      themeColours (themeColoursToUse),
      font (fontToUse),
      lastValidText (firstText),
      colourSlot (colourSlotToEdit),
      onChange (std::move (onChangeCallback))
{
    label.setBorderSize (juce::BorderSize<int> (0));
    label.setEditable (true, false, false);
    label.onTextChange = [this]
    { applyTypedText(); };

    // The label makes a new text editor at every opening, so the look is given each time.
    label.onEditorShow = [this]
    {
        if (auto* editor = label.getCurrentTextEditor())
            editor->setLookAndFeel (&textEditorLook);
    };

    addAndMakeVisible (label);
}

CustomThemeMenu::ColourEditor::~ColourEditor()
{
    // An open text editor uses textEditorLook, which is destroyed before the label: close it first.
    label.hideEditor (true);
}

void CustomThemeMenu::ColourEditor::setColourText (const juce::String& hexText)
{
    const auto text = "#" + hexText.substring (2).toUpperCase();
    label.setText (text, juce::dontSendNotification);
    lastValidText = text;
}

void CustomThemeMenu::ColourEditor::applyTypedText()
{
    auto text = label.getText();

    if (parseHexColour (text))
    {
        *colourSlot = juce::Colour ((juce::uint32) text.getHexValue32());
        text = "#" + text.substring (2);
        label.setText (text, juce::dontSendNotification);
        lastValidText = text;

        if (onChange != nullptr)
            onChange();
    }
    else
    {
        label.setText (lastValidText, juce::dontSendNotification);
    }

    repaint();
}

void CustomThemeMenu::ColourEditor::paint (juce::Graphics& g)
{
    const auto textColour = (*themeColours)[1];
    const auto accentColour = (*themeColours)[3];

    g.setColour (textColour);
    g.setFont (font->withHeight (nameArea.getHeight() / 1.2f));
    g.drawText (name, nameArea, juce::Justification::centredLeft, true);

    g.setColour (textColour);
    g.drawEllipse (swatchArea, swatchOutline);

    // The fill covers the outline's inner half.
    g.setColour (*colourSlot);
    g.fillEllipse (swatchArea);

    label.setColour (juce::Label::textColourId, textColour);
    label.setColour (juce::Label::textWhenEditingColourId, textColour);
    label.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    // The label hands this to its text editor, so a selection shows in the accent colour.
    label.setColour (juce::TextEditor::highlightColourId, accentColour);
}

void CustomThemeMenu::ColourEditor::resized()
{
    area = getLocalBounds().toFloat();

    const auto side = juce::jmin (area.getWidth(), area.getHeight());
    swatchArea = area.removeFromRight (side);
    area.removeFromRight (juce::jmin (area.getWidth(), swatchArea.getWidth() * 0.5f));
    nameArea = area.removeFromLeft (juce::jmin (area.getWidth(), area.getWidth() / 2.1f));
    labelBounds = area.toNearestInt();

    swatchOutline = swatchArea.getHeight() / 7.0f;
    // Keeps the outline inside the row.
    swatchArea = swatchArea.reduced (swatchOutline / 2.0f);

    label.setFont (font->withHeight ((float) labelBounds.getHeight() / labelFontDivisor));
    label.setBounds (labelBounds);
}

} // namespace Qel
