/*
 * Pins a filter's arithmetic sample by sample, by writing its formulas out again in single
 * precision and mostly comparing for exact equality. The usual path is prepare for rate and mode,
 * setCutoff for the coefficients, then processSample, with tests reading or presetting coeffs,
 * nyquistGain and state in between. Modes 0, 2 and 4 are first order and 1, 3, 5 and 6 second
 * order, and the two groups give coeffs different meanings. First-order filters can also be driven
 * through a run that borrows the memory between startRun and endRun. Regrouping a formula on
 * either side can fail a test although the mathematics is unchanged.
 */
#include "engine/TptFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The order matters: prepare sets the sample rate and the cutoff limit that setCutoff works with.
// The filter comes back with zeroed memory, so two calls with equal arguments can be compared
// coefficient by coefficient or sample by sample.
TptFilter makeFilter (double rate, int mode, float cutoff, float q = 0.707f)
{
    TptFilter filter;
    filter.prepare (rate, mode);
    filter.setCutoff (cutoff, q);
    return filter;
}

// The integrator gain in single precision, in the order the filter must use.
float singlePrecisionGain (float rate, float fc)
{
    // Mathematically this is just tan (pi * fc / rate), since the factors 2 / T, T and 0.5 cancel.
    // They stay because each multiplication rounds, and the tests compare the last bit. For 1000
    // Hz at 44.1 kHz the angle is about 0.07124 and the gain about 0.07136.
    const float T = 1.0f / rate;
    float g = fc * 6.2831855f;
    g = g * T;
    g = g * 0.5f;
    g = std::tan (g);
    g = g * (2.0f / T);
    g = g * T;
    return g * 0.5f;
}

double steadyStateRms (TptFilter& filter, double frequency, double rate)
{
    // The first 20000 samples let the start-up transient die away and are not summed. The 44100
    // measured ones are one second at 44.1 kHz, so a whole-number frequency completes full cycles
    // and the RMS has no error from a partial cycle.
    const int settle = 20000, measure = 44100;
    double sum = 0.0;

    for (int i = 0; i < settle + measure; ++i)
    {
        const auto x = (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate);
        const auto y = filter.processSample (x);

        if (i >= settle)
            sum += (double) y * y;
    }

    return std::sqrt (sum / measure);
}
} // namespace

TEST (TptFilter, PrepareSetsModeRateMemoryAndLimit)
{
    struct Case
    {
        double rate;
        int mode;
        bool firstOrder;
        float maxCutoff;
    };
    const Case cases[] = {
        { 44100.0, TptFilter::lowPass1, true, 21940.3f },
        { 44100.0, TptFilter::lowPass2, false, 21940.3f },
        { 44100.0, TptFilter::highPass1, true, 21940.3f },
        { 32000.0, TptFilter::highPass2, false, 15920.4f },
        { 32000.0, TptFilter::allPass1, true, 15920.4f },
        { 48000.0, TptFilter::bandPass2, false, 23880.6f },
        { 48000.0, TptFilter::notch2, false, 23880.6f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << " mode " << c.mode);
        TptFilter filter;
        filter.prepare (c.rate, c.mode);

        EXPECT_EQ (filter.mode, c.mode);
        EXPECT_EQ (filter.firstOrder, c.firstOrder);
        EXPECT_EQ (filter.sampleRate, (float) c.rate);
        // The exact check pins a division in float by 2.01f, which keeps the limit just under half
        // the rate; the rounded table value guards against both sides sharing a wrong formula. For
        // 44100 the limit is about 21940.3 Hz instead of 22050, where the tangent would reach its
        // pole.
        EXPECT_EQ (filter.maxCutoff, (float) c.rate / 2.01f);
        EXPECT_NEAR (filter.maxCutoff, c.maxCutoff, 0.05f);
        ASSERT_EQ (filter.state.size(), 1u);
        EXPECT_EQ (filter.state[0], (std::vector<float> { 0.0f, 0.0f }));
        EXPECT_EQ (filter.coeffs, (std::vector<float> { 0.0f, 0.0f, 0.0f }));
    }
}

TEST (TptFilter, CutoffAboveTheLimitIsLoweredToIt)
{
    // 20 kHz is below the limit at 44.1 kHz and above it at 32 kHz.
    const auto at44 = makeFilter (44100.0, TptFilter::lowPass1, 20000.0f);
    const auto g44 = singlePrecisionGain (44100.0f, 20000.0f);
    EXPECT_EQ (at44.coeffs[1], g44 / (g44 + 1.0f));
    // Proves that 20 kHz was used as given at this rate: had it been moved to the limit, the two
    // gains would be equal.
    EXPECT_NE (at44.coeffs[1], makeFilter (44100.0, TptFilter::lowPass1, 44100.0f / 2.01f).coeffs[1]);

    const auto at32 = makeFilter (32000.0, TptFilter::lowPass1, 20000.0f);
    EXPECT_EQ (at32.coeffs[1], makeFilter (32000.0, TptFilter::lowPass1, 32000.0f / 2.01f).coeffs[1]);
    // Rules out a filter that ignores the cutoff altogether, which would also satisfy the equality
    // above.
    EXPECT_NE (at32.coeffs[1], makeFilter (32000.0, TptFilter::lowPass1, 15000.0f).coeffs[1]);

    const auto second = makeFilter (32000.0, TptFilter::lowPass2, 20000.0f);
    const auto limited = makeFilter (32000.0, TptFilter::lowPass2, 32000.0f / 2.01f);
    EXPECT_EQ (second.coeffs, limited.coeffs);
    EXPECT_EQ (second.nyquistGain, limited.nyquistGain);
}

TEST (TptFilter, CoefficientsFollowThePrewarpedGain)
{
    struct Case
    {
        double rate;
        float fc;
        float q;
    };
    const Case cases[] = {
        { 44100.0, 120.0f, 0.707f },
        { 44100.0, 1000.0f, 0.707f },
        { 48000.0, 5000.0f, 2.0f },
        { 96000.0, 20.0f, 0.5f },
        { 44100.0, 20000.0f, 0.707f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << " fc " << c.fc << " q " << c.q);
        // The reference is computed in double, so a shared single-precision mistake cannot hide.
        // The tolerance is relative because the gain ranges from below 0.001 (20 Hz at 96 kHz) to
        // above 6 (20 kHz at 44.1 kHz).
        const auto exactG = std::tan (juce::MathConstants<double>::pi * c.fc / c.rate);
        const auto g = singlePrecisionGain ((float) c.rate, c.fc);
        EXPECT_NEAR (g, exactG, exactG * 2e-6);

        for (const int mode : { 0, 2, 4 })
        {
            // A first-order filter needs only G = g / (g + 1), kept in coeffs[1]. The other two
            // coefficients and the Nyquist gain must be zero even though a Q was passed in.
            const auto first = makeFilter (c.rate, mode, c.fc, c.q);
            EXPECT_NEAR (first.coeffs[1], exactG / (1.0 + exactG), 2e-6);
            EXPECT_EQ (first.coeffs[1], g / (g + 1.0f));
            EXPECT_EQ (first.coeffs[0], 0.0f);
            EXPECT_EQ (first.coeffs[2], 0.0f);
            EXPECT_EQ (first.nyquistGain, 0.0f);
        }

        const double R = 1.0 / (2.0 * c.q);
        // k is half the sample rate over the cutoff. For 1000 Hz at 44.1 kHz and Q 0.707, k is
        // 22.05, R about 0.7072 and g about 0.07136, which gives coeffs of about 0.904, 0.0714 and
        // 1.486 and a Nyquist gain near 0.0288.
        const double k = c.rate * 0.5 / c.fc;

        for (const int mode : { 1, 3, 5, 6 })
        {
            const auto second = makeFilter (c.rate, mode, c.fc, c.q);
            EXPECT_NEAR (second.coeffs[0], 1.0 / (2.0 * R * exactG + 1.0 + exactG * exactG), 2e-6);
            EXPECT_EQ (second.coeffs[1], g);
            EXPECT_NEAR (second.coeffs[2], 2.0 * R + exactG, 2e-6 * (2.0 * R + exactG));
            EXPECT_NEAR (second.nyquistGain, 1.0 / (exactG * k * k), 1e-5 / (exactG * k * k));

            // The exact single-precision sums, in their written order.
            const float Rf = 1.0f / (c.q + c.q);
            const float kf = (float) c.rate * 0.5f / c.fc;
            EXPECT_EQ (second.coeffs[0], 1.0f / (((2.0f * Rf) * g + 1.0f) + g * g));
            EXPECT_EQ (second.coeffs[2], 2.0f * Rf + g);
            EXPECT_EQ (second.nyquistGain, 1.0f / ((g * kf) * kf));
        }
    }
}

TEST (TptFilter, QOfZeroOrBelowMeansPoint707)
{
    for (const int mode : { 1, 3, 5, 6 })
    {
        SCOPED_TRACE (mode);
        const auto reference = makeFilter (44100.0, mode, 1000.0f, 0.707f);

        // A Q of zero would divide by zero in 1 / (q + q), and a negative one would turn the
        // damping negative. The value -1 also tells the fallback from taking the absolute value,
        // which would give a Q of 1 and other coefficients.
        for (const float q : { 0.0f, -1.0f, -0.707f })
        {
            const auto filter = makeFilter (44100.0, mode, 1000.0f, q);
            EXPECT_EQ (filter.coeffs, reference.coeffs);
            EXPECT_EQ (filter.nyquistGain, reference.nyquistGain);
        }

        EXPECT_NE (makeFilter (44100.0, mode, 1000.0f, 2.0f).coeffs, reference.coeffs);
    }
}

TEST (TptFilter, FirstOrderModesTreatConstantsAndNyquistAsDesigned)
{
    struct Case
    {
        double rate;
        float fc;
    };
    const Case cases[] = { { 44100.0, 20.0f }, { 44100.0, 1000.0f }, { 48000.0, 8000.0f }, { 32000.0, 20000.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << " fc " << c.fc);
        // Two seconds of samples are far more than the slowest case needs: at 20 Hz the time
        // constant is about 8 ms. The 20 kHz case at 32 kHz also covers a cutoff that gets lowered
        // to the limit.
        const int settle = (int) (c.rate * 2.0);

        auto highPass = makeFilter (c.rate, TptFilter::highPass1, c.fc);
        auto lowPass = makeFilter (c.rate, TptFilter::lowPass1, c.fc);
        // The starting values are the opposite of the expected results, so a loop that did nothing
        // could not pass.
        float hp = 1.0f, lp = 0.0f;

        for (int i = 0; i < settle; ++i)
        {
            hp = highPass.processSample (0.75f);
            lp = lowPass.processSample (0.75f);
        }

        // Single precision leaves a residue of about one ulp of the state divided by G.
        EXPECT_NEAR (hp, 0.0f, 1e-4f);
        EXPECT_NEAR (lp, 0.75f, 1e-4f);

        // At Nyquist the low-pass output keeps the gain G instead of vanishing.
        auto nyquist = makeFilter (c.rate, TptFilter::lowPass1, c.fc);
        const auto G = nyquist.coeffs[1];
        float last = 0.0f, beforeLast = 0.0f;

        for (int i = 0; i < settle; ++i)
        {
            beforeLast = last;
            // Samples alternating between 1 and -1 are a sine at half the rate. The plain
            // integrator output settles to zero there and the high-pass part equals the input, so
            // the low-pass formula lp + hp * G leaves an amplitude of G with alternating sign.
            last = nyquist.processSample ((i & 1) == 0 ? 1.0f : -1.0f);
        }

        EXPECT_NEAR (std::abs (last), G, 1e-5f);
        EXPECT_NEAR (beforeLast, -last, 1e-5f);
    }
}

TEST (TptFilter, FirstOrderOutputsAreMadeFromTheSameStep)
{
    // One step from a known state pins the formulas of all three first-order outputs.
    for (const int mode : { 0, 2, 4 })
    {
        SCOPED_TRACE (mode);
        auto filter = makeFilter (44100.0, mode, 3000.0f);
        const auto G = filter.coeffs[1];
        // Presetting the memory makes the result depend on both input and history; from zero, a
        // wrong use of the state would go unseen.
        filter.state[0][0] = 0.25f;

        const float x = 0.8f;
        // With G about 0.1783 this gives v = 0.0981, lp = 0.3481 and hp = 0.4519. The outputs are
        // then about 0.4287 for low-pass, 0.4519 for high-pass and -0.1038 for all-pass, while the
        // new state is v + lp, about 0.4462, in all three modes.
        const float v = (x - 0.25f) * G;
        const float lp = v + 0.25f;
        const float hp = x - lp;
        const float expected = mode == 2 ? hp : (mode == 4 ? lp - hp : lp + hp * G);

        EXPECT_EQ (filter.processSample (x), expected);
        EXPECT_EQ (filter.state[0][0], v + lp);
    }
}

TEST (TptFilter, AllPassKeepsTheMagnitudeOfEveryFrequency)
{
    for (const double frequency : { 30.0, 200.0, 1000.0, 5000.0, 15000.0 })
    {
        SCOPED_TRACE (frequency);
        auto filter = makeFilter (44100.0, TptFilter::allPass1, 1000.0f);
        // A sine of amplitude 1 has an RMS of sqrt (0.5), about 0.7071, and an all-pass may change
        // only its phase.
        EXPECT_NEAR (steadyStateRms (filter, frequency, 44100.0), std::sqrt (0.5), 2e-3);
    }
}

TEST (TptFilter, BandValueIsClippedBeforeItFeedsOutputAndState)
{
    struct Case
    {
        float x;
        float clipped;
    };
    const Case cases[] = { { 40.0f, 1.0f }, { -40.0f, -1.0f } };

    for (const int mode : { 1, 3, 5, 6 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "mode " << mode << " x " << c.x);
            auto filter = makeFilter (44100.0, mode, 8000.0f);
            // The pointer refers to the filter's own coefficient storage, so the filter must not
            // be prepared or retuned while k is in use.
            const auto* k = filter.coeffs.data();
            const float s1 = 0.125f, s2 = -0.0625f;
            filter.state[0] = { s1, s2 };

            const float hp = (c.x - s1 * k[2] - s2) * k[0];
            // Guards the test itself: the unclipped band value has to leave the range -1 to 1, or
            // the clip would not be exercised. For x = 40, hp is about 17.2 and the band value
            // about 11.1.
            ASSERT_GT (std::abs (k[1] * hp + s1), 1.0f);

            const float bp = c.clipped;
            const float lp = k[1] * bp + s2;
            const float expected = mode == 3 ? hp : mode == 5 ? bp
                                                : mode == 6   ? lp + hp
                                                              : lp + s1 * filter.nyquistGain;

            EXPECT_EQ (filter.processSample (c.x), expected);
            // The clip replaces only the band value. The first state still takes the unclipped
            // k[1] * hp, so it ends near 12.0 for x = 40, whereas the second state is built from
            // clipped values alone and ends near 1.22.
            EXPECT_EQ (filter.state[0][0], k[1] * hp + bp);
            EXPECT_EQ (filter.state[0][1], bp * k[1] + lp);
        }
    }
}

TEST (TptFilter, SecondOrderLowPassAddsTheNyquistTermOfThePreviousState)
{
    auto filter = makeFilter (48000.0, TptFilter::lowPass2, 2000.0f);
    const auto* k = filter.coeffs.data();
    // Small values keep the band value, about 0.26, inside the clip range, so this covers the
    // unclipped path. The Nyquist term must use s1 as it was before the step; the updated state
    // would give another result.
    const float s1 = 0.3f, s2 = 0.1f, x = 0.2f;
    filter.state[0] = { s1, s2 };

    const float hp = (x - s1 * k[2] - s2) * k[0];
    const float bp = k[1] * hp + s1;
    const float lp = k[1] * bp + s2;

    EXPECT_EQ (filter.processSample (x), lp + s1 * filter.nyquistGain);
}

TEST (TptFilter, PrepareClearsTheMemoryAndSetCutoffKeepsIt)
{
    auto filter = makeFilter (44100.0, TptFilter::lowPass2, 500.0f);

    for (int i = 0; i < 100; ++i)
        filter.processSample (0.5f);

    const auto memory = filter.state[0];
    // Without this check a filter that never wrote its memory would pass everything below.
    ASSERT_NE (memory, (std::vector<float> { 0.0f, 0.0f }));

    // Retuning while sound is running must not jump, so new coefficients continue from the old
    // memory; only prepare starts afresh.
    filter.setCutoff (900.0f, 1.0f);
    EXPECT_EQ (filter.state[0], memory);

    filter.prepare (44100.0, TptFilter::lowPass2);
    EXPECT_EQ (filter.state[0], (std::vector<float> { 0.0f, 0.0f }));
}

TEST (TptFilter, DecayingTailNeverHoldsSubnormalsUnderTheProcessorsDenormalMode)
{
    // The filter relies on the processor's flush-to-zero mode. Under it the state settles within a few
    // smallest normals of zero (the update becomes smaller than the smallest normal and is flushed) and
    // never holds a subnormal value.
    const juce::ScopedNoDenormals noDenormals;

    for (int mode = 0; mode <= 6; ++mode)
    {
        SCOPED_TRACE (mode);
        auto filter = makeFilter (44100.0, mode, 3000.0f);
        filter.processSample (0.9f);

        for (int i = 0; i < 20000; ++i)
        {
            filter.processSample (0.0f);

            // Checked after each sample, because a subnormal could appear briefly during the decay
            // and be gone at the end. The first state is unused or used depending on the order, so
            // an exact zero is allowed too.
            for (const auto s : filter.state[0])
                ASSERT_TRUE (s == 0.0f || std::abs (s) >= std::numeric_limits<float>::min()) << "sample " << i;
        }

        for (const auto s : filter.state[0])
            EXPECT_LT (std::abs (s), 1e-36f);
    }
}

TEST (TptFilter, FirstOrderRunsGiveWhatProcessSampleGivesAndKeepTheMemory)
{
    struct Case
    {
        int mode;
        // A pointer to the run's output method lets one loop cover all three: the run does not
        // look at the mode, the caller picks the matching method.
        float (TptFilter::FirstOrderRun::*output) (float) noexcept;
    };
    const Case cases[] = {
        { TptFilter::lowPass1, &TptFilter::FirstOrderRun::lowPass },
        { TptFilter::highPass1, &TptFilter::FirstOrderRun::highPass },
        { TptFilter::allPass1, &TptFilter::FirstOrderRun::allPass },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        auto reference = makeFilter (48000.0, c.mode, 700.0f);
        // A copy with its own memory, so both filters start equal and advance separately on the
        // same input.
        auto filter = reference;
        juce::Random rng (3);

        // Runs of several lengths, each handed back before the next, as the chain does per chunk.
        for (const int length : { 1, 5, 256, 0, 31 })
        {
            auto run = filter.startRun();
            EXPECT_EQ (run.s, filter.state[0][0]);
            EXPECT_EQ (run.G, filter.coeffs[1]);

            for (int i = 0; i < length; ++i)
            {
                const auto x = rng.nextFloat() * 2.0f - 1.0f;
                const auto expected = reference.processSample (x);
                ASSERT_EQ ((run.*c.output) (x), expected) << "length " << length << " sample " << i;
            }

            // Until this call the filter's own state is stale, since the run advances its private
            // copy s. Skipping it would make the next run start from old memory.
            filter.endRun (run);
            ASSERT_EQ (filter.state[0][0], reference.state[0][0]);
        }
    }
}

// The noise paths feed the filters a NaN when their level overflows; the memory must not keep it.
TEST (TptFilter, RunHandsBackAnInfiniteOrNaNMemoryAsZero)
{
    // The last value is finite but overflows inside the filter. With G about 0.789 the step adds
    // roughly 2.37e38 twice, and 4.7e38 is beyond the largest float, so the memory becomes
    // infinite; the following call subtracts infinity from infinity and leaves a NaN.
    const float broken[] = { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 3.0e38f };

    for (const auto mode : { TptFilter::lowPass1, TptFilter::highPass1 })
        for (const auto x : broken)
        {
            SCOPED_TRACE (testing::Message() << "mode " << mode << " input " << x);
            auto filter = makeFilter (48000.0, mode, 20000.0f);
            auto run = filter.startRun();
            run.lowPass (0.5f);
            run.lowPass (x);
            run.lowPass (x);
            filter.endRun (run);
            EXPECT_EQ (filter.state[0][0], 0.0f);

            // Afterwards the filter answers as a fresh one does.
            auto fresh = makeFilter (48000.0, mode, 20000.0f);
            EXPECT_EQ (filter.processSample (0.25f), fresh.processSample (0.25f));
        }
}
