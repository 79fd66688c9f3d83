#pragma once

#include <vector>

/** One-channel multi-mode filter in topology-preserving (trapezoidal) form; single precision.
    Shapes the added noise: a first-order high-pass as the low cut, a first-order low-pass as the high cut. */
class TptFilter
{
public:
    /** The filter's response; the values are stored as `mode`. */
    enum Mode
    {
        lowPass1 = 0,
        lowPass2 = 1,
        highPass1 = 2,
        highPass2 = 3,
        allPass1 = 4,
        bandPass2 = 5,
        notch2 = 6
    };

    /** Sets the rate (Hz) and the mode, clears the memory and zeroes the coefficients; call setCutoff next. */
    void prepare (double newSampleRate, int newMode);

    /** Cutoff in Hz (limited to sampleRate / 2.01) and q (second-order modes; 0 or below means 0.707). Keeps the memory. */
    void setCutoff (float frequency, float q);

    /** Filters one sample of the first channel. */
    inline float processSample (float x) noexcept;

    /** Filter memory per channel: { s1, s2 }. */
    std::vector<std::vector<float>> state;
    /** c0, c1, c2. */
    std::vector<float> coeffs;
    int mode = lowPass1;
    float sampleRate = 44100.0f;
    /** Correction term of the second-order low-pass output. */
    float nyquistGain = 0.0f;
    /** True for lowPass1, highPass1 and allPass1. */
    bool firstOrder = true;
    /** Highest cutoff in Hz. */
    float maxCutoff = 20000.0f;
};

inline float TptFilter::processSample (float x) noexcept
{
    auto& s = state[0];
    auto* c = coeffs.data();

    if (firstOrder)
    {
        const auto G = c[1];
        const auto v = (x - s[0]) * G;
        const auto lp = v + s[0];
        s[0] = v + lp;
        const auto hp = x - lp;

        if (mode == highPass1)
            return hp;

        if (mode == allPass1)
            return lp - hp;

        return lp + hp * G;
    }

    const auto s1 = s[0];
    const auto s2 = s[1];
    const auto hp = (x - s1 * c[2] - s2) * c[0];
    auto bp = c[1] * hp + s1;

    // The band value is clipped before it feeds the output and the stored state.
    if (bp > 1.0f)
        bp = 1.0f;
    else if (bp < -1.0f)
        bp = -1.0f;

    const auto lp = c[1] * bp + s2;
    s[0] = c[1] * hp + bp;
    s[1] = bp * c[1] + lp;

    switch (mode)
    {
        case highPass2:
            return hp;
        case bandPass2:
            return bp;
        case notch2:
            return lp + hp;
        default:
            return lp + s1 * nyquistGain;
    }
}
