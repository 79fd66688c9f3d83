#pragma once

#include "editor/MovingAverage.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VELKAudioProcessor;

/** The phase correlation meter: a bar from the centre, -1 at its left end to +1 at its right,
    over the last 10000 output pairs. The only consumer of the processor's leftRightQueue; each
    paint drains it. Message thread only. */
class Correlometer : public juce::Component
{
public:
    /** Keeps the processor, which outlives the meter. */
    explicit Correlometer (VELKAudioProcessor& processor);
    ~Correlometer() override;

    /** Moves the queued pairs through the three windows and updates the correlation, as each
        paint does; allocates nothing. */
    void drainQueue() noexcept;

    /** False while a repaint would draw what the meter shows already: nothing is queued, and its
        last whole paint took no pair. */
    bool hasNewPicture() const noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The value shown, -1 to 1 once painted (0 for silence). */
    float getCorrelation() const noexcept { return correlation; }

private:
    VELKAudioProcessor& processor;
    float correlation = 0.0f;
    int drainCount = 0;
    bool pictureIsCurrent = false;
    MovingAverage lrAverage, llAverage, rrAverage;

public:
    /** The layout in pixels: the work area, the two label strips, the outlined bar. */
    juce::Rectangle<float> area, leftLabelArea, rightLabelArea, barArea;
    /** Height of the label font, and the corner size of the bar's outline, in pixels. */
    float fontHeight = 0.0f, cornerSize = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Correlometer)
};
