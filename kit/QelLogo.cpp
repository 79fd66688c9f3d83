/*
 * Paints a two-colour logo above a row of two text links. resized() derives the rectangles from
 * the component's size and the public divisors, and places the links; paint() only reads them, so
 * a changed divisor shows after the next resized(), while a changed colour needs just a repaint.
 * The third link has no text and lies over the painted logo to make it clickable.
 */
#include "kit/QelLogo.h"

#include "kit/CustomFont.h"
#include "resources/Outlines.h"

namespace Qel
{

namespace
{
// Keeps the outline's proportions and centres it, so an area of another shape leaves empty space
// instead of distorting it.
juce::Path loadFitted (const unsigned char* data, size_t size, juce::Rectangle<float> area)
{
    juce::Path path;
    path.loadPathFromData (data, size);
    path.applyTransform (path.getTransformToScaleToFit (area, true, juce::Justification::centred));
    return path;
}
} // namespace

QelLogo::QelLogo (const juce::String& updateUrl, const juce::String& websiteUrl)
    : updateLink ("Update", juce::URL (updateUrl)),
      bugReportLink ("Bug Report", juce::URL (websiteUrl).getChildURL ("bug-report")),
      homeLink (juce::String(), juce::URL (websiteUrl))
{
    addAndMakeVisible (updateLink);
    addAndMakeVisible (bugReportLink);
    addAndMakeVisible (homeLink);
}

QelLogo::~QelLogo() = default;

void QelLogo::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    area = getLocalBounds();

    // The minimum keeps the row inside the component if the divisor drops below 1. Taking the row
    // off also shrinks area to the part above it, where the logo goes.
    const auto rowH = juce::jmin (h, (int) ((float) h / linkRowDivisor));
    auto row = area.removeFromBottom (rowH);

    const auto updateW = juce::jmin (w, (int) ((float) w / updateWidthDivisor));
    updateArea = row.removeFromLeft (updateW);

    // At 200 by 100 the row is 23 high and the update link 78 wide; of the remaining 122 the bar
    // takes 3 and the bug report link 119, starting at x 81.
    const auto rest = w - updateW;
    const auto barW = juce::jmin (rest, (int) ((float) rest / barWidthDivisor));
    const auto inset = (int) ((float) rowH / barInsetDivisor);
    barArea = juce::Rectangle<int> (updateW, h - rowH + inset, barW, juce::jmax (rowH - 2 * inset, 0)).toFloat();

    bugReportArea = { updateW + barW, h - rowH, rest - barW, rowH };

    const auto upperH = (float) area.getHeight();
    logoArea = area.toFloat().reduced ((float) w / logoInsetXDivisor, upperH / logoInsetYDivisor);
    homeLink.setBounds (logoArea.toNearestInt());

    const auto linkFont = getCustomFont ((float) rowH / linkFontDivisor);
    updateLink.setFont (linkFont, false, juce::Justification::horizontallyCentred);
    bugReportLink.setFont (linkFont, false, juce::Justification::horizontallyCentred);

    updateLink.setBounds (updateArea);
    bugReportLink.setBounds (bugReportArea);
}

void QelLogo::paint (juce::Graphics& g)
{
    // Both outlines share one bounding box, so fitting each into the same area keeps them in register.
    const auto accent = loadFitted (Outlines::logoAccentData, sizeof (Outlines::logoAccentData), logoArea);
    const auto mark = loadFitted (Outlines::logoMarkData, sizeof (Outlines::logoMarkData), logoArea);

    g.setColour (accentColour);
    g.fillPath (accent);
    g.setColour (textColour);
    g.fillPath (mark);

    // Rounded caps reach half the bar's width beyond its area at both ends.
    juce::Path bar;
    bar.startNewSubPath (barArea.getCentreX(), barArea.getY());
    bar.lineTo (barArea.getCentreX(), barArea.getBottom());
    g.strokePath (bar, juce::PathStrokeType (barArea.getWidth(), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Children paint after their parent, so the links show a changed textColour in this same pass.
    updateLink.setColour (juce::HyperlinkButton::textColourId, textColour);
    bugReportLink.setColour (juce::HyperlinkButton::textColourId, textColour);

    if (showDebugOutlines)
    {
        g.setColour (juce::Colour (0xff000000));
        g.drawRect (updateArea, 1);
        g.drawRect (bugReportArea, 1);
        g.drawRect (logoArea, 1.0f);
    }
}

} // namespace Qel
