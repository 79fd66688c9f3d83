#pragma once

#include "engine/Numerics.h"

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

    /** A first-order filter's memory and gain held in locals for a run of samples (a chunk of a block),
        so that the caller's loop keeps them in registers. Made by startRun, handed back by endRun;
        processSample runs the same steps. */
    struct FirstOrderRun
    {
        /** The lowPass1 output of one sample. */
        inline float lowPass (float x) noexcept;
        /** The highPass1 output of one sample. */
        inline float highPass (float x) noexcept;
        /** The allPass1 output of one sample. */
        inline float allPass (float x) noexcept;

        float s; // the memory s1
        float G; // the gain c1

    private:
        inline void step (float x, float& lp, float& hp) noexcept;
    };

    /** The memory and gain of a first-order mode, for a run of samples. */
    FirstOrderRun startRun() const noexcept { return { state[0][0], coeffs[1] }; }

    /** Keeps the memory of a finished run; a memory that went infinite or NaN would stay so, and
        starts again from 0 instead. */
    void endRun (const FirstOrderRun& run) noexcept { state[0][0] = Numerics::finiteOrZero (run.s); }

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

inline void TptFilter::FirstOrderRun::step (float x, float& lp, float& hp) noexcept
{
    const auto v = (x - s) * G;
    lp = v + s;
    s = v + lp;
    hp = x - lp;
}

inline float TptFilter::FirstOrderRun::lowPass (float x) noexcept
{
    float lp, hp;
    step (x, lp, hp);
    return lp + hp * G;
}

inline float TptFilter::FirstOrderRun::highPass (float x) noexcept
{
    float lp, hp;
    step (x, lp, hp);
    return hp;
}

inline float TptFilter::FirstOrderRun::allPass (float x) noexcept
{
    float lp, hp;
    step (x, lp, hp);
    return lp - hp;
}

inline float TptFilter::processSample (float x) noexcept
{
    if (firstOrder)
    {
        auto run = startRun();
        const auto y = mode == highPass1 ? run.highPass (x) : mode == allPass1 ? run.allPass (x)
                                                                               : run.lowPass (x);
        endRun (run);
        return y;
    }

    auto& s = state[0];
    auto* c = coeffs.data();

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
