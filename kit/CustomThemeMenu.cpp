/*
 * Shows, edits and saves four colours, kept in the order background, text, dimmed, accent. Each
 * row writes an accepted colour straight into its slot of customColours and then calls
 * saveCustomTheme, which stores the slots and tells the owner. themeColours is a separate set that
 * the menu itself is drawn with, so an edit alone does not recolour the menu. Stored colours come
 * in through setCustomColours.
 */
#include "kit/CustomThemeMenu.h"

namespace Qel
{

// A row falls back to its text here when an edit is refused before setCustomColours has given it
// another.
const juce::String CustomThemeMenu::defaultBackgroundHex ("#000000");
const juce::String CustomThemeMenu::defaultTextHex ("#FFFFFF");
const juce::String CustomThemeMenu::defaultDimmedHex ("#474747");
const juce::String CustomThemeMenu::defaultAccentHex ("#999999");

// The rows hold the addresses of themeColours, font and the customColours slots, so new values
// assigned to these reach the rows without another call. The typed text is the exception:
// setColourText has to update it.
CustomThemeMenu::CustomThemeMenu (float widthRatioToUse,
                                  float heightRatioToUse,
                                  float cornerDivisorToUse,
                                  float outlineDivisorToUse,
                                  SettingsStore* settingsToUse,
                                  std::function<void()> onChangeCallback)
    : OverlayPanel (widthRatioToUse, heightRatioToUse),
      settings (settingsToUse),
      onChange (std::move (onChangeCallback)),
      cornerDivisor (cornerDivisorToUse),
      outlineDivisor (outlineDivisorToUse),
      bgColourEditor ("Bg", defaultBackgroundHex, &themeColours, &font, &customColours[0], [this]
                      { saveCustomTheme(); }),
      textColourEditor ("Text", defaultTextHex, &themeColours, &font, &customColours[1], [this]
                        { saveCustomTheme(); }),
      dimmedColourEditor ("Dimmed", defaultDimmedHex, &themeColours, &font, &customColours[2], [this]
                          { saveCustomTheme(); }),
      accentColourEditor ("Accent", defaultAccentHex, &themeColours, &font, &customColours[3], [this]
                          { saveCustomTheme(); })
{
    addAndMakeVisible (bgColourEditor);
    addAndMakeVisible (textColourEditor);
    addAndMakeVisible (dimmedColourEditor);
    addAndMakeVisible (accentColourEditor);
}

CustomThemeMenu::~CustomThemeMenu() = default;

void CustomThemeMenu::setCustomColours (const std::array<juce::Colour, 4>& colours)
{
    // Each colour is printed as ARGB and setColourText drops the first two digits, so the alpha
    // must print as two digits: ff0a0b0c becomes #0A0B0C.
    customColours = colours;

    bgColourEditor.setColourText (juce::String::toHexString (customColours[0].getARGB()));
    textColourEditor.setColourText (juce::String::toHexString (customColours[1].getARGB()));
    dimmedColourEditor.setColourText (juce::String::toHexString (customColours[2].getARGB()));
    accentColourEditor.setColourText (juce::String::toHexString (customColours[3].getARGB()));
}

void CustomThemeMenu::saveCustomTheme()
{
    // Same order as customColours, since the loop pairs them by index.
    static const char* const keys[] = { "custom_theme_background", "custom_theme_text",
                                        "custom_theme_dimmed", "custom_theme_accent" };

    // The store writes the file only for keys whose text changed.
    if (settings != nullptr)
        for (size_t i = 0; i < customColours.size(); ++i)
            settings->setStringValue (keys[i], juce::String::toHexString (customColours[i].getARGB()));

    // An owner without a callback must not turn a colour edit into a crash.
    if (onChange != nullptr)
        onChange();
}

void CustomThemeMenu::paint (juce::Graphics& g)
{
    OverlayPanel::paint (g);

    // An editor that is already open keeps its caret; the next opening takes this colour.
    for (auto* editor : { &bgColourEditor, &textColourEditor, &dimmedColourEditor, &accentColourEditor })
        editor->textEditorLook.caretColour = themeColours[1];
}

void CustomThemeMenu::resized()
{
    const auto h = (float) getHeight();
    cornerSize = h / cornerDivisor;
    outlineThickness = h / outlineDivisor;

    // Sets panelBounds, from which the rows are cut, so it has to come before them.
    OverlayPanel::resized();

    const auto panel = panelBounds;
    // The inset is taken from both sides, so a divisor of 2 or less leaves no room for rows; 10 on
    // a panel 300 wide leaves 240.
    rowsArea = panel.reduced ((int) ((float) panel.getWidth() / insetWidthDivisor),
                              (int) ((float) panel.getHeight() / insetHeightDivisor));

    const auto rowH = rowsArea.getHeight() / 4;

    if (! showDimmedRow)
    {
        // Three rows in the middle of the space of four.
        const auto half = rowH / 2;
        rowsArea.removeFromTop (half);
        rowsArea.removeFromBottom (half);
    }

    auto rows = rowsArea;
    bgRow = rows.removeFromTop (rowH);
    textRow = rows.removeFromTop (rowH);
    // A hidden dimmed row has no size, also after it was shown before.
    dimmedRow = showDimmedRow ? rows.removeFromTop (rowH) : juce::Rectangle<int>();
    accentRow = rows.removeFromTop (rowH);

    const auto gap = (int) ((float) bgRow.getHeight() / rowGapDivisor);

    // Each row keeps the middle of its slot; an odd gap leaves the extra pixel below.
    for (auto* row : { &bgRow, &textRow, &dimmedRow, &accentRow })
    {
        // With a slot of 50 and a divisor of 5 the gap is 10: the row becomes 40 high and moves
        // down 5. The minimum keeps an empty dimmed row at height 0.
        row->setHeight (row->getHeight() - juce::jmin (row->getHeight(), gap));
        row->translate (0, gap / 2);
    }

    bgColourEditor.setBounds (bgRow);
    textColourEditor.setBounds (textRow);
    dimmedColourEditor.setBounds (dimmedRow);
    accentColourEditor.setBounds (accentRow);
}

} // namespace Qel
