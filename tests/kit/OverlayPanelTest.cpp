/*
 * Checks an overlay that veils its parent and shows a centred panel. Its size and two ratios give
 * the panel bounds; a press inside them leaves it open, while one outside hides the overlay and
 * switches its mouse interception off. Closing therefore changes two states, visibility and
 * interception, and an owner that reopens it must restore both, as open() does.
 */
#include "kit/OverlayPanel.h"

#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
// The overlay as its owners use it: the topmost child of a parent it covers, opened.
struct OpenOverlay : public ::testing::Test
{
    void open (int width, int height)
    {
        parent.addAndMakeVisible (overlay);
        parent.setVisible (true);
        GuiHarness::layOut (parent, width, height);
        // Copied after the parent has its size; the plain parent does not resize the overlay along
        // with itself.
        overlay.setBounds (parent.getLocalBounds());
        overlay.setVisible (true);
        overlay.setInterceptsMouseClicks (true, true);
    }

    bool isOpen() const
    {
        // The flags start at the opposite of what is wanted, so a call that did not fill them
        // would read as not open. An overlay that is hidden but still intercepts presses is
        // neither open nor closed by these two methods.
        bool self = false, children = false;
        overlay.getInterceptsMouseClicks (self, children);
        return overlay.isVisible() && self && children;
    }

    bool isClosed() const
    {
        bool self = true, children = true;
        overlay.getInterceptsMouseClicks (self, children);
        return ! overlay.isVisible() && ! self && ! children;
    }

    juce::Component parent;
    Qel::OverlayPanel overlay { 6.0f, 6.0f };
};

// Counts the presses that reach it, to tell a child's press from one the overlay takes.
struct CountingChild : public juce::Component
{
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};
} // namespace

TEST (OverlayPanel, StartsWithItsDefaults)
{
    // The ratios are unequal, so that a swap of width and height would show.
    Qel::OverlayPanel overlay (6.0f, 4.0f);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (overlay.getBounds().isEmpty());
    EXPECT_TRUE (overlay.area.isEmpty());
    EXPECT_TRUE (overlay.panelBounds.isEmpty());
    EXPECT_EQ (overlay.panelColour, juce::Colour (0xffffffff));
    EXPECT_EQ (overlay.outlineColour, juce::Colour (0xff000000));
    EXPECT_EQ (overlay.cornerSize, 0.0f);
    EXPECT_EQ (overlay.outlineThickness, 0.0f);
    EXPECT_EQ (overlay.widthRatio, 6.0f);
    EXPECT_EQ (overlay.heightRatio, 4.0f);

    overlay.setCornerAndOutline (3.0f, 2.0f);
    overlay.setColours (juce::Colour (0xff112233), juce::Colour (0xff445566));
    EXPECT_EQ (overlay.cornerSize, 3.0f);
    EXPECT_EQ (overlay.outlineThickness, 2.0f);
    EXPECT_EQ (overlay.panelColour, juce::Colour (0xff112233));
    EXPECT_EQ (overlay.outlineColour, juce::Colour (0xff445566));
}

TEST (OverlayPanel, PanelMarginsAreTruncatedFractionsOfTheSize)
{
    struct Case
    {
        int w, h;
        float widthRatio, heightRatio;
        juce::Rectangle<int> panel;
    };

    // Each margin is the size over the ratio, truncated, and is taken off both sides: (int) (301 /
    // 2) = 150 leaves a width of 1, and 300 / 1.5 = 200 would leave -100, which becomes 0.
    const Case cases[] = {
        { 400, 400, 6.0f, 6.0f, { 66, 66, 268, 268 } },
        { 600, 600, 6.0f, 6.0f, { 100, 100, 400, 400 } },
        { 600, 300, 4.0f, 10.0f, { 150, 30, 300, 240 } },
        { 300, 300, 1.5f, 6.0f, { 200, 50, 0, 200 } }, // a ratio below 2 leaves no panel width
        { 301, 300, 2.0f, 2.0f, { 150, 150, 1, 0 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        Qel::OverlayPanel overlay (c.widthRatio, c.heightRatio);
        GuiHarness::layOut (overlay, c.w, c.h);
        EXPECT_EQ (overlay.area, c.panel);
        EXPECT_EQ (overlay.panelBounds, c.panel);
    }
}

TEST_F (OpenOverlay, PressOnThePanelKeepsItOpenAndOutsideClosesItClickThrough)
{
    struct Case
    {
        float x, y;
        bool staysOpen;
    };

    // The panel covers 100 up to but not including 500. 499.5 counts as inside and 99.5 as
    // outside, so a position is not rounded to the nearest pixel before it is compared.
    for (auto c : { Case { 100.0f, 100.0f, true }, Case { 499.5f, 499.5f, true }, Case { 300.0f, 300.0f, true },
                    Case { 500.0f, 300.0f, false }, Case { 99.5f, 300.0f, false }, Case { 300.0f, 500.0f, false },
                    Case { 5.0f, 5.0f, false } })
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        open (600, 600);
        ASSERT_EQ (overlay.panelBounds, juce::Rectangle<int> (100, 100, 400, 400));

        // The press that closes the overlay is still taken by the overlay; a later one reaches the
        // parent.
        EXPECT_EQ (GuiHarness::pressAt (parent, { c.x, c.y }), &overlay);
        EXPECT_EQ (isOpen(), c.staysOpen);
        EXPECT_EQ (isClosed(), ! c.staysOpen);

        // Once closed, a further press goes through to whatever lies below.
        if (! c.staysOpen)
        {
            EXPECT_EQ (GuiHarness::componentAt (parent, { c.x, c.y }), &parent);
        }
    }
}

TEST_F (OpenOverlay, PressOnAChildOutsideThePanelGoesToTheChild)
{
    CountingChild child;
    overlay.addAndMakeVisible (child);
    open (600, 600);
    // Covers 10 to 50, wholly outside the panel that starts at 100; its press must not close the
    // overlay.
    child.setBounds (10, 10, 40, 40);

    EXPECT_EQ (GuiHarness::pressAt (parent, { 20.0f, 20.0f }), &child);
    EXPECT_EQ (child.presses, 1);
    EXPECT_TRUE (isOpen());
}

TEST_F (OpenOverlay, OwnerReopensAClosedOverlay)
{
    open (400, 400);
    GuiHarness::pressAt (parent, { 10.0f, 10.0f });
    ASSERT_TRUE (isClosed());

    open (400, 400);
    EXPECT_EQ (GuiHarness::pressAt (parent, { 200.0f, 200.0f }), &overlay);
    EXPECT_TRUE (isOpen());
    EXPECT_EQ (overlay.panelBounds, juce::Rectangle<int> (66, 66, 268, 268));
}

TEST (OverlayPanel, DefaultsPaintTheVeilAndAPlainWhitePanel)
{
    Qel::OverlayPanel overlay (6.0f, 6.0f);
    GuiHarness::layOut (overlay, 400, 400);
    const auto image = GuiHarness::render (overlay);
    const auto veil = juce::Colour (0xbf292929);
    const juce::Rectangle<int> panel (66, 66, 268, 268);

    EXPECT_EQ (Qel::OverlayPanel::veilColour().getARGB(), 0xbf292929u);
    EXPECT_EQ (GuiHarness::countPixels (image, panel, juce::Colours::white), panel.getWidth() * panel.getHeight());
    // Every pixel outside the panel is veil: 160000 - 71824 = 88176. A tolerance of 1 absorbs the
    // rounding of a part-transparent colour.
    EXPECT_EQ (GuiHarness::countPixels (image, image.getBounds(), veil, 1), 400 * 400 - panel.getWidth() * panel.getHeight());
    // Column 65 is the last before the panel, and 334 = 66 + 268 the first after it.
    EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 65, 200), veil, 1));
    EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 334, 200), veil, 1));
}

TEST (OverlayPanel, OutlineIsCentredOnThePanelEdgeWithRoundedCorners)
{
    Qel::OverlayPanel overlay (6.0f, 6.0f);
    // At (101, 101), checked last, the pixel's middle is about 26 from the corner arc's centre at
    // (120, 120), beyond the outline's outer radius of 20 + 2 = 22, so the veil shows there.
    overlay.setCornerAndOutline (20.0f, 4.0f);
    overlay.setColours (juce::Colour (0xff10a020), juce::Colour (0xffe03030));
    GuiHarness::layOut (overlay, 600, 600);
    const auto image = GuiHarness::render (overlay);

    // Edge at x 100: the 4-thick outline covers 98 to 102.
    EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 98, 300), juce::Colour (0xffe03030)));
    EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 101, 300), juce::Colour (0xffe03030)));
    EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 96, 300), juce::Colour (0xbf292929), 1));
    EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 103, 300), juce::Colour (0xff10a020)));
    EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 300, 300), juce::Colour (0xff10a020)));

    // The corner is cut: the panel's corner pixel shows the veil.
    EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 101, 101), juce::Colour (0xbf292929), 1));
}
