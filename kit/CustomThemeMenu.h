#pragma once

#include "kit/OverlayPanel.h"
#include "kit/SettingsStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace Qel
{

/** Checks a typed colour and normalises it in place: every '#' is removed and the rest upper-cased;
    exactly six hexadecimal digits are accepted and become "ff" followed by them (opaque ARGB).
    Returns false for anything else, leaving the text half-normalised for the caller to drop. */
bool parseHexColour (juce::String& text);

/** Overlay in which the user types the four colours of the custom theme (background, text,
    dimmed, accent), one ColourEditor row each. Every accepted edit saves all four colours to the
    settings store and then calls onChange. */
class CustomThemeMenu : public OverlayPanel
{
public:
    /** One row of the menu: a caption, a "#RRGGBB" text field that opens on a single click, and a
        round swatch of the colour. A typed colour is checked, normalised and written into the
        colour slot; anything else silently restores the last valid text. */
    class ColourEditor : public juce::Component
    {
    public:
        /** The look of the row's text editor; only the caret's colour differs from the default. */
        class TextEditorLookAndFeel : public juce::LookAndFeel_V4
        {
        public:
            /** A caret in caretColour; the text editor owns it. */
            juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

            juce::Colour caretColour { 0xff000000 };
        };

        /** themeColours, font and colourSlot belong to the owner and must outlive the editor;
            themeColours holds background, text, dimmed and accent. The field stays empty until
            setColourText is called. */
        ColourEditor (const juce::String& caption,
                      const juce::String& firstText,
                      const std::array<juce::Colour, 4>* themeColours,
                      juce::Font* font,
                      juce::Colour* colourSlot,
                      std::function<void()> onChange);

        ~ColourEditor() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        /** Shows a stored colour given as hexadecimal ARGB ("ff12ab34" shows "#12AB34") and takes it
            as the last valid text. Touches neither the colour slot nor onChange. */
        void setColourText (const juce::String& hexText);

        /** Takes the label's text after an edit: saves a valid colour, or restores the last valid text. */
        void applyTypedText();

        juce::String name;
        juce::Label label;
        const std::array<juce::Colour, 4>* themeColours;
        juce::Font* font;
        juce::String lastValidText;
        juce::Colour* colourSlot;
        std::function<void()> onChange;

        float labelFontDivisor = 1.2f;
        float swatchOutline = 0.0f;

        juce::Rectangle<float> area;
        juce::Rectangle<float> nameArea;
        juce::Rectangle<float> swatchArea;
        juce::Rectangle<int> labelBounds;

        TextEditorLookAndFeel textEditorLook;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourEditor)
    };

    /** The first texts of the four rows. */
    static const juce::String defaultBackgroundHex;
    static const juce::String defaultTextHex;
    static const juce::String defaultDimmedHex;
    static const juce::String defaultAccentHex;

    /** The ratios size the panel as the overlay's do; the divisors give the corner size and the
        outline thickness as the component's height divided by them. settings must outlive the menu. */
    CustomThemeMenu (float widthRatio,
                     float heightRatio,
                     float cornerDivisor,
                     float outlineDivisor,
                     SettingsStore* settings,
                     std::function<void()> onChange);

    ~CustomThemeMenu() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows the four colours (background, text, dimmed, accent) in their rows without saving anything. */
    void setCustomColours (const std::array<juce::Colour, 4>& colours);

    /** Writes the four custom colours to the settings store, then calls onChange (when set). */
    void saveCustomTheme();

    SettingsStore* settings;
    std::function<void()> onChange;
    float cornerDivisor;
    float outlineDivisor;
    float insetWidthDivisor = 1.0f;
    float insetHeightDivisor = 1.0f;
    float rowGapDivisor = 1.0f;
    bool showDimmedRow = true;

    std::array<juce::Colour, 4> themeColours { juce::Colour (0xff000000), juce::Colour (0xffffffff),
                                               juce::Colour (0xff474747), juce::Colour (0xff999999) };
    std::array<juce::Colour, 4> customColours { juce::Colour (0xff000000), juce::Colour (0xffffffff),
                                                juce::Colour (0xff474747), juce::Colour (0xff999999) };
    juce::Font font;

    ColourEditor bgColourEditor;
    ColourEditor textColourEditor;
    ColourEditor dimmedColourEditor;
    ColourEditor accentColourEditor;

    juce::Rectangle<int> rowsArea;
    juce::Rectangle<int> bgRow;
    juce::Rectangle<int> textRow;
    juce::Rectangle<int> dimmedRow;
    juce::Rectangle<int> accentRow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomThemeMenu)
};

} // namespace Qel
