/*
 * Turns a mode, rate and cutoff into the gains that processSample applies to each sample. Call
 * prepare before setCutoff, which relies on the rate, cutoff limit and order flag stored there.
 */
#include "engine/TptFilter.h"

#include "engine/Numerics.h"

#include <cmath>

void TptFilter::prepare (double newSampleRate, int newMode)
{
    mode = newMode;
    sampleRate = (float) newSampleRate;

    state.clear();
    state.push_back ({ 0.0f, 0.0f });
    coeffs.clear();
    coeffs.assign (3, 0.0f);

    firstOrder = mode == lowPass1 || mode == highPass1 || mode == allPass1;
    // Staying below half the rate keeps the tan argument in setCutoff at pi / 2.01 or less; at pi
    // / 2 the gain g would blow up.
    maxCutoff = sampleRate / 2.01f;
}

void TptFilter::setCutoff (float frequency, float q)
{
    const auto fc = std::fmin (maxCutoff, frequency);

    // Pre-warped integrator gain; written out step by step so the single-precision rounding stays as it is.
    const auto T = 1.0f / sampleRate;
    const auto g = std::tan (fc * Numerics::twoPi * T * 0.5f) * (2.0f / T) * T * 0.5f;

    if (firstOrder)
    {
        coeffs[1] = g / (g + 1.0f);
        return;
    }

    const auto qq = q > 0.0f ? q : 0.707f;
    const auto R = 1.0f / (qq + qq);
    coeffs[0] = 1.0f / (2.0f * R * g + 1.0f + g * g);
    coeffs[1] = g;
    coeffs[2] = 2.0f * R + g;

    const auto k = sampleRate * 0.5f / fc;
    nyquistGain = 1.0f / (g * k * k);
}
