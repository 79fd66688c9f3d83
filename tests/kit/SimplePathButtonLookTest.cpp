/*
 * Checks how a look paints a path as the icon of a button, reading the result back from rendered
 * pixels. A LookedButton ties the look to a toggle or plain button of known size; tests change the
 * look's fields or the button's state and then render again. The icon is located by its colour,
 * which also tells whether the look treated the button as on or off. Expected bounds follow from
 * the button's size, the two scales and the divisors.
 */
#include "kit/SimplePathButtonLook.h"

#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
// These match the look's default icon colours, so finding one of them in an image shows which
// state was drawn.
const juce::Colour offColour { 0xfff1f1f1 }, onColour { 0xff292929 };

// A square icon makes the fitted area easy to read back from the pixels.
juce::Path squareIcon()
{
    juce::Path p;
    // Away from the origin and smaller than the buttons, so the icon only lands right if it is
    // both moved and scaled.
    p.addRectangle (3.0f, 7.0f, 10.0f, 10.0f);
    return p;
}

// The look is declared before the button and therefore outlives it; the destructor detaches it
// while both still exist.
template <typename ButtonType>
struct LookedButton
{
    LookedButton (int width, int height)
    {
        look.path = squareIcon();
        button.setLookAndFeel (&look);
        button.setVisible (true);
        GuiHarness::layOut (button, width, height);
    }

    ~LookedButton() { button.setLookAndFeel (nullptr); }

    // Draws afresh on each call, so the bounds taken from it show the button's current state and
    // the look's current fields.
    juce::Image render() { return GuiHarness::render (button); }
    // Refitting works in floats, so an edge meant to be whole may cover its pixel a hair short.
    juce::Rectangle<int> iconBounds (juce::Colour c) { return GuiHarness::boundsOfColour (render(), c, 8); }

    // The button stays held until release() is called, which lets a test look at it in between.
    void press() { GuiHarness::pressOn (button, { 5.0f, 5.0f }); }
    void release() { GuiHarness::releaseOn (button, { 5.0f, 5.0f }); }

    Qel::SimplePathButtonLook look;
    ButtonType button;
};
} // namespace

TEST (SimplePathButtonLook, StartsWithItsDefaults)
{
    Qel::SimplePathButtonLook look;
    EXPECT_TRUE (look.path.isEmpty());
    EXPECT_EQ (look.iconColour, offColour);
    EXPECT_EQ (look.iconOnColour, onColour);
    EXPECT_EQ (look.outlineColour, juce::Colour (0xff292929));
    EXPECT_EQ (look.backgroundColour, juce::Colour (0xffbebebe));
    EXPECT_EQ (look.backgroundOnColour, juce::Colour (0xfff24f4f));
    EXPECT_EQ (look.pressedScale, 1.0f);
    EXPECT_EQ (look.pathScale, 1.0f);
    EXPECT_EQ (look.outlineDivisor, 8.0f);
    EXPECT_EQ (look.cornerDivisor, 5.0f);
    EXPECT_EQ (look.strokeDivisor, 5.0f);
    EXPECT_EQ (look.style, 0);
}

TEST (SimplePathButtonLook, ToggleFollowsItsStateOnlyNotHoverOrPress)
{
    LookedButton<juce::ToggleButton> t (100, 100);
    t.look.pressedScale = 0.8f; // no effect on a toggle
    const juce::Rectangle<int> full (0, 0, 100, 100);

    EXPECT_EQ (t.iconBounds (offColour), full);

    GuiHarness::hover (t.button);
    EXPECT_EQ (t.iconBounds (offColour), full);

    t.press();
    // Without a press that really took hold, the unchanged icon below would prove nothing.
    ASSERT_TRUE (t.button.isDown());
    EXPECT_EQ (t.iconBounds (offColour), full);
    t.release();

    // Set outright, so the check does not depend on what the click before it left behind.
    t.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (t.iconBounds (onColour), full);
    EXPECT_TRUE (t.iconBounds (offColour).isEmpty());
}

TEST (SimplePathButtonLook, PlainButtonIsOnOnlyWhileHeldAndScalesAboutItsCentre)
{
    struct Case
    {
        float pressedScale, pathScale;
        juce::Rectangle<int> released, held;
    };

    // The icon's side is 100 times pathScale, and times pressedScale too while held; it starts at
    // half of what remains. In the last row 100 * 0.8 * 0.5 = 40, starting at (100 - 40) / 2 = 30.
    const Case cases[] = {
        { 1.0f, 1.0f, { 0, 0, 100, 100 }, { 0, 0, 100, 100 } },
        { 0.8f, 1.0f, { 0, 0, 100, 100 }, { 10, 10, 80, 80 } },
        { 1.0f, 0.5f, { 25, 25, 50, 50 }, { 25, 25, 50, 50 } },
        { 0.8f, 0.5f, { 25, 25, 50, 50 }, { 30, 30, 40, 40 } }, // the two scales multiply
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pressedScale) + " x " + juce::String (c.pathScale));
        LookedButton<juce::TextButton> b (100, 100);
        b.look.pressedScale = c.pressedScale;
        b.look.pathScale = c.pathScale;

        EXPECT_EQ (b.iconBounds (offColour), c.released);
        EXPECT_TRUE (b.iconBounds (onColour).isEmpty());

        b.press();
        EXPECT_EQ (b.iconBounds (onColour), c.held);
        EXPECT_TRUE (b.iconBounds (offColour).isEmpty());

        b.release();
        EXPECT_EQ (b.iconBounds (offColour), c.released);
    }
}

// Unlike pressedScale, pathScale does act on a toggle, and alike in both states: 100 * 0.5 = 50,
// starting at 25.
TEST (SimplePathButtonLook, PathScaleAppliesToToggleOnAndOff)
{
    LookedButton<juce::ToggleButton> t (100, 100);
    t.look.pathScale = 0.5f;
    EXPECT_EQ (t.iconBounds (offColour), juce::Rectangle<int> (25, 25, 50, 50));
    t.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (t.iconBounds (onColour), juce::Rectangle<int> (25, 25, 50, 50));
}

TEST (SimplePathButtonLook, IconKeepsItsProportionsCentred)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> icon;
    };

    // The shorter side, 40, sets the icon's size, and the longer one leaves (100 - 40) / 2 = 30 on
    // either side.
    for (auto c : { Case { 40, 100, { 0, 30, 40, 40 } }, Case { 100, 40, { 30, 0, 40, 40 } } })
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        LookedButton<juce::ToggleButton> t (c.w, c.h);
        EXPECT_EQ (t.iconBounds (offColour), c.icon);
    }
}

TEST (SimplePathButtonLook, StyleOneDrawsAnInsetRoundedBackgroundUnderTheIcon)
{
    // The height of 40 gives the outline, 40 / 8 = 5, and the corner size, 40 / 5 = 8. The inset
    // background is 75 x 35.
    LookedButton<juce::ToggleButton> t (80, 40);
    t.look.style = 1;
    t.look.outlineColour = juce::Colour (0xff0000ff);
    auto image = t.render();

    // Outline 5 thick centred on an edge inset by 2.5: x 0 to 5 on the left.
    for (int x : { 0, 4 })
        EXPECT_EQ (GuiHarness::pixel (image, x, 20), juce::Colour (0xff0000ff)) << x;

    // x 6 lies between the outline's end at 5 and the icon's start at 22.5, so only the background
    // shows there.
    EXPECT_EQ (GuiHarness::pixel (image, 6, 20), juce::Colour (0xffbebebe));
    // Corner size 8 rounds the corner away.
    EXPECT_EQ (GuiHarness::pixel (image, 0, 0).getAlpha(), 0);

    // The icon is fitted into the inset background: 35 square, centred.
    const auto icon = GuiHarness::boundsOfColour (image, offColour);
    // 2.5 + (75 - 35) / 2 = 22.5. The edges fall on half pixels, hence the tolerance of 1.
    EXPECT_NEAR (icon.getX(), 22.5, 1.0);
    EXPECT_NEAR (icon.getY(), 2.5, 1.0);
    EXPECT_NEAR (icon.getWidth(), 35, 1.0);
    EXPECT_NEAR (icon.getHeight(), 35, 1.0);

    t.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (GuiHarness::pixel (t.render(), 6, 20), juce::Colour (0xfff24f4f));
}

TEST (SimplePathButtonLook, StyleTwoStrokesTheIconInsideTheButton)
{
    // The stroke is 40 / 5 = 8 wide, half of it outside the path. The path is 32 square from 4 to
    // 36, so the stroke covers 0 to 8 and 32 to 40, leaving 24 of icon colour.
    LookedButton<juce::ToggleButton> t (40, 40);
    t.look.style = 2;
    t.look.outlineColour = juce::Colour (0xff0000ff);
    auto image = t.render();

    // Icon fitted 4 in from every edge, stroked 8 wide: the stroke reaches the button's edges.
    EXPECT_EQ (GuiHarness::boundsOfColour (image, juce::Colour (0xff0000ff), 8), juce::Rectangle<int> (0, 0, 40, 40));
    EXPECT_EQ (GuiHarness::boundsOfColour (image, offColour, 8), juce::Rectangle<int> (8, 8, 24, 24));
}

TEST (SimplePathButtonLook, EmptyOrVanishingIconDrawsNothingButTheBackground)
{
    struct Case
    {
        int style;
        float pathScale;
        bool background;
    };

    for (auto c : { Case { 0, 1.0f, false }, Case { 1, 1.0f, true }, Case { 0, 0.0f, false }, Case { 2, 0.0f, false } })
    {
        SCOPED_TRACE (c.style);
        LookedButton<juce::ToggleButton> t (40, 40);
        t.look.style = c.style;
        t.look.pathScale = c.pathScale;

        // Rows with a scale of 0 keep their path, so they test a real icon shrunk to nothing; the
        // others test an empty path.
        if (c.pathScale != 0.0f)
            t.look.path.clear();

        const auto image = t.render();
        EXPECT_TRUE (GuiHarness::boundsOfColour (image, offColour).isEmpty());
        EXPECT_EQ (GuiHarness::pixel (image, 20, 20) == juce::Colour (0xffbebebe), c.background);

        if (! c.background)
        {
            // Transparent pixels must reach all four edges, where style 2 would otherwise put its
            // stroke.
            EXPECT_TRUE (GuiHarness::boundsOfColour (image, juce::Colours::transparentBlack).contains (image.getBounds()));
        }
    }
}
