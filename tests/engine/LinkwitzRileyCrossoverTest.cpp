/*
 * Checks a crossover that splits two channels into a low and a high band and can fold the low
 * bands into one mono signal. The scalar section, called twice in a row per band, serves as the
 * reference: its coefficients, summing order, flush to zero and gains are tested by themselves.
 * The four-lane path is then run on the same input and compared with it bit for bit, output and
 * filter memories alike. Such a comparison holds only if both crossovers start from equal state
 * and see the same samples in the same order, because each sample changes the memories. The tests
 * read and write the crossover's coefficients and memories directly.
 */
#include "engine/LinkwitzRileyCrossover.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace
{
LinkwitzRileyCrossover makeCrossover (float rate, float cutoff)
{
    LinkwitzRileyCrossover crossover;
    crossover.prepare (rate);
    // Has to follow prepare, which zeroes the coefficients. In the reverse order they would stay
    // zero and both bands would be silent.
    crossover.setCutoff (cutoff);
    return crossover;
}

struct Bands
{
    float low, high;
};

// The reference: each band of a channel is two calls of the scalar section.
Bands split (LinkwitzRileyCrossover& x, float in, int channel)
{
    // The inner call runs first, and its output is the input of the second section. The two share
    // coefficients but need separate memories. A call moves the channel's memories on by one
    // sample, so call split once per sample and channel.
    const auto low = x.processSample (x.processSample (in, channel, x.lowPassCoeffs, x.lowPassState1),
                                      channel, x.lowPassCoeffs, x.lowPassState2);
    // The high band starts again from the input, not from what the low band left over, so neither
    // band depends on the other's result.
    const auto high = x.processSample (x.processSample (in, channel, x.highPassCoeffs, x.highPassState1),
                                       channel, x.highPassCoeffs, x.highPassState2);
    return { low, high };
}

// The pointers refer to vectors inside x and are valid only while x lives. The order is fixed, so
// the same index in two crossovers names the same memory.
std::vector<std::vector<std::vector<float>>*> memoriesOf (LinkwitzRileyCrossover& x)
{
    return { &x.lowPassState1, &x.lowPassState2, &x.highPassState1, &x.highPassState2 };
}

// Comparing bits is stricter than comparing floats: +0 and -0 are equal as floats but differ here,
// while a NaN equals another with the same bits. Copying the bytes avoids the undefined behaviour
// of reading a float through an integer pointer.
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// For a float, min() is the smallest positive normal number, about 1.18e-38, not the most negative
// one. Zero lies below it as well and is therefore excluded first.
bool isSubnormal (float value)
{
    return value != 0.0f && std::abs (value) < std::numeric_limits<float>::min();
}

// Steady-state gains of a sine through the low band, the high band and their sum.
struct Gains
{
    // The sum is the gain of the two bands added sample by sample, so it depends on their phase
    // and can't be worked out from low and high.
    double low, high, sum;
};

// Runs a sine through channel 0 and compares the energy of each output with that of the input over
// the same samples.
Gains measure (float rate, float cutoff, double frequency)
{
    auto crossover = makeCrossover (rate, cutoff);
    const auto period = rate / frequency;
    // Two seconds plus four periods let the start-up transient die away, then about 20 whole
    // periods are measured so that the starting phase hardly matters. At 44100 Hz and 20 Hz a
    // period is 2205 samples, which gives 97020 to settle and 44100 to measure.
    const int settle = (int) (rate * 2.0) + (int) (period * 4.0);
    const int measured = (int) (std::ceil (20.0 * period));
    double in = 0.0, low = 0.0, high = 0.0, sum = 0.0;

    for (int i = 0; i < settle + measured; ++i)
    {
        // The phase is computed afresh from i in double precision, so no rounding error builds up
        // over the run.
        const auto x = (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate);
        const auto bands = split (crossover, x, 0);

        // The filter has run on all samples up to here; just the sums wait for the steady state.
        if (i >= settle)
        {
            in += (double) x * x;
            low += (double) bands.low * bands.low;
            high += (double) bands.high * bands.high;
            // The bands are added before squaring. Adding their energies instead would give 0.25 +
            // 0.25 at the cutoff, a gain of 0.71 where the true sum is 1.
            sum += ((double) bands.low + bands.high) * ((double) bands.low + bands.high);
        }
    }

    // All four sums cover the same number of samples, so the count cancels and the root of the
    // ratio is the RMS gain.
    return { std::sqrt (low / in), std::sqrt (high / in), std::sqrt (sum / in) };
}
} // namespace

TEST (LinkwitzRileyCrossover, PrepareMakesZeroedMemoriesAndMarksTheCoefficients)
{
    LinkwitzRileyCrossover crossover;
    crossover.prepare (48000.0f);

    EXPECT_EQ (crossover.sampleRate, 48000.0f);
    // The mark stays set until setCutoff has computed the coefficients.
    EXPECT_TRUE (crossover.dirty);
    EXPECT_EQ (crossover.lowPassCoeffs, std::vector<float> (5, 0.0f));
    EXPECT_EQ (crossover.highPassCoeffs, std::vector<float> (5, 0.0f));

    // Two channels with four values each: the last two inputs, newest first, then the last two
    // outputs, newest first.
    for (auto* memory : memoriesOf (crossover))
        EXPECT_EQ (*memory, std::vector<std::vector<float>> (2, std::vector<float> (4, 0.0f)));
}

TEST (LinkwitzRileyCrossover, CoefficientsAt120HzAnd44100Hz)
{
    const auto crossover = makeCrossover (44100.0f, 120.0f);
    const auto& lp = crossover.lowPassCoeffs;
    const auto& hp = crossover.highPassCoeffs;

    // The first three coefficients weight the input and its two predecessors, the last two weight
    // the previous outputs and are subtracted. The values here are tiny, so the tolerance has to
    // be far smaller than for the others.
    EXPECT_NEAR (lp[0], 7.22031e-05f, 1e-10f);
    EXPECT_NEAR (lp[1], 1.44406e-04f, 1e-9f);
    EXPECT_NEAR (lp[2], 7.22031e-05f, 1e-10f);
    EXPECT_NEAR (lp[3], -1.975822f, 1e-6f);
    EXPECT_NEAR (lp[4], 0.976111f, 1e-6f);

    // The three input weights add up to about zero, which blocks a constant signal. The feedback
    // pair equals that of the low-pass, as both bands have the same poles.
    EXPECT_NEAR (hp[0], 0.987983f, 1e-6f);
    EXPECT_NEAR (hp[1], -1.975967f, 1e-6f);
    EXPECT_NEAR (hp[2], 0.987983f, 1e-6f);
    EXPECT_NEAR (hp[3], -1.975822f, 1e-6f);
    EXPECT_NEAR (hp[4], 0.976111f, 1e-6f);
    EXPECT_EQ (crossover.cutoff, 120.0f);
    EXPECT_FALSE (crossover.dirty);
}

// The comparison is exact, so the brackets in these formulas matter: float addition and
// multiplication round after each step, and another grouping can change the last bit.
TEST (LinkwitzRileyCrossover, CoefficientsAreTheSinglePrecisionSumsInTheirWrittenOrder)
{
    struct Case
    {
        float rate;
        float cutoff;
    };
    const Case cases[] = { { 44100.0f, 120.0f }, { 48000.0f, 120.0f }, { 96000.0f, 120.0f }, { 44100.0f, 2500.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, cutoff " << c.cutoff);
        const auto crossover = makeCrossover (c.rate, c.cutoff);

        const float r2 = 1.4142135f;
        // The tangent makes up for the frequency warping of the bilinear transform, so the cutoff
        // lands where it was asked for. For 120 Hz at 44100 Hz, K is about 0.00855 and its inverse
        // k about 117.
        const float K = std::tan ((c.cutoff * 3.1415927f) / c.rate);
        const float k = 1.0f / K;

        // The low-pass is written in k, the high-pass below in K. With k near 117 the bracket is
        // about 13850, and its inverse is the 7.22e-05 expected in the test above.
        const float nl = 1.0f / (((k * r2) + 1.0f) + k * k);
        const std::vector<float> low { nl, 2.0f * nl, nl, (1.0f - k * k) * (2.0f * nl), ((1.0f - k * r2) + k * k) * nl };
        const float nh = 1.0f / (((K * r2) + 1.0f) + K * K);
        const std::vector<float> high { nh, -2.0f * nh, nh, (2.0f * nh) * (K * K - 1.0f), ((1.0f - K * r2) + K * K) * nh };

        EXPECT_EQ (crossover.lowPassCoeffs, low);
        EXPECT_EQ (crossover.highPassCoeffs, high);
    }
}

TEST (LinkwitzRileyCrossover, SetCutoffComputesOnlyAfterPrepareOrForANewFrequency)
{
    auto crossover = makeCrossover (44100.0f, 120.0f);
    const auto computed = crossover.lowPassCoeffs;

    // A marker survives a repeated call with the same frequency...
    crossover.lowPassCoeffs[0] = 42.0f;
    crossover.setCutoff (120.0f);
    EXPECT_EQ (crossover.lowPassCoeffs[0], 42.0f);

    // ...but not a prepare, which zeroes the coefficients and forces the computation.
    crossover.prepare (44100.0f);
    EXPECT_EQ (crossover.lowPassCoeffs, std::vector<float> (5, 0.0f));
    crossover.setCutoff (120.0f);
    EXPECT_EQ (crossover.lowPassCoeffs, computed);

    // A new frequency recomputes and keeps the memory.
    for (int i = 0; i < 50; ++i)
        split (crossover, 0.5f, 0);

    // A copy, not a reference, so it still holds the old state after the cutoff changes. The 50
    // samples before it make the memory non-zero; an untouched one would pass even if setCutoff
    // cleared it.
    const auto memory = crossover.lowPassState1;
    crossover.setCutoff (300.0f);
    EXPECT_EQ (crossover.cutoff, 300.0f);
    EXPECT_NE (crossover.lowPassCoeffs, computed);
    EXPECT_EQ (crossover.lowPassState1, memory);
}

TEST (LinkwitzRileyCrossover, SectionSumsInDirectFormOneOrderAndShiftsItsMemory)
{
    // Magnitudes chosen so that any other grouping of the sum gives another float.
    struct Case
    {
        float x;
        std::vector<float> coeffs;
        std::vector<float> memory;
        float y;
    };
    // The third case traced: 0.5 * 3 + 0.25 * 4 + 2 * 1 - (-1) * 2 - 0.5 * 8 = 2.5. In the first,
    // 1e8 + 1 rounds back to 1e8, so subtracting 1e8 leaves 0; joining the two large terms first
    // would leave 1. In the fifth, half of -2e-38 is subnormal and must come out as +0, not -0.
    const Case cases[] = {
        { 1.0e8f, { 1.0f, 1.0f, 1.0f, 0.0f, 0.0f }, { 1.0f, -1.0e8f, 0.0f, 0.0f }, 0.0f },
        { 0.0f, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f }, { 0.0f, 1.0f, 1.0e8f, -1.0e8f }, 0.0f },
        { 3.0f, { 0.5f, 0.25f, 2.0f, -1.0f, 0.5f }, { 4.0f, 1.0f, 2.0f, 8.0f }, 1.5f + 1.0f + 2.0f + 2.0f - 4.0f },
        { 1.0e-38f, { 0.5f, 0.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f, 0.0f }, 0.0f }, // subnormal, flushed
        { -2.0e-38f, { 0.5f, 0.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f, 0.0f }, 0.0f },
        { 2.0f * std::numeric_limits<float>::min(), { 0.5f, 0.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f, 0.0f }, std::numeric_limits<float>::min() }, // smallest normal, kept
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "x " << c.x);
        LinkwitzRileyCrossover crossover;
        crossover.prepare (44100.0f);
        auto coeffs = c.coeffs;
        // Just channel 1 gets a memory, so the last check can show that channel 0 was left alone.
        crossover.lowPassState1[1] = c.memory;

        const auto y = crossover.processSample (c.x, 1, coeffs, crossover.lowPassState1);
        EXPECT_EQ (bitsOf (y), bitsOf (c.y));
        // The new input and output move in front, and the older value of each pair drops out. In
        // the third case { 4, 1, 2, 8 } becomes { 3, 4, 2.5, 2 }. The output is stored after the
        // flush, the input as it came.
        EXPECT_EQ (crossover.lowPassState1[1], (std::vector<float> { c.x, c.memory[0], y, c.memory[2] }));
        EXPECT_EQ (crossover.lowPassState1[0], std::vector<float> (4, 0.0f));
    }
}

TEST (LinkwitzRileyCrossover, BandsSumToTheInputMagnitudeAndMeetAtMinus6dB)
{
    struct Case
    {
        float rate;
        double frequency;
    };
    const Case cases[] = {
        { 44100.0f, 20.0f },
        { 44100.0f, 60.0 },
        { 44100.0f, 120.0 },
        { 44100.0f, 240.0 },
        { 44100.0f, 1000.0 },
        { 44100.0f, 10000.0 },
        { 48000.0f, 120.0 },
        { 96000.0f, 500.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, sine at " << c.frequency);
        // Both bands have the same phase at any one frequency, so their magnitudes add. At 240 Hz,
        // twice the cutoff, the low band passes about 1/17 and the high band about 16/17, together
        // 1.
        const auto gains = measure (c.rate, 120.0f, c.frequency);
        EXPECT_NEAR (gains.sum, 1.0, 2e-3);

        // At the cutoff one section has a gain of 0.707, and two in a row give 0.5, which is -6
        // dB.
        if (c.frequency == 120.0)
        {
            EXPECT_NEAR (gains.low, 0.5, 5e-3);
            EXPECT_NEAR (gains.high, 0.5, 5e-3);
        }
    }

    // Well away from the cutoff the unwanted band falls with the fourth power of the frequency
    // ratio: (10 / 120)^4 is about 5e-5, far below the limit.
    EXPECT_LT (measure (44100.0f, 120.0f, 10.0).high, 1e-3);
    EXPECT_LT (measure (44100.0f, 120.0f, 10000.0).low, 1e-5);
}

TEST (LinkwitzRileyCrossover, DecayingTailEndsInExactZerosInAllMemories)
{
    // In the first pass the section's own flush has to clear the tail. In the second the
    // processor's denormal mode is on as well, and the result must be the same.
    for (const bool flushMode : { false, true })
    {
        SCOPED_TRACE (flushMode ? "processor denormal mode" : "default floating-point mode");
        // The mode lasts as long as this object, so the pointer makes it optional and ends it with
        // the loop's body.
        std::unique_ptr<juce::ScopedNoDenormals> noDenormals;
        if (flushMode)
            noDenormals = std::make_unique<juce::ScopedNoDenormals>();

        auto crossover = makeCrossover (44100.0f, 120.0f);
        split (crossover, 1.0f, 0);
        split (crossover, -0.7f, 1);

        bool allZero = false;

        // The limit is about 45 seconds of sound, so a tail that never reaches zero fails the test
        // and doesn't hang it.
        for (int i = 0; i < 2000000 && ! allZero; ++i)
        {
            split (crossover, 0.0f, 0);
            split (crossover, 0.0f, 1);
            // Starts over for each sample, because all memories have to be zero at the same time.
            // A single zero can be a mere crossing of the decaying wave.
            allZero = true;

            for (auto* memory : memoriesOf (crossover))
                for (const auto& channel : *memory)
                    for (const auto value : channel)
                    {
                        ASSERT_FALSE (isSubnormal (value)) << "sample " << i;
                        allZero = allZero && value == 0.0f;
                    }
        }

        EXPECT_TRUE (allZero);
    }
}

//==============================================================================
// The four-lane path against the scalar reference, bit for bit.

namespace
{
struct Frame
{
    float left, right;
};

// The same seed gives the same frames in every run, so a failure can be repeated. The braces fix
// the order of the draws, left before right.
std::vector<Frame> noise (int length, unsigned seed)
{
    std::mt19937 engine (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<Frame> frames ((size_t) length);

    for (auto& f : frames)
        f = { uniform (engine), uniform (engine) };

    return frames;
}

// Needs a length of at least 1. The left channel, the right channel and then both are struck in
// turn, so a value that strays into the wrong lane shows up. With 60000 frames the hits fall at 0,
// 20000 and 30000.
std::vector<Frame> impulses (int length)
{
    std::vector<Frame> frames ((size_t) length, Frame { 0.0f, 0.0f });
    frames[0] = { 1.0f, 0.0f };
    frames[(size_t) length / 3] = { 0.0f, -1.0f };
    frames[(size_t) length / 2] = { 0.8f, 0.8f };
    return frames;
}

// Inputs around and below the smallest normal, then silence, so that the flush decides every output.
std::vector<Frame> denormalRange (int length)
{
    const auto smallest = std::numeric_limits<float>::min();
    std::vector<Frame> frames ((size_t) length, Frame { 0.0f, 0.0f });
    const float values[] = { 1.0e-30f, -3.0f * smallest, smallest, 0.5f * smallest, -1.0e-45f, 1.0e-40f, 1.0e-36f, -0.0f };

    // Needs a length of at least 400. The right channel reads the table three places ahead, so the
    // two channels of a frame hold different values.
    for (size_t i = 0; i < 400; ++i)
        frames[i] = { values[i % 8], values[(i + 3) % 8] };

    return frames;
}

void expectSameBits (const std::vector<float>& a, const std::vector<float>& b, const char* what)
{
    // A failed ASSERT leaves this helper but not the test that called it. Checking the sizes first
    // keeps the loop within both vectors.
    ASSERT_EQ (a.size(), b.size());

    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (bitsOf (a[i]), bitsOf (b[i])) << what << " at " << i << ": " << a[i] << " vs " << b[i];
}

void expectSameMemories (LinkwitzRileyCrossover& a, LinkwitzRileyCrossover& b)
{
    const auto ma = memoriesOf (a), mb = memoriesOf (b);

    for (size_t m = 0; m < 4; ++m)
        for (size_t c = 0; c < 2; ++c)
            expectSameBits ((*ma[m])[c], (*mb[m])[c], "memory");
}

struct Signal
{
    const char* name;
    std::vector<Frame> frames;
};

std::vector<Signal> testSignals()
{
    auto loudNoise = noise (3000, 7);
    // The channels end up a factor of a million apart, so a mix-up between them can't hide in
    // rounding.
    for (auto& f : loudNoise)
        f = { f.left * 1000.0f, f.right * 1.0e-3f };

    return { { "noise", noise (6000, 1) }, { "scaled noise", loudNoise }, { "impulses", impulses (60000) }, { "denormal range", denormalRange (30000) } };
}
} // namespace

TEST (LinkwitzRileyCrossover, LaneFoldMatchesTheScalarSectionsBitForBitInEveryFlushMode)
{
    for (const bool flushMode : { false, true })
    {
        std::unique_ptr<juce::ScopedNoDenormals> noDenormals;
        if (flushMode)
            noDenormals = std::make_unique<juce::ScopedNoDenormals>();

        for (const auto& signal : testSignals())
        {
            SCOPED_TRACE (testing::Message() << signal.name << (flushMode ? ", flush mode" : ""));
            const auto n = signal.frames.size();
            std::vector<float> left (n), right (n);

            for (size_t i = 0; i < n; ++i)
            {
                left[i] = signal.frames[i].left;
                right[i] = signal.frames[i].right;
            }

            auto reference = makeCrossover (44100.0f, 120.0f);
            std::vector<float> refBands[4] = { std::vector<float> (n), std::vector<float> (n),
                                               std::vector<float> (n), std::vector<float> (n) };

            for (size_t i = 0; i < n; ++i)
            {
                // The reference must run before the fold, which overwrites left and right in
                // place.
                const auto l = split (reference, left[i], 0);
                const auto r = split (reference, right[i], 1);
                // The band order, left low, left high, right low, right high, is the one in which
                // the fold and processFrame return their four values.
                refBands[0][i] = l.low;
                refBands[1][i] = l.high;
                refBands[2][i] = r.low;
                refBands[3][i] = r.high;
            }

            std::vector<float> refLeft (n), refRight (n);

            for (size_t i = 0; i < n; ++i)
            {
                // The lows are averaged into one bass signal shared by both sides, while each side
                // keeps its own high band. Lows of 0.4 and 0.2 give 0.3 on both. The order of the
                // operations is part of the bit-exact comparison.
                const auto low = (refBands[0][i] + refBands[2][i]) * 0.5f;
                refLeft[i] = low + refBands[1][i];
                refRight[i] = low + refBands[3][i];
            }

            // Uneven blocks, so the memories pass through loadLanes and storeLanes many times; the
            // bands of each block's last frame come back beside the folded signal.
            auto fast = makeCrossover (44100.0f, 120.0f);
            const int blockSizes[] = { 1, 7, 512, 64, 3, 1024 };
            std::vector<float> lastBands[4], refLastBands[4];

            for (size_t start = 0, b = 0; start < n; ++b)
            {
                // The last block is cut to what is left. One round of the sizes covers 1611
                // frames, so 6000 frames take three rounds and part of a fourth, which ends with a
                // block of 580 instead of 1024.
                const auto count = std::min ((size_t) blockSizes[b % 6], n - start);
                float bands[4];
                fast.foldBassToMono (left.data() + start, right.data() + start, (int) count, bands);
                // Advanced before the bands are compared, so start - 1 below is the last frame of
                // the block just folded.
                start += count;

                for (int band = 0; band < 4; ++band)
                {
                    lastBands[band].push_back (bands[band]);
                    refLastBands[band].push_back (refBands[band][start - 1]);
                }
            }

            expectSameBits (left, refLeft, "left");
            expectSameBits (right, refRight, "right");

            const char* names[] = { "left low", "left high", "right low", "right high" };
            for (int band = 0; band < 4; ++band)
                expectSameBits (lastBands[band], refLastBands[band], names[band]);

            // Equal output alone could hide a difference that shows up later; equal memories mean
            // that both would also go on alike.
            expectSameMemories (fast, reference);
        }
    }
}

TEST (LinkwitzRileyCrossover, BassFoldMatchesTheScalarFoldBitForBit)
{
    for (const auto& signal : testSignals())
    {
        SCOPED_TRACE (signal.name);
        const auto n = signal.frames.size();
        std::vector<float> left (n), right (n), refLeft (n), refRight (n);

        auto reference = makeCrossover (48000.0f, 120.0f);

        for (size_t i = 0; i < n; ++i)
        {
            left[i] = signal.frames[i].left;
            right[i] = signal.frames[i].right;
            // Reads the input before the fold below replaces it.
            const auto l = split (reference, left[i], 0);
            const auto r = split (reference, right[i], 1);
            const auto low = (l.low + r.low) * 0.5f;
            refLeft[i] = low + l.high;
            refRight[i] = low + r.high;
        }

        auto fast = makeCrossover (48000.0f, 120.0f);

        for (size_t start = 0; start < n; start += 500)
        {
            const auto count = (int) std::min ((size_t) 500, n - start);
            // The same fold without the array for the bands, here in even blocks and at another
            // rate.
            fast.foldBassToMono (left.data() + start, right.data() + start, count);
        }

        expectSameBits (left, refLeft, "left");
        expectSameBits (right, refRight, "right");
        expectSameMemories (fast, reference);
    }
}

TEST (LinkwitzRileyCrossover, LanesPerFrameMatchTheScalarSections)
{
    auto reference = makeCrossover (96000.0f, 120.0f);
    auto fast = makeCrossover (96000.0f, 120.0f);
    auto lanes = fast.loadLanes();

    for (const auto& f : noise (2000, 3))
    {
        float bands[4];
        // The lanes are driven one frame at a time here, without the fold, so a mismatch points to
        // the section arithmetic and not to the mixing or the block handling.
        lanes.processFrame (f.left, f.right, bands);
        const auto l = split (reference, f.left, 0);
        const auto r = split (reference, f.right, 1);

        ASSERT_EQ (bitsOf (bands[0]), bitsOf (l.low));
        ASSERT_EQ (bitsOf (bands[1]), bitsOf (l.high));
        ASSERT_EQ (bitsOf (bands[2]), bitsOf (r.low));
        ASSERT_EQ (bitsOf (bands[3]), bitsOf (r.high));
    }

    // The comparison reads the vectors inside the crossover, so the state of the lanes has to be
    // stored there first.
    fast.storeLanes (lanes);
    expectSameMemories (fast, reference);
}

TEST (LinkwitzRileyCrossover, LaneFlushAgreesWithTheScalarFlushAtTheSubnormalBoundary)
{
    // With b0 = 1 and the rest 0 every section passes its input on, so the flush alone decides.
    const std::uint32_t patterns[] = { 0x00000000u, 0x80000000u, 0x00000001u, 0x80000001u, 0x007fffffu, 0x807fffffu,
                                       0x00800000u, 0x80800000u, 0x00400000u, 0x3f800000u, 0x7f800000u, 0x7fc00000u };

    for (const auto bits : patterns)
    {
        SCOPED_TRACE (testing::Message() << std::hex << bits);
        float x;
        // The pattern is copied as bits, not converted as a number: 0x00000001 becomes the
        // smallest subnormal, not 1.0f.
        std::memcpy (&x, &bits, sizeof (x));

        auto crossover = makeCrossover (44100.0f, 120.0f);
        crossover.lowPassCoeffs = { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
        crossover.highPassCoeffs = { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
        // Copied after the coefficients were replaced and before any sample ran, so both start
        // alike but keep separate memories.
        auto reference = crossover;

        float bands[4];
        auto lanes = crossover.loadLanes();
        // The right channel gets the opposite sign, so both signs of the value pass through the
        // lanes.
        lanes.processFrame (x, -x, bands);

        const auto l = split (reference, x, 0);
        const auto r = split (reference, -x, 1);
        const float expected[4] = { l.low, l.high, r.low, r.high };

        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (bitsOf (bands[i]), bitsOf (expected[i])) << "lane " << i;

        // Subnormals are flushed to +0; a zero input also comes out as +0 (0 * 0 + x * 1 is +0 for x = -0).
        const auto expectedOutput = (bits & 0x7f800000u) == 0 ? 0.0f : x;
        // Agreement between the two paths would also hold if both were wrong in the same way, so
        // the scalar result is checked against a known value too.
        EXPECT_EQ (bitsOf (l.low), bitsOf (expectedOutput));
    }
}

// The split stays just under Nyquist where 120 Hz would lie above it: below 241.2 Hz. Its impulse
// response must stay finite and die away at every such rate, and above it nothing changes.
TEST (LinkwitzRileyCrossover, CutoffAtOrAboveNyquistIsHeldJustBelowIt)
{
    for (const auto rate : { 1.0f, 50.0f, 200.0f, 239.9f, 240.0f, 241.0f, 250.0f })
    {
        SCOPED_TRACE (rate);
        auto crossover = makeCrossover (rate, 120.0f);
        // The requested frequency is kept as it was given; the limit affects just the
        // coefficients.
        EXPECT_EQ (crossover.cutoff, 120.0f);

        std::vector<float> left (20000, 0.0f), right (20000, 0.0f);
        // The channels are struck at different times and with opposite signs, so their responses
        // don't coincide.
        left[0] = 1.0f;
        right[3] = -1.0f;
        crossover.foldBassToMono (left.data(), right.data(), (int) left.size());

        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << "sample " << i;

        EXPECT_LT (std::abs (left.back()) + std::abs (right.back()), 1.0e-6f);
    }

    // Below 241.2 Hz the coefficients are those of the limit itself.
    EXPECT_EQ (makeCrossover (200.0f, 120.0f).lowPassCoeffs, makeCrossover (200.0f, 200.0f / 2.01f).lowPassCoeffs);
    // The limit is the rate divided by 2.01: at 200 Hz about 99.5 Hz, just under the Nyquist
    // frequency of 100 Hz. At 241.2 Hz it reaches exactly 120 Hz, so of the rates above 250 Hz
    // alone is not limited.
    EXPECT_EQ (makeCrossover (200.0f, 120.0f).highPassCoeffs, makeCrossover (200.0f, 200.0f / 2.01f).highPassCoeffs);
}

// A memory that went infinite or NaN would keep the recursion there for good: the fold clears it at
// the end of the run in which it happened, and the next run sounds as from a fresh crossover.
TEST (LinkwitzRileyCrossover, FoldClearsAMemoryThatWentInfiniteOrNaN)
{
    // The last value is finite but close to the largest float, about 3.4e38. Multiplied by the
    // high-pass coefficient near -1.98 it overflows one sample later, so the memory breaks
    // although the input never was infinite.
    const float broken[] = { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 3.0e38f };

    for (const auto x : broken)
    {
        SCOPED_TRACE (x);
        auto crossover = makeCrossover (48000.0f, 120.0f);
        std::vector<float> left (300, 0.25f), right (300, -0.5f);
        // Placed inside the run, so that 199 ordinary samples still follow and the broken state
        // has to be noticed at the end.
        left[100] = x;
        right[100] = x;
        crossover.foldBassToMono (left.data(), right.data(), (int) left.size());

        for (auto* memory : memoriesOf (crossover))
            for (const auto& channel : *memory)
                for (const auto value : channel)
                    EXPECT_EQ (value, 0.0f);

        auto fresh = makeCrossover (48000.0f, 120.0f);
        std::vector<float> l1 (256), r1 (256);

        for (size_t i = 0; i < l1.size(); ++i)
        {
            l1[i] = std::sin ((float) i * 0.05f);
            r1[i] = 0.5f * std::cos ((float) i * 0.02f);
        }

        // Copied before the first fold, which overwrites its input, so that both crossovers get
        // the same signal.
        auto l2 = l1, r2 = r1;
        crossover.foldBassToMono (l1.data(), r1.data(), (int) l1.size());
        fresh.foldBassToMono (l2.data(), r2.data(), (int) l2.size());
        // Exact equality shows that nothing of the broken run is left. A NaN would fail here as
        // well, since it doesn't even equal itself.
        EXPECT_EQ (l1, l2);
        EXPECT_EQ (r1, r2);
    }
}
