/*
 * Checks how a look lays out and paints a juce::ComboBox and its popup menu, and how a helper
 * shortens text with dots. The box tests tie a look to a box of known size, render it and compare
 * pixels or bounds with values worked out from the look's divisors. Laying out and drawing a box
 * writes sizes back into the look, and popup drawing uses them, so the order of those calls
 * matters. Popup parts are drawn by calling the look directly, without opening a menu. Arrows are
 * isolated by comparing renders made with and without them.
 */
#include "kit/SimpleDropdownLook.h"

#include "kit/CustomFont.h"
#include "resources/Outlines.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
// Equal to the look's default text colour, so tests that leave the colour alone can search for it
// in the pixels of outlines, text and arrows.
const juce::Colour textColour { 0xff0d0c0d };

// The settings panel's values for its dropdown boxes.
void applyPanelValues (Qel::SimpleDropdownLook& look)
{
    // On a 300 x 40 box these give an arrow slot of 300 / 4.2 = 71.4, a text inset of 300 / 15 =
    // 20, an outline of 40 / 8 = 5 and a corner size of 40 / 5 = 8. The outline and corner
    // divisors equal the look's own defaults, so only the arrow and inset results tell the two
    // sets apart.
    look.arrowWidthDivisor = 3.0f;
    look.arrowHeightDivisor = 1.0f;
    look.arrowSlotDivisor = 4.2f;
    look.outlineDivisor = 8.0f;
    look.cornerDivisor = 5.0f;
    look.textInsetDivisor = 15.0f;
    look.popupTextInsetDivisor = 15.0f;
}

// A combo box wearing the look under test. The look is declared before the box, so it is destroyed
// after it and outlives every use the box makes of it.
struct Dropdown
{
    explicit Dropdown (bool panelValues, int width = 300, int height = 40)
    {
        if (panelValues)
            applyPanelValues (look);

        // Fonts and divisors are in place before the box gets the look, because a ComboBox
        // rebuilds its label when its look changes and the layout below then positions that label.
        look.comboFont = getCustomFont (20.0f);
        look.popupFont = look.comboFont;
        box.addItem ("Default", 1);
        box.addItem ("Refined", 2);
        box.setLookAndFeel (&look);
        box.setVisible (true);
        GuiHarness::layOut (box, width, height);
    }

    // The box must let go of the look before either member is destroyed.
    ~Dropdown() { box.setLookAndFeel (nullptr); }

    // ComboBox does not expose its label, so it is searched for among the children. A missing
    // label throws, which fails the test instead of handing out a null reference.
    juce::Label& label()
    {
        for (auto* child : box.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                return *l;

        throw std::runtime_error ("combo box without a label");
    }

    Qel::SimpleDropdownLook look { juce::Justification::left };
    juce::ComboBox box;
};

// Draws one popup item on its own into an image of the item's size.
juce::Image renderItem (Qel::SimpleDropdownLook& look, juce::Rectangle<int> area, const juce::String& text,
                        bool highlighted, bool hasSubMenu)
{
    // Sized to the area's right and bottom edges, so the area's coordinates are also the image's.
    // It starts cleared, which leaves everything the look does not paint transparent.
    juce::Image image (juce::Image::ARGB, area.getRight(), area.getBottom(), true);
    juce::Graphics g (image);
    // The item is an active, unticked one and no separator, with no shortcut text, icon or colour
    // of its own; only highlight and submenu vary between calls.
    look.drawPopupMenuItem (g, area, false, true, highlighted, false, hasSubMenu, text, {}, nullptr, nullptr);
    return image;
}
// The pixels an outline covers when fitted, proportions kept and centred, into an area: the
// reference the look's drawing is compared with.
juce::Rectangle<int> pixelsOfFitted (juce::Path outline, juce::Rectangle<float> area, juce::Rectangle<int> imageBounds)
{
    juce::Image image (juce::Image::ARGB, imageBounds.getRight(), imageBounds.getBottom(), true);
    juce::Graphics g (image);
    // The outline was passed by value, so scaling it here leaves the look's own path untouched.
    outline.scaleToFit (area.getX(), area.getY(), area.getWidth(), area.getHeight(), true);
    g.setColour (textColour);
    g.fillPath (outline);
    // Compared with a blank image of the same size, whatever differs is the outline, including its
    // partly covered edge pixels.
    return GuiHarness::boundsOfDifference (image, juce::Image (juce::Image::ARGB, image.getWidth(), image.getHeight(), true));
}

juce::Path subMenuArrow()
{
    juce::Path p;
    // sizeof gives the number of bytes only while the data is declared as an array; with a pointer
    // it would be the pointer's size.
    p.loadPathFromData (Outlines::subMenuArrowData, sizeof (Outlines::subMenuArrowData));
    return p;
}
} // namespace

// Other tests rely on these values: the popup frame is 10 thick before a box is drawn, and the
// submenu arrow's slot is a seventh of the item's width.
TEST (SimpleDropdownLook, StartsWithItsDefaults)
{
    Qel::SimpleDropdownLook look (juce::Justification::centred);
    EXPECT_EQ (look.popupTextJustification, juce::Justification::centred);
    EXPECT_FALSE (look.arrowPath.isEmpty());
    // Zero until a box has been handled; a popup item without a minimum width takes its width from
    // here.
    EXPECT_EQ (look.lastBoxWidth, 0);
    EXPECT_EQ (look.style, 0);
    EXPECT_TRUE (look.showArrow);
    EXPECT_EQ (look.arrowWidthDivisor, 5.0f);
    EXPECT_EQ (look.arrowHeightDivisor, 1.85f);
    EXPECT_EQ (look.arrowSlotDivisor, 7.0f);
    EXPECT_EQ (look.outlineDivisor, 8.0f);
    EXPECT_EQ (look.cornerDivisor, 5.0f);
    EXPECT_EQ (look.outlineThickness, 10.0f);
    EXPECT_EQ (look.popupTextInset, 0);
    EXPECT_EQ (look.textInsetDivisor, 10.0f);
    EXPECT_EQ (look.popupTextInsetDivisor, 10.0f);
    EXPECT_EQ (look.popupDirection, juce::PopupMenu::Options::PopupDirection::downwards);
    EXPECT_EQ (look.fillColour, juce::Colour (0xfff1f1f1));
    EXPECT_EQ (look.textColour, textColour);
}

// Renders the box under both sets of divisors and checks the label, the sizes stored in the look
// and the arrow. Each case builds its own Dropdown, since the stored sizes would otherwise carry
// over.
TEST (SimpleDropdownLook, BoxLayoutFollowsTheDivisors)
{
    struct Case
    {
        bool panelValues;
        // Inset on both sides by the box width over textInsetDivisor: 300 / 15 = 20 leaves 260,
        // and 300 / 10 = 30 leaves 240.
        juce::Rectangle<int> label;
        int popupTextInset;
        juce::Rectangle<float> arrowArea; // where the arrow is fitted, before its proportions are kept
    };

    // Worked out, the panel arrow's area starts at x 252.4 and fills the height. The default one
    // starts at about x 274.3, y 9.2 and measures 8.6 x 21.6.
    const Case cases[] = {
        // slot 300 / 4.2 = 71.4, arrow 23.8 x 40 centred in it
        { true, { 20, 0, 260, 40 }, 20, { 300.0f - 300.0f / 4.2f + (300.0f / 4.2f - 300.0f / 4.2f / 3.0f) / 2.0f, 0.0f, 300.0f / 4.2f / 3.0f, 40.0f } },
        // slot 300 / 7, arrow slot / 5 wide and 40 / 1.85 high
        { false, { 30, 0, 240, 40 }, 30, { 300.0f - 300.0f / 7.0f + (300.0f / 7.0f - 300.0f / 35.0f) / 2.0f, (40.0f - 40.0f / 1.85f) / 2.0f, 300.0f / 35.0f, 40.0f / 1.85f } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.panelValues ? "panel values" : "own defaults");
        Dropdown d (c.panelValues);
        const auto image = GuiHarness::render (d.box);

        EXPECT_EQ (d.label().getBounds(), c.label);
        EXPECT_EQ (d.label().getJustificationType(), juce::Justification::left);
        EXPECT_EQ (d.label().getBorderSize(), juce::BorderSize<int> (0));
        EXPECT_EQ (d.label().getFont(), d.look.comboFont);
        EXPECT_EQ (d.look.popupTextInset, c.popupTextInset);
        EXPECT_EQ (d.look.lastBoxWidth, 300);
        // 40 / 8 = 5 in both cases, replacing the initial 10.
        EXPECT_FLOAT_EQ (d.look.outlineThickness, 5.0f);

        // The arrow keeps its proportions inside its area, centred.
        d.look.showArrow = false;
        // The first image was taken with the arrow shown, and nothing but showArrow has changed
        // since, so the difference is the arrow alone.
        const auto drawn = GuiHarness::boundsOfDifference (image, GuiHarness::render (d.box));
        EXPECT_EQ (drawn, pixelsOfFitted (d.look.arrowPath, c.arrowArea, image.getBounds()));
    }
}

TEST (SimpleDropdownLook, OutlinedBoxIsInsetByHalfItsThicknessWithRoundedCorners)
{
    Dropdown d (true);
    // Id 0 selects nothing, which keeps text out of the pixels looked at below.
    d.box.setSelectedId (0, juce::dontSendNotification);
    const auto image = GuiHarness::render (d.box);

    // 5 thick, inset by 2.5: x 0 to 5 on the left, 295 to 300 on the right, not filled inside.
    for (int x : { 0, 4, 295, 299 })
        EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, x, 20), textColour, 2)) << x;

    EXPECT_EQ (GuiHarness::pixel (image, 6, 20).getAlpha(), 0);
    EXPECT_EQ (GuiHarness::pixel (image, 150, 20).getAlpha(), 0);
    // Corner size 8: the box's corner pixel stays empty.
    EXPECT_EQ (GuiHarness::pixel (image, 0, 0).getAlpha(), 0);
}

TEST (SimpleDropdownLook, FilledStyleFillsTheBoxWithoutOutline)
{
    Dropdown d (true);
    d.look.style = 1;
    d.look.fillColour = juce::Colour (0xff3366aa);
    d.box.setSelectedId (0, juce::dontSendNotification);
    const auto image = GuiHarness::render (d.box);

    // x 2 lies where the other style has its 5 thick outline, so finding the fill colour there
    // shows that no outline was drawn.
    EXPECT_EQ (GuiHarness::pixel (image, 2, 20), juce::Colour (0xff3366aa));
    EXPECT_EQ (GuiHarness::pixel (image, 150, 20), juce::Colour (0xff3366aa));
}

TEST (SimpleDropdownLook, BoxTextTakesTheLooksTextColour)
{
    Dropdown d (true);
    d.look.textColour = juce::Colour (0xffc02060);
    d.box.setSelectedId (1, juce::dontSendNotification);
    // The image is dropped: this pass is made so that the colour ids below are read after the box
    // has been drawn.
    GuiHarness::render (d.box);

    EXPECT_EQ (d.box.findColour (juce::ComboBox::textColourId), juce::Colour (0xffc02060));
    EXPECT_EQ (d.label().findColour (juce::Label::textColourId), juce::Colour (0xffc02060));

    // The text itself, inside the label's area, is drawn in that colour.
    const auto image = GuiHarness::render (d.box);
    // The area starts at the label's inset of 20 and ends at x 170, well before the arrow slot at
    // 228.6, and keeps clear of the outline above and below. A lower bound is used because blended
    // glyph edges do not match the colour.
    EXPECT_GT (GuiHarness::countPixels (image, { 20, 8, 150, 24 }, juce::Colour (0xffc02060), 2), 50);
}

TEST (SimpleDropdownLook, HiddenArrowLeavesTheRightEndEmpty)
{
    Dropdown d (true);
    d.look.showArrow = false;
    d.look.textColour = juce::Colour (0xff20a040);
    d.box.setSelectedId (0, juce::dontSendNotification);
    const auto image = GuiHarness::render (d.box);

    // The area lies inside the arrow slot, between its start at 228.6 and the outline at 295, so
    // all 55 * 28 = 1540 pixels must be transparent.
    EXPECT_EQ (GuiHarness::countPixels (image, { 235, 6, 55, 28 }, juce::Colours::transparentBlack), 55 * 28);
    // Hiding the arrow must not skip the outline or the passing on of the text colour.
    EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 298, 20), juce::Colour (0xff20a040), 2));
    EXPECT_EQ (d.box.findColour (juce::ComboBox::textColourId), juce::Colour (0xff20a040));
}

TEST (SimpleDropdownLook, PlaceholderShowsInTheTextColour)
{
    Dropdown d (true);
    d.look.textColour = juce::Colour (0xff2050c0);
    d.box.setSelectedId (0, juce::dontSendNotification);
    d.box.setTextWhenNothingSelected ("Choose");
    const auto image = GuiHarness::render (d.box);

    EXPECT_EQ (d.label().getText(), "Choose");
    // Counted in a second drawing, made when the label already holds the placeholder.
    EXPECT_GT (GuiHarness::countPixels (GuiHarness::render (d.box), { 20, 8, 150, 24 }, juce::Colour (0xff2050c0), 2), 50);
    juce::ignoreUnused (image);
}

TEST (SimpleDropdownLook, PopupOptionsFollowTheBox)
{
    Dropdown d (true);
    d.box.setSelectedId (2, juce::dontSendNotification);
    // Unlike the default, downwards, so the result shows that the look's setting is passed on.
    d.look.popupDirection = juce::PopupMenu::Options::PopupDirection::upwards;
    const auto options = d.look.getOptionsForComboBoxPopupMenu (d.box, d.label());

    EXPECT_EQ (options.getTargetComponent(), &d.box);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 2);
    EXPECT_EQ (options.getMinimumWidth(), 300);
    EXPECT_EQ (options.getStandardItemHeight(), 44); // 40 / 0.9 = 44.4, cut
    EXPECT_EQ (options.getPreferredPopupDirection(), juce::PopupMenu::Options::PopupDirection::upwards);
    // The selected item, 2, is scrolled into view but not preselected. The column limit also stays
    // at the options' default of 0.
    EXPECT_EQ (options.getInitiallySelectedItemId(), 0);
    EXPECT_EQ (options.getMaximumNumColumns(), 0);
}

TEST (SimpleDropdownLook, PopupItemsTakeTheLastBoxWidthOnlyWithoutAMinimumWidth)
{
    Dropdown d (true, 260, 40);
    // Needed first: the look has to know this box's width, 260, before it can give it to an item.
    GuiHarness::render (d.box);

    struct Case
    {
        int minimumWidth, expectedWidth;
    };

    for (auto c : { Case { 0, 260 }, Case { 300, 80 } })
    {
        SCOPED_TRACE (c.minimumWidth);
        // Both are overwritten or kept by the call. A width still at 80 shows that it was left
        // alone, while the height must always become the standard 44.
        int width = 80, height = 16;
        d.look.getIdealPopupMenuItemSizeWithOptions ("Default", false, 44, width, height,
                                                     juce::PopupMenu::Options().withMinimumWidth (c.minimumWidth));
        EXPECT_EQ (width, c.expectedWidth);
        EXPECT_EQ (height, 44);
    }
}

TEST (SimpleDropdownLook, PopupBackgroundIsFilledAndFramedAtTheBoxOutlineThickness)
{
    struct Case
    {
        // 0 means the box is laid out at 40 but never drawn, so layout by itself must leave the
        // frame at 10. Drawing it sets 40 / 8 = 5.
        int drawnBoxHeight;
        int frame;
    };

    for (auto c : { Case { 0, 10 }, Case { 40, 5 } }) // before any box is drawn the frame is 10 thick
    {
        SCOPED_TRACE (c.frame);
        Dropdown d (true, 300, c.drawnBoxHeight > 0 ? c.drawnBoxHeight : 40);
        d.look.fillColour = juce::Colour (0xffeeddcc);

        if (c.drawnBoxHeight > 0)
            GuiHarness::render (d.box);

        juce::Image image (juce::Image::ARGB, 100, 100, true);
        {
            // The graphics context ends with this block, before any pixel is read.
            juce::Graphics g (image);
            d.look.drawPopupMenuBackground (g, 100, 100);
        }

        // Checks the frame's last pixel, 9 or 4, and then one just past its edge, 11 or 6.
        EXPECT_EQ (GuiHarness::pixel (image, c.frame - 1, 50), textColour);
        EXPECT_EQ (GuiHarness::pixel (image, c.frame + 1, 50), juce::Colour (0xffeeddcc));
        EXPECT_EQ (GuiHarness::pixel (image, 50, 50), juce::Colour (0xffeeddcc));
    }
}

TEST (SimpleDropdownLook, PopupItemTextStartsAtTheInsetAndGrowsWhenHighlighted)
{
    Qel::SimpleDropdownLook look (juce::Justification::left);
    // Set by hand, as no box is drawn here to supply it.
    look.popupTextInset = 20;
    look.popupFont = getCustomFont (20.0f);
    const juce::Rectangle<int> area (0, 0, 300, 44);
    // Too wide for the item, so it is sure to be shortened, and in capitals, so that nothing
    // reaches below the baseline.
    const juce::String longText ("AN EXCEPTIONALLY LONG THEME NAME FAR TOO WIDE FOR ITS ITEM");

    const auto normal = GuiHarness::boundsOfColour (renderItem (look, area, longText, false, false), textColour, 120);
    const auto highlighted = GuiHarness::boundsOfColour (renderItem (look, area, longText, true, false), textColour, 120);

    EXPECT_NEAR (normal.getX(), 20, 3);
    EXPECT_LE (normal.getRight(), 20 + 255 + 1);
    // Shortened at the normal height, then drawn 1.1 times as large.
    EXPECT_NEAR ((double) highlighted.getWidth() / normal.getWidth(), 1.1, 0.03);

    // Baseline at 44 / 1.45 = 30: capitals end on it.
    EXPECT_NEAR (normal.getBottom(), 30, 1);
}

TEST (SimpleDropdownLook, SubmenuArrowIsSmallerWhileHighlighted)
{
    Qel::SimpleDropdownLook look (juce::Justification::left);
    look.popupFont = getCustomFont (20.0f);
    const juce::Rectangle<int> area (0, 0, 300, 48);

    struct Case
    {
        bool highlighted;
        float arrowHeight;
    };

    // 48 / 2.2 = 21.8 high normally and 48 / 2.4 = 20 when highlighted. Here the area spans the
    // whole slot, 300 / 7 = 42.9 wide.
    for (auto c : { Case { false, 48.0f / 2.2f }, Case { true, 48.0f / 2.4f } })
    {
        SCOPED_TRACE (c.highlighted);
        const auto slot = 300.0f / 7.0f;
        const juce::Rectangle<float> expectedArea (300.0f - slot, (48.0f - c.arrowHeight) / 2.0f, slot, c.arrowHeight);
        // Both renders share the same highlight state and have no text, so only the arrow differs.
        const auto drawn = GuiHarness::boundsOfDifference (renderItem (look, area, {}, c.highlighted, true),
                                                           renderItem (look, area, {}, c.highlighted, false));
        EXPECT_EQ (drawn, pixelsOfFitted (subMenuArrow(), expectedArea, area));
    }
}

TEST (FitTextWithEllipsis, KeepsTheLongestPrefixThatFitsWithDots)
{
    const auto font = getCustomFont (20.0f);
    // Rounded up because limits are whole numbers: a text 50.3 wide needs 51, and 51 - 1 = 50 is
    // then truly too narrow.
    auto width = [&font] (const juce::String& s)
    { return (int) std::ceil (font.getStringWidthFloat (s)); };

    struct Case
    {
        juce::String text;
        int limit;
        juce::String expected;
    };

    const juce::String eight ("ABCDEFGH");
    // Each character takes two bytes in UTF-8, so a cut counted in bytes would give another
    // result.
    const juce::String accented (juce::CharPointer_UTF8 ("\xc3\x84\xc3\x96\xc3\x9c\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9"));

    // A text that fits is kept. Otherwise three characters make way for the dots, then one more at
    // a time: one less than the width of "ABCDE..." gives "ABCD...". Dots alone are the floor,
    // even where they are wider than the limit.
    const Case cases[] = {
        { eight, width (eight), eight }, // exactly as wide as the limit: unchanged
        { eight, width (eight) + 50, eight },
        { eight, width ("ABCDE..."), "ABCDE..." }, // first candidate: n - 3 characters
        { eight, width ("ABCDE...") - 1, "ABCD..." },
        { eight, width ("AB..."), "AB..." },
        { eight, width ("A..."), "A..." },
        { eight, width ("..."), "..." },
        { eight, width ("...") - 1, "..." }, // nothing fits: dots alone
        { eight, 0, "..." },
        { "WWW", width ("WWW") - 1, "..." }, // three characters too wide become dots
        { "", 0, "" },
        { accented, width (accented.substring (0, 5) + "..."), accented.substring (0, 5) + "..." }, // characters, not bytes
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text + " in " + juce::String (c.limit));
        // The helper edits its argument in place, so it gets a copy.
        auto text = c.text;
        Qel::fitTextWithEllipsis (c.limit, font, text);
        EXPECT_EQ (text, c.expected);
    }
}
