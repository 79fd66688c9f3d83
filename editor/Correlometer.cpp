#include "editor/Correlometer.h"

#include "editor/LineThickness.h"
#include "engine/PluginProcessor.h"
#include "kit/CustomFont.h"

#include <cmath>

Correlometer::Correlometer (VELKAudioProcessor& p) : processor (p) {}

Correlometer::~Correlometer() = default;

void Correlometer::drainQueue() noexcept
{
    // A mean square below this (-50 dBFS RMS) counts as silence.
    constexpr float floor = 1.0e-5f;
    SpscBlockQueue::Pair pair;

    while (processor.leftRightQueue.tryDequeue (pair))
    {
        pictureIsCurrent = false;
        const auto [left, right] = pair;
        auto lr = left * right, ll = left * left, rr = right * right;

        // An infinite or NaN product would stay in the running sums for good: it counts as silence.
        if (! std::isfinite (lr + ll + rr))
            lr = ll = rr = 0.0f;

        lrAverage.push (lr);
        llAverage.push (ll);
        rrAverage.push (rr);

        if (llAverage.mean < floor)
            llAverage.mean = 0.0f;

        if (rrAverage.mean < floor)
            rrAverage.mean = 0.0f;

        const auto p = llAverage.mean * rrAverage.mean;
        correlation = p == 0.0f ? 0.0f : lrAverage.mean / std::sqrt (p);

        // Over the meter's whole life: lets the next paint come even when the queue refills as fast.
        if (++drainCount == 100000)
        {
            drainCount = 0;
            break;
        }
    }
}

bool Correlometer::hasNewPicture() const noexcept
{
    return ! pictureIsCurrent || processor.leftRightQueue.sizeApprox() > 0;
}

void Correlometer::paint (juce::Graphics& g)
{
    const auto& theme = processor.currentThemeRow();

    // A paint of only part of the meter leaves the rest as an earlier paint drew it.
    if (g.getClipBounds().contains (getLocalBounds()))
        pictureIsCurrent = true;

    g.setColour (theme.text);
    g.setFont (getCustomFont (fontHeight));
    g.drawText ("-1", leftLabelArea, juce::Justification::centred, true);
    g.drawText ("1", rightLabelArea, juce::Justification::centred, true);

    drainQueue();
    // The running sums can round a little past full correlation.
    correlation = juce::jlimit (-1.0f, 1.0f, correlation);

    g.setColour (theme.accent);
    const auto length = std::abs (correlation) * barArea.getWidth() / 2.0f;
    const auto centre = barArea.getX() + barArea.getWidth() / 2.0f;
    g.fillRect (juce::Rectangle<float> (correlation < 0.0f ? centre - length : centre, barArea.getY(), length, barArea.getHeight()));

    g.setColour (theme.text);
    g.drawLine (centre, barArea.getY(), centre, barArea.getY() + barArea.getHeight(), lineThickness);
    g.drawRoundedRectangle (barArea, cornerSize, lineThickness);
}

void Correlometer::resized()
{
    area = getLocalBounds().toFloat();
    leftLabelArea = area.removeFromLeft (area.getWidth() / 7.5f);
    // Reuses the left strip's width because area has already shrunk; a width of 750 gives two
    // strips of 100 and a bar of 550.
    rightLabelArea = area.removeFromRight (leftLabelArea.getWidth());
    barArea = area.reduced (0.0f, area.getHeight() / 3.5f);
    fontHeight = leftLabelArea.getHeight() / 1.3f;
    cornerSize = barArea.getHeight() / 5.0f;
}
