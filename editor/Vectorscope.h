#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

class VELKAudioProcessor;

/** The mid/side display: the last complete frame of output pairs as accent dots inside a circle.
    The only consumer of the processor's midSideQueue; each paint drains it. Message thread only. */
class Vectorscope : public juce::Component
{
public:
    using Point = std::pair<float, float>;

    /** Keeps the processor, which outlives the scope; nothing is drained until setRefreshRate. */
    explicit Vectorscope (VELKAudioProcessor& processor);
    ~Vectorscope() override;

    /** Sizes one frame for the given frames per second at the processor's current sample rate and
        clears both frames. A rate below 1 counts as 1, and a frame holds at least one point. */
    void setRefreshRate (int framesPerSecond);

    /** Moves the queued pairs into the frame being written, as each paint does first; allocates nothing. */
    void drainQueue() noexcept;

    /** False while a repaint would draw what the scope shows already: nothing is queued, and its
        last whole paint took no pair and came after the last change of its frames. */
    bool hasNewPicture() const noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Horizontal pixel of a side value (-1 at the plot's left edge, +1 at its right edge). */
    float mapX (float side) const noexcept;
    /** Vertical pixel of a mid value, from the component's top edge (-1 at 0, +1 at the plot's height). */
    float mapY (float mid) const noexcept;

    /** Points in one frame (0 until setRefreshRate). */
    int getPointsPerFrame() const noexcept { return pointsPerFrame; }
    /** Width and height of one dot in pixels. */
    float getDotSize() const noexcept { return dotSize; }

    /** The largest frame: one second at 768 kHz, with room to spare. */
    static constexpr int maxPointsPerFrame = 1 << 20;

private:
    VELKAudioProcessor& processor;
    int drainCount = 0;

public:
    /** The plotting area in pixels: the bounds less half a stroke on every side. */
    juce::Rectangle<float> plot;

private:
    float dotSize = 1.0f;
    int pointsPerFrame = 0;
    bool ready = false;
    std::vector<Point> bufferA, bufferB;
    std::vector<Point>* displayBuffer = &bufferA;
    std::vector<Point>* writeBuffer = &bufferB;
    int writeIndex = 0;
    bool pictureIsCurrent = false;
    juce::Path dotPath; // one dot's outline; its storage stays from dot to dot

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vectorscope)
};
