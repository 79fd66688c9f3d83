#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Qel
{

/** The maker's two-colour logo with a row of two links under it, "Update" and "Bug Report",
    split by a short bar. The logo itself links to the maker's home page. The links only hand
    their address to the web browser; the block opens no connection of its own. */
class QelLogo : public juce::Component
{
public:
    /** updateUrl is the complete address of the "Update" link. websiteUrl is the maker's site
        (home page); the "Bug Report" link opens its page "bug-report". */
    QelLogo (const juce::String& updateUrl, const juce::String& websiteUrl);
    ~QelLogo() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    float linkRowDivisor = 4.2f;
    float updateWidthDivisor = 2.55f;
    float barWidthDivisor = 40.0f;
    float barInsetDivisor = 8.0f;
    float logoInsetXDivisor = 18.0f;
    float logoInsetYDivisor = 4.5f;
    float linkFontDivisor = 1.05f;

    juce::Rectangle<int> area;
    juce::Rectangle<int> updateArea;
    juce::Rectangle<int> bugReportArea;
    juce::Rectangle<float> logoArea;
    juce::Rectangle<float> barArea;

    juce::Colour textColour { 0xfff1f1f1 };
    juce::Colour accentColour { 0xffe3a74d };

    juce::HyperlinkButton updateLink;
    juce::HyperlinkButton bugReportLink;
    juce::HyperlinkButton homeLink;

    bool showDebugOutlines = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QelLogo)
};

} // namespace Qel
