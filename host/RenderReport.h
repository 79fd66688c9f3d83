#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Running level statistics of a mono or stereo signal: peak and RMS per channel, mid and side RMS,
    and the correlation of left and right. A mono signal counts as identical left and right. */
class SignalStats
{
public:
    /** Adds the first `numSamples` frames of the buffer's first one or two channels. */
    void add (const juce::AudioBuffer<float>& buffer, int numSamples);

    int getNumChannels() const noexcept { return numChannels; }
    juce::int64 getNumFrames() const noexcept { return frames; }

    /** Infinite and NaN samples seen; every figure counts them as silence. */
    juce::int64 getNumNonFinite() const noexcept { return nonFinite; }

    float getPeak (int channel) const noexcept { return peak[channel]; }
    double getRms (int channel) const noexcept;
    double getMidRms() const noexcept;
    double getSideRms() const noexcept;

    /** Correlation of left and right from -1 to 1; 0 when either channel is silent. */
    double getCorrelation() const noexcept;

    /** Level in dBFS, with "-inf" for silence. */
    static juce::String decibelText (double gain);

private:
    int numChannels = 0;
    juce::int64 frames = 0, nonFinite = 0;
    float peak[2] {};
    double sumSquares[2] {}, sumMid = 0.0, sumSide = 0.0, sumProduct = 0.0;
};

/** The few lines the render command prints for its input and its output. */
juce::String describeRender (const SignalStats& input, const SignalStats& output);
