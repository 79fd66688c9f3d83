/*
 * Checks a QelLogo by laying it out at a known size and comparing its areas, child links and
 * rendered pixels with numbers worked out by hand. The width and inset divisors are set before the
 * layout because the link row and bar are derived from them, while the colours and the outline
 * switch are changed afterwards and show up in the next render. Where a link leads is read from
 * its URL and where a press lands is asked by position, so no test has to click.
 */
#include "kit/QelLogo.h"

#include "kit/CustomFont.h"

#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
const juce::String site ("https://halvane.com/");
// Built from site, so it must stay below it: namespace-scope objects in one file are initialised
// in the order they are defined. The slash comes from the end of site.
const juce::String updateUrl = site + "plugin-version-check/?product-tag=Plugin-VELK&product-version=1.0.1";

// Bounding box of everything drawn (any alpha) inside the area.
juce::Rectangle<int> drawnBounds (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starts empty and grows by one-pixel rectangles, so an area with no ink gives an empty result
    // that callers can test for. Pixels at (3, 4) and (6, 5) give x 3, y 4, width 4, height 2.
    juce::Rectangle<int> bounds;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}
} // namespace

TEST (QelLogo, LinkRowAndLogoAreaFollowTheRatios)
{
    struct Case
    {
        const char* what;
        float updateWidthDivisor, barInsetDivisor;
        juce::Rectangle<int> update, bugReport;
        juce::Rectangle<float> bar;
    };

    // The row is 35 high and starts at y 115. A divisor of 2.5 gives 300 / 2.5 = 120 for the
    // update link, and 2.55 gives 117.6, cut to 117. The bar takes the next 4 pixels and the bug
    // report link the rest of the 300. The bar's inset is 35 / 6.5 = 5.4, cut to 5, leaving 25 of
    // height; with 8 it is 4, leaving 27.
    const Case cases[] = {
        { "settings panel's ratios", 2.5f, 6.5f, { 0, 115, 120, 35 }, { 124, 115, 176, 35 }, { 120.0f, 120.0f, 4.0f, 25.0f } },
        { "the block's own ratios", 2.55f, 8.0f, { 0, 115, 117, 35 }, { 121, 115, 179, 35 }, { 117.0f, 119.0f, 4.0f, 27.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Qel::QelLogo logo (updateUrl, site);
        logo.updateWidthDivisor = c.updateWidthDivisor;
        logo.barInsetDivisor = c.barInsetDivisor;
        GuiHarness::layOut (logo, 300, 150);

        EXPECT_EQ (logo.updateArea, c.update);
        EXPECT_EQ (logo.bugReportArea, c.bugReport);
        GuiHarness::expectRectNear (logo.barArea, c.bar);
        EXPECT_EQ (logo.updateLink.getBounds(), c.update);
        EXPECT_EQ (logo.bugReportLink.getBounds(), c.bugReport);

        // The logo's margins are 1/18 of the width and 1/4.5 of the 115 above the row, on both
        // sides: 16.7 and 25.6, which leaves 266.7 by 63.9. Neither divisor changes this.
        GuiHarness::expectRectNear (logo.logoArea, { 300.0f / 18.0f, 115.0f / 4.5f, 300.0f - 600.0f / 18.0f, 115.0f - 230.0f / 4.5f });
        // Component bounds are whole pixels, so each of the four numbers is rounded to the
        // nearest: 16.7 to 17, 25.6 to 26, 266.7 to 267 and 63.9 to 64.
        EXPECT_EQ (logo.homeLink.getBounds(), juce::Rectangle<int> (17, 26, 267, 64));
    }
}

TEST (QelLogo, LinksAreDrawnInTheEmbeddedFontAtTheRowsHeight)
{
    Qel::QelLogo logo (updateUrl, site);
    logo.updateWidthDivisor = 2.5f;
    logo.barInsetDivisor = 6.5f;
    GuiHarness::layOut (logo, 300, 150);
    const auto image = GuiHarness::render (logo);

    // Row height 35: font 35 / 1.05 = 33.3, kept at that height rather than fitted to the link.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (getCustomFont (35.0f / 1.05f), "Update", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    const auto expected = outline.getBounds(); // the ink, as the pixels show it
    // The bar begins at x 120, just past the update area's last column 119, so only the link's own
    // ink is measured here.
    const auto drawn = drawnBounds (image, logo.updateArea);

    // Two pixels of slack, because a faintly covered edge pixel counts as a whole one in drawn,
    // while the outline has fractional bounds.
    EXPECT_NEAR ((float) drawn.getWidth(), expected.getWidth(), 2.0f);
    EXPECT_NEAR ((float) drawn.getHeight(), expected.getHeight(), 2.0f);
    EXPECT_NEAR ((float) drawn.getCentreX(), (float) logo.updateArea.getCentreX(), 2.0f);
    EXPECT_GT (GuiHarness::countPixels (image, logo.bugReportArea, logo.textColour), 0);
}

TEST (QelLogo, LinksOpenTheUpdatePageTheBugReportPageAndTheHomePage)
{
    struct Case
    {
        const char* website;
        const char* bugReport;
    };

    // One website ends in a slash and the other does not; both must give exactly one slash before
    // bug-report.
    const Case cases[] = {
        { "https://halvane.com/", "https://halvane.com/bug-report" },
        { "https://example.org", "https://example.org/bug-report" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.website);
        Qel::QelLogo logo (updateUrl, c.website);

        EXPECT_EQ (logo.updateLink.getButtonText(), "Update");
        EXPECT_EQ (logo.bugReportLink.getButtonText(), "Bug Report");
        EXPECT_EQ (logo.homeLink.getButtonText(), "");

        // Passing true keeps the query parameters in the text; without them the product tag and
        // version would drop out of the comparison.
        EXPECT_EQ (logo.updateLink.getURL().toString (true), updateUrl);
        EXPECT_EQ (logo.bugReportLink.getURL().toString (true), c.bugReport);
        EXPECT_EQ (logo.homeLink.getURL().toString (true), c.website);

        EXPECT_EQ (logo.getIndexOfChildComponent (&logo.updateLink), 0);
        EXPECT_EQ (logo.getIndexOfChildComponent (&logo.bugReportLink), 1);
        EXPECT_EQ (logo.getIndexOfChildComponent (&logo.homeLink), 2);
    }
}

TEST (QelLogo, PressesReachTheLinkUnderThemAndNothingOnTheBar)
{
    Qel::QelLogo logo (updateUrl, site);
    // JUCE components start out invisible, and JUCE's search for the component at a point finds
    // nothing inside an invisible one.
    logo.setVisible (true);
    logo.updateWidthDivisor = 2.5f;
    logo.barInsetDivisor = 6.5f;
    GuiHarness::layOut (logo, 300, 150);

    // Where each press lands is asked without clicking: a click would start the web browser.
    struct Case
    {
        juce::Point<float> at;
        juce::Component* expected;
    };

    // The home link covers x 17 to 283 and y 26 to 89, so the second and third points lie just
    // inside opposite corners. The bar's point at x 122 falls in the gap between the update link,
    // ending at 120, and the bug report link, starting at 124. Both there and in the margin the
    // logo itself is hit.
    const Case cases[] = {
        { { 150.0f, 58.0f }, &logo.homeLink },
        { { 20.0f, 30.0f }, &logo.homeLink },
        { { 282.0f, 88.0f }, &logo.homeLink },
        { { 60.0f, 130.0f }, &logo.updateLink },
        { { 210.0f, 130.0f }, &logo.bugReportLink },
        { { 122.0f, 132.0f }, &logo },
        { { 5.0f, 5.0f }, &logo },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString());
        EXPECT_EQ (GuiHarness::componentAt (logo, c.at), c.expected);
    }
}

TEST (QelLogo, LogoKeepsItsProportionsCentredInItsArea)
{
    constexpr float aspect = 125.6f / 34.5f;

    // One wide and one tall size, so that the height limits the logo in one case and the width in
    // the other.
    for (const auto& [w, h] : { std::pair { 600, 150 }, std::pair { 200, 300 } })
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        Qel::QelLogo logo (updateUrl, site);
        GuiHarness::layOut (logo, w, h);

        const auto image = GuiHarness::render (logo);
        // Above the link row, leaving out the bar's round top end, which may reach into it.
        const auto drawn = drawnBounds (image, logo.area.withTrimmedBottom (logo.area.getHeight() / 8)).toFloat();
        const auto target = logo.logoArea;
        // Stops here if nothing was drawn, as the ratio below would divide by a zero height.
        ASSERT_FALSE (drawn.isEmpty());

        EXPECT_NEAR (drawn.getCentreX(), target.getCentreX(), 1.0f);
        EXPECT_NEAR (drawn.getCentreY(), target.getCentreY(), 1.0f);
        EXPECT_NEAR (drawn.getWidth() / drawn.getHeight(), aspect, 0.1f);

        // An area wider in shape than the logo's 3.64 to 1 is filled in height, any other in
        // width. An area of 400 by 100 has ratio 4, so the logo would be 100 high and about 364
        // wide.
        if (target.getWidth() / target.getHeight() > aspect)
            EXPECT_NEAR (drawn.getHeight(), target.getHeight(), 1.5f);
        else
            EXPECT_NEAR (drawn.getWidth(), target.getWidth(), 1.5f);
    }
}

TEST (QelLogo, ColoursAreReadAtEveryPaint)
{
    Qel::QelLogo logo (updateUrl, site);
    logo.updateWidthDivisor = 2.5f;
    logo.barInsetDivisor = 6.5f;
    GuiHarness::layOut (logo, 300, 150);

    struct Theme
    {
        juce::Colour text, accent;
    };

    // The first entry copies the default colours before the loop overwrites them. The colours must
    // all differ, or the search for the previous theme's leftovers would find the current one.
    const Theme themes[] = {
        { logo.textColour, logo.accentColour },
        { juce::Colour (0xff07393c), juce::Colour (0xff06d6a0) },
        { juce::Colour (0xff1c2321), juce::Colour (0xfff93943) },
    };

    for (size_t i = 0; i < std::size (themes); ++i)
    {
        SCOPED_TRACE ((int) i);
        const auto& theme = themes[i];
        // The first round wraps around to the last theme, which has not been painted yet; from the
        // second round on, this is the theme of the render just before.
        const auto& previous = themes[i == 0 ? std::size (themes) - 1 : i - 1];
        logo.textColour = theme.text;
        logo.accentColour = theme.accent;

        const auto image = GuiHarness::render (logo);

        EXPECT_GT (GuiHarness::countPixels (image, logo.area, theme.accent), 0);
        EXPECT_GT (GuiHarness::countPixels (image, logo.area, theme.text), 0);
        EXPECT_EQ (GuiHarness::countPixels (image, logo.area, previous.accent), 0);
        EXPECT_EQ (GuiHarness::countPixels (image, logo.area, previous.text), 0);

        // The bar from y 120 to 145 at x 122, four wide, with round ends reaching two beyond.
        EXPECT_EQ (GuiHarness::pixel (image, 122, 132), theme.text);
        // The ends span y 118 to 120 and 145 to 147, so rows 119 and 145 are inside them, while
        // 116 and 148 are clear of the bar.
        EXPECT_EQ (GuiHarness::pixel (image, 121, 119), theme.text);
        EXPECT_EQ (GuiHarness::pixel (image, 121, 145), theme.text);
        EXPECT_EQ (GuiHarness::pixel (image, 121, 148).getAlpha(), 0);
        EXPECT_EQ (GuiHarness::pixel (image, 121, 116).getAlpha(), 0);

        // The test assigns only the logo's own fields, so the links can have this colour only if
        // the logo passed it on. The render above has to come first.
        EXPECT_EQ (logo.updateLink.findColour (juce::HyperlinkButton::textColourId), theme.text);
        EXPECT_EQ (logo.bugReportLink.findColour (juce::HyperlinkButton::textColourId), theme.text);
    }
}

TEST (QelLogo, DebugOutlinesFrameTheLinkAndLogoAreas)
{
    Qel::QelLogo logo (updateUrl, site);
    GuiHarness::layOut (logo, 300, 150);
    const juce::Colour black (0xff000000);

    // With the outlines off there must be no black at all, so the black found below can come only
    // from them.
    EXPECT_EQ (GuiHarness::countPixels (GuiHarness::render (logo), logo.getLocalBounds(), black), 0);

    logo.showDebugOutlines = true;
    const auto image = GuiHarness::render (logo);
    // The top left corner of the update link and the bottom right corner of the bug report link.
    // Neither moves with the divisors, which are left at their defaults here.
    EXPECT_EQ (GuiHarness::pixel (image, 0, 115), black);
    EXPECT_EQ (GuiHarness::pixel (image, 299, 149), black);
    // The logo area's top edge lies at y 25.6, between two pixel rows, so its line is looked for
    // in a band of rows instead of at one exact pixel.
    EXPECT_GT (GuiHarness::countPixels (image, { 0, 20, 300, 10 }, black, 60), 0);
}
