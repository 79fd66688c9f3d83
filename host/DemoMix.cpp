/*
 * Synthesises the mix one sample at a time from formulas in the sample index, with a fixed-seed
 * noise source as the one input that is not a pure function of time.
 */
#include "host/DemoMix.h"

#include <cmath>

juce::AudioBuffer<float> makeDemoMix()
{
    const auto sampleRate = demoMixSampleRate;
    const auto length = (int) (6.0 * sampleRate);
    juce::AudioBuffer<float> mix (2, length);

    // The fixed seed gives the hats the same noise on each run; a time-based seed would make two
    // renders of the demo differ.
    juce::Random rng (2024);
    const auto twoPi = juce::MathConstants<double>::twoPi;
    const double chord[] = { 220.0, 261.63, 329.63, 440.0 };
    const auto beat = 0.5 * sampleRate; // 120 beats per minute

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / sampleRate;
        // Seconds since the current beat began, which restarts the bass decay. A beat is 24000
        // samples, so sample 30000 gives 6000 / 48000 = 0.125 s. The 55 Hz bass completes 27.5
        // cycles per beat, so its sine crosses zero where the envelope jumps back to full level.
        const auto inBeat = std::fmod ((double) i, beat) / sampleRate;

        const auto bass = 0.35 * std::sin (twoPi * 55.0 * t) * std::exp (-inBeat * 6.0);

        double left = 0.0, right = 0.0;

        for (const auto f : chord)
            for (int h = 1; h <= 4; ++h)
            {
                left += 0.03 / h * std::sin (twoPi * f * h * t);
                // The right channel runs 0.2 radians ahead, and this phase offset is what gives
                // the chord its width.
                right += 0.03 / h * std::sin (twoPi * f * h * t + 0.2);
            }

        const auto inEighth = std::fmod ((double) i, beat / 2.0) / sampleRate;
        const auto hat = 0.08 * (rng.nextDouble() * 2.0 - 1.0) * std::exp (-inEighth * 60.0);

        // Both channels share one noise value, so the 0.9 and 1.1 gains move the hats to the right
        // without widening them.
        mix.setSample (0, i, (float) (bass + left + 0.9 * hat));
        mix.setSample (1, i, (float) (bass + right + 1.1 * hat));
    }

    return mix;
}
