#include "editor/Vectorscope.h"

#include "editor/LineThickness.h"
#include "engine/PluginProcessor.h"

Vectorscope::Vectorscope (VELKAudioProcessor& p) : processor (p) {}

Vectorscope::~Vectorscope() = default;

void Vectorscope::setRefreshRate (int framesPerSecond)
{
    writeIndex = 0;

    // A rate below 1 would divide by zero or flip the sign; a sample rate below the frame rate, or
    // one that is not a number, would leave a frame empty. Both read as the nearest safe frame.
    const auto points = processor.guiSampleRate.load() / (float) juce::jmax (1, framesPerSecond);
    pointsPerFrame = points >= 1.0f ? (int) juce::jmin (points, (float) maxPointsPerFrame) : 1;

    bufferA.assign ((size_t) pointsPerFrame, { 0.0f, 0.0f });
    bufferB.assign ((size_t) pointsPerFrame, { 0.0f, 0.0f });
    ready = true;
    pictureIsCurrent = false;
}

bool Vectorscope::hasNewPicture() const noexcept
{
    return ! pictureIsCurrent || processor.midSideQueue.sizeApprox() > 0;
}

void Vectorscope::drainQueue() noexcept
{
    if (! ready)
        return;

    Point pair;

    while (processor.midSideQueue.tryDequeue (pair))
    {
        pictureIsCurrent = false;
        (*writeBuffer)[(size_t) writeIndex] = pair;

        if (++writeIndex == pointsPerFrame)
        {
            writeIndex = 0;
            std::swap (displayBuffer, writeBuffer);
        }

        // The count runs over the scope's whole life, so this stop lets the next paint come
        // even when the queue refills as fast as it is drained.
        if (++drainCount == 100000)
        {
            drainCount = 0;
            break;
        }
    }
}

void Vectorscope::paint (juce::Graphics& g)
{
    const auto& theme = processor.currentThemeRow();

    // A paint of only part of the scope leaves the rest as an earlier paint drew it.
    if (g.getClipBounds().contains (getLocalBounds()))
        pictureIsCurrent = true;

    if (ready)
    {
        g.setColour (theme.accent);
        drainQueue();

        // The software renderer sizes a fill's edge table by the clip, not by the shape: clipped to
        // its own few pixels, a dot costs its rows rather than the whole scope's height. The clip
        // is a pixel wider all round, so scaled contexts keep every edge pixel.
        const auto clipEachDot = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext()) != nullptr;

        for (const auto& [mid, side] : *displayBuffer)
        {
            if (! (mid * mid + side * side < 1.0f))
                continue;

            // What fillEllipse does, less the allocations of a new path for every dot.
            const juce::Rectangle<float> dot (mapX (side), mapY (mid), dotSize, dotSize);
            dotPath.clear();
            dotPath.addEllipse (dot);

            if (clipEachDot)
            {
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (dot.getSmallestIntegerContainer().expanded (1));
                g.fillPath (dotPath);
            }
            else
            {
                g.fillPath (dotPath);
            }
        }
    }

    g.setColour (theme.text);
    g.drawEllipse (plot, lineThickness);
}

void Vectorscope::resized()
{
    plot = getLocalBounds().toFloat().reduced (halfLineThickness);
    dotSize = plot.getHeight() / 200.0f;
}

float Vectorscope::mapX (float side) const noexcept
{
    return plot.getX() + plot.getWidth() * (juce::jlimit (-1.0f, 1.0f, side) + 1.0f) / 2.0f;
}

float Vectorscope::mapY (float mid) const noexcept
{
    return plot.getHeight() * (juce::jlimit (-1.0f, 1.0f, mid) + 1.0f) / 2.0f;
}
