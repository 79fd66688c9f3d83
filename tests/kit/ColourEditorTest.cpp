/*
 * Tests the hex colour parser and the menu row that edits one colour: its text field, swatch,
 * layout and painting. Text committed in the field is parsed; if accepted, its normalised form is
 * shown and remembered, the colour goes into the slot and the callback runs once. If refused, the
 * last valid text returns and neither slot nor callback is touched. The fixture lends the row its
 * theme, font and slot by pointer and counts the callbacks, so these tests read results directly
 * from the lent state.
 */
#include "kit/CustomThemeMenu.h"

#include "host/HeadlessWindow.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
using ColourEditor = Qel::CustomThemeMenu::ColourEditor;

// One row with the state a menu would lend it.
struct ColourEditorFixture : public ::testing::Test
{
    // The row keeps pointers to the members declared here, so they come before it and are
    // destroyed after it. Index 1 is used for text and the swatch ring, index 3 for the highlight.
    std::array<juce::Colour, 4> themeColours { juce::Colour (0xff101010), juce::Colour (0xffeeeeee),
                                               juce::Colour (0xff606060), juce::Colour (0xffd04020) };
    juce::Font font { 20.0f };
    juce::Colour slot { 0xff474747 };
    int changes = 0;
    ColourEditor editor { "Dimmed", "#474747", &themeColours, &font, &slot, [this]
                          { ++changes; } };
    HeadlessWindow window { editor, 216, 22 };

    // The field must have closed again, so that callers check the committed result and not an edit
    // still in progress.
    void type (const juce::String& text)
    {
        GuiHarness::clickAndTypeInto (editor.label, text);
        ASSERT_EQ (editor.label.getCurrentTextEditor(), nullptr);
    }
};
} // namespace

// Hashes are dropped wherever they stand, and what is left must be exactly six hex digits. Nothing
// else is trimmed, so a leading or trailing space is enough for refusal, and eight digits with an
// alpha part are refused as well.
TEST (ParseHexColour, AcceptsSixHexDigitsAroundAnyHashesAndRefusesTheRest)
{
    struct Case
    {
        const char* text;
        bool accepted;
        // The text is rewritten on refusal too: "#FFF" comes back as "FFF". On success it gains
        // the opaque alpha "ff" in lower case, followed by the digits in upper case.
        const char* normalised; // what the text holds afterwards
    };

    const Case cases[] = {
        { "12ab34", true, "ff12AB34" },
        { "#12ab34", true, "ff12AB34" },
        { "12#ab#34", true, "ff12AB34" },
        { "##0f0F0f#", true, "ff0F0F0F" },
        { "#FFF", false, "FFF" },
        { "#FF12AB34", false, "FF12AB34" },
        { "12AB3G", false, "12AB3G" },
        { "", false, "" },
        { " 12AB34", false, " 12AB34" },
        { "12AB34 ", false, "12AB34 " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::String text (c.text);
        EXPECT_EQ (Qel::parseHexColour (text), c.accepted);
        EXPECT_EQ (text, juce::String (c.normalised));
    }
}

// Both texts have the right length, so only the check of the characters can refuse them. The
// second literal is split because a \x escape takes in every hex digit that follows, and would
// swallow the "2ab34".
TEST (ParseHexColour, RefusesCharactersOutsideAscii)
{
    // Six characters whose upper case is not a hexadecimal digit.
    for (auto text : { juce::String (juce::CharPointer_UTF8 ("12ab3\xc3\xa9")),
                       juce::String (juce::CharPointer_UTF8 ("\xef\xbc\x91"
                                                             "2ab34")) })
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (Qel::parseHexColour (text));
    }
}

TEST_F (ColourEditorFixture, AcceptedTypingIsNormalisedStoredAndReportedOnce)
{
    for (const char* typed : { "12ab34", "#12ab34", "12#ab#34" })
    {
        SCOPED_TRACE (typed);
        // Setting the text leaves slot and callback alone, so both the slot and the counter are
        // put back by hand for each pass.
        editor.setColourText ("ff474747");
        slot = juce::Colour (0xff474747);
        changes = 0;

        type (typed);

        EXPECT_EQ (editor.label.getText(), "#12AB34");
        EXPECT_EQ (editor.lastValidText, "#12AB34");
        EXPECT_EQ (slot, juce::Colour (0xff12ab34));
        EXPECT_EQ (changes, 1);
    }
}

TEST_F (ColourEditorFixture, RefusedTypingRestoresTheLastValidTextAndChangesNothing)
{
    editor.setColourText ("ff474747");

    // Nothing is reset between the passes: each refusal must leave the row as it found it, or the
    // next pass fails as well.
    for (const char* typed : { "#FFF", "#FF12AB34", "12AB3G", "", " 12AB34" })
    {
        SCOPED_TRACE (typed);
        type (typed);

        EXPECT_EQ (editor.label.getText(), "#474747");
        EXPECT_EQ (editor.lastValidText, "#474747");
        EXPECT_EQ (slot, juce::Colour (0xff474747));
        EXPECT_EQ (changes, 0);
    }
}

// Return closes the field, but the text is the one it opened with, so it does not count as an
// edit.
TEST_F (ColourEditorFixture, ReturnWithoutAChangeDoesNothing)
{
    editor.setColourText ("ff474747");
    slot = juce::Colour (0xff000001); // would be overwritten by any accepted edit

    editor.label.showEditor();
    auto* textEditor = editor.label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (GuiHarness::flushMessages());

    EXPECT_EQ (editor.label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (editor.label.getText(), "#474747");
    EXPECT_EQ (slot, juce::Colour (0xff000001));
    EXPECT_EQ (changes, 0);
}

// Takes eight digits with alpha first and shows the last six. This direction is display only: the
// slot keeps 0xff474747 even while the field shows "#FFFFFF".
TEST_F (ColourEditorFixture, StoredColourIsShownAsHashAndSixUpperCaseDigits)
{
    for (const auto& [hex, shown] : { std::pair { "ff474747", "#474747" }, std::pair { "ffffffff", "#FFFFFF" },
                                      std::pair { "ff12ab34", "#12AB34" } })
    {
        SCOPED_TRACE (hex);
        changes = 0;
        editor.setColourText (hex);
        EXPECT_EQ (editor.label.getText(), shown);
        EXPECT_EQ (editor.lastValidText, shown);
        EXPECT_EQ (slot, juce::Colour (0xff474747));
        EXPECT_EQ (changes, 0);
    }
}

// Without a call to setColourText the field starts empty, yet the text given to the constructor
// already counts as the last valid one. Refusing "xyz" therefore brings up "#000000" and not the
// empty text that was there before.
TEST_F (ColourEditorFixture, FieldNeverShownFallsBackToTheFirstTextAfterARefusedEntry)
{
    std::array<juce::Colour, 4> colours {};
    juce::Colour bg { 0xff000000 };
    ColourEditor bgEditor ("Bg", Qel::CustomThemeMenu::defaultBackgroundHex, &colours, &font, &bg, [this]
                           { ++changes; });
    HeadlessWindow bgWindow (bgEditor, 216, 22);

    EXPECT_EQ (bgEditor.label.getText(), "");

    GuiHarness::clickAndTypeInto (bgEditor.label, "xyz");

    EXPECT_EQ (bgEditor.label.getText(), "#000000");
    EXPECT_EQ (changes, 0);
}

TEST_F (ColourEditorFixture, RowLayoutPlacesCaptionFieldAndSwatch)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<float> swatchBeforeInset, nameArea, swatchCircle;
        juce::Rectangle<int> labelBounds;
        float swatchOutline, fontHeight;
    };

    // At 216 x 22 the swatch is a square of the row's height at the right edge, from x = 194. Its
    // outline is 22 / 7 = 3.14 thick, and half of that, 1.57, is the inset of the circle. Half a
    // swatch of gap leaves 194 - 11 = 183 for caption and field; the caption takes 183 / 2.1 =
    // 87.14 and the field the rest, rounded to whole pixels. The font height is 22 / 1.2 = 18.33.
    const Case cases[] = {
        { 216, 22, { 194.0f, 0.0f, 22.0f, 22.0f }, { 0.0f, 0.0f, 87.142857f, 22.0f }, { 195.571429f, 1.571429f, 18.857143f, 18.857143f }, { 87, 0, 96, 22 }, 22.0f / 7.0f, 18.333333f },
        { 300, 40, { 260.0f, 0.0f, 40.0f, 40.0f }, { 0.0f, 0.0f, 114.285714f, 40.0f }, { 262.857143f, 2.857143f, 34.285714f, 34.285714f }, { 114, 0, 126, 40 }, 40.0f / 7.0f, 33.333333f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        GuiHarness::layOut (editor, c.w, c.h);

        EXPECT_NEAR (editor.swatchOutline, c.swatchOutline, 1.0e-4f);
        GuiHarness::expectRectNear (editor.swatchArea, c.swatchCircle);
        // The circle is the middle line of the outline, so growing it by half the thickness must
        // give back the full square.
        GuiHarness::expectRectNear (editor.swatchArea.expanded (editor.swatchOutline / 2.0f), c.swatchBeforeInset);
        GuiHarness::expectRectNear (editor.nameArea, c.nameArea);
        // Half a swatch separates the field from the swatch.
        EXPECT_NEAR (c.swatchBeforeInset.getX() - (editor.nameArea.getRight() + (float) c.labelBounds.getWidth()),
                     c.swatchBeforeInset.getWidth() * 0.5f, 0.5f);
        EXPECT_EQ (editor.labelBounds, c.labelBounds);
        EXPECT_EQ (editor.label.getBounds(), c.labelBounds);
        EXPECT_NEAR (editor.label.getFont().getHeight(), c.fontHeight, 1.0e-3f);
        EXPECT_NEAR (editor.nameArea.getHeight() / 1.2f, c.fontHeight, 1.0e-3f);
    }
}

TEST_F (ColourEditorFixture, LabelFontFollowsItsDivisor)
{
    // Set before the layout, which works out the font: 40 / 2 = 20, where the same size gives
    // 33.33 with the default divisor.
    editor.labelFontDivisor = 2.0f;
    GuiHarness::layOut (editor, 300, 40);
    EXPECT_FLOAT_EQ (editor.label.getFont().getHeight(), 20.0f);
}

TEST_F (ColourEditorFixture, SwatchShowsTheAcceptedColourInsideATextColouredRing)
{
    window.setSize (300, 40);
    editor.setColourText ("ff474747");
    type ("#12ab34");

    const auto image = GuiHarness::render (editor);
    // Circle centre (280, 20), radius 17.14; the ring's visible outer half spans radii 17.14 to 20.
    EXPECT_EQ (GuiHarness::pixel (image, 280, 20), juce::Colour (0xff12ab34));
    // About 14.5 from the centre. The outline, 5.71 thick around radius 17.14, starts at 14.29, so
    // this pixel shows that the fill covers the outline's inner half.
    EXPECT_EQ (GuiHarness::pixel (image, 280, 5), juce::Colour (0xff12ab34));
    // This pixel and the one at y = 38 lie 18.5 from the centre, above and below, inside the
    // visible part of the ring.
    EXPECT_EQ (GuiHarness::pixel (image, 280, 1), themeColours[1]);
    EXPECT_EQ (GuiHarness::pixel (image, 280, 38), themeColours[1]);
    EXPECT_GT (GuiHarness::countPixels (image, editor.nameArea.toNearestInt(), themeColours[1], 8), 0);
}

TEST_F (ColourEditorFixture, PaintHandsTheThemeToTheField)
{
    // Painting is what copies the theme into the label, so the row has to be rendered before the
    // colours are read.
    GuiHarness::render (editor);

    EXPECT_EQ (editor.label.findColour (juce::Label::textColourId), themeColours[1]);
    EXPECT_EQ (editor.label.findColour (juce::Label::textWhenEditingColourId), themeColours[1]);
    EXPECT_EQ (editor.label.findColour (juce::Label::outlineWhenEditingColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (editor.label.findColour (juce::TextEditor::highlightColourId), themeColours[3]);

    // A text editor opened afterwards must take the colours over from the label.
    editor.label.showEditor();
    auto* textEditor = editor.label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    EXPECT_EQ (textEditor->findColour (juce::TextEditor::highlightColourId), themeColours[3]);
    EXPECT_EQ (textEditor->findColour (juce::TextEditor::textColourId), themeColours[1]);
    editor.label.hideEditor (true);
}

// Losing focus must not discard changes, which is the setting that lets a click elsewhere commit
// the text.
TEST_F (ColourEditorFixture, FieldOpensOnASingleClickWithTheEditorsLook)
{
    EXPECT_TRUE (editor.label.isEditableOnSingleClick());
    EXPECT_FALSE (editor.label.isEditableOnDoubleClick());
    EXPECT_FALSE (editor.label.doesLossOfFocusDiscardChanges());

    editor.textEditorLook.caretColour = juce::Colour (0xff00ff00);
    EXPECT_EQ (GuiHarness::clickAt (window, editor.labelBounds.getCentre().toFloat()), &editor.label);
    auto* textEditor = editor.label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    EXPECT_EQ (&textEditor->getLookAndFeel(), &editor.textEditorLook);

    const juce::CaretComponent* caret = nullptr;
    // A std::function, because the search calls itself: the caret may sit at any depth below the
    // text editor.
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* asCaret = dynamic_cast<juce::CaretComponent*> (child))
                caret = asCaret;

            find (*child);
        }
    };
    find (*textEditor);

    ASSERT_NE (caret, nullptr);
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId), juce::Colour (0xff00ff00));
}

TEST_F (ColourEditorFixture, LeavingTheFieldKeepsWhatWasTyped)
{
    editor.setColourText ("ff474747");
    juce::Component elsewhere;
    // Without this the component could not take the focus, and the field would never lose it.
    elsewhere.setWantsKeyboardFocus (true);
    window.addAndMakeVisible (elsewhere);

    editor.label.showEditor();
    auto* textEditor = editor.label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    // Opening the field selects its whole text, so this replaces the old digits. Added to them it
    // would make twelve digits and be refused.
    textEditor->insertTextAtCaret ("#abcdef");
    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (GuiHarness::flushMessages());

    EXPECT_EQ (editor.label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (editor.label.getText(), "#ABCDEF");
    EXPECT_EQ (slot, juce::Colour (0xffabcdef));
    EXPECT_EQ (changes, 1);
    window.removeChildComponent (&elsewhere);
}

// The same typing as in the focus test, but Escape throws it away before it reaches the parser, so
// slot and counter stay as they were.
TEST_F (ColourEditorFixture, EscapeDropsWhatWasTyped)
{
    editor.setColourText ("ff474747");
    editor.label.showEditor();
    auto* textEditor = editor.label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    textEditor->insertTextAtCaret ("#abcdef");
    textEditor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (GuiHarness::flushMessages());

    EXPECT_EQ (editor.label.getText(), "#474747");
    EXPECT_EQ (slot, juce::Colour (0xff474747));
    EXPECT_EQ (changes, 0);
}

TEST_F (ColourEditorFixture, DestroyingWhileTheFieldIsOpenIsSafe)
{
    auto row = std::make_unique<ColourEditor> ("Bg", "#000000", &themeColours, &font, &slot, [] {});
    auto rowWindow = std::make_unique<HeadlessWindow> (*row, 216, 22);
    row->label.showEditor();
    ASSERT_NE (row->label.getCurrentTextEditor(), nullptr);
    // The window was built around the row, so it goes first; the field was open when this teardown
    // began.
    rowWindow.reset();
    row.reset();
    EXPECT_EQ (changes, 0);
}
