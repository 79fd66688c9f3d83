#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Sample rate of the built-in demo mix, in Hz. */
constexpr double demoMixSampleRate = 48000.0;

/** Six seconds of a narrow stereo mix at demoMixSampleRate: a mono bass, a softly detuned chord and
    off-centre hats. The same samples every time: the render's demo and the gallery's meters use it. */
juce::AudioBuffer<float> makeDemoMix();
