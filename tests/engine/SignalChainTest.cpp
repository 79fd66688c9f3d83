/*
 * Runs the stereo processing chain on generated signals and compares its output with a reference
 * chain, a second run or figures worked out by hand. A typical test sets parameters through
 * ChainFixture, prepares the processor at a sample rate, seeds its random generator where noise
 * matters, and then processes blocks in place. ChainReference is built on the processor's own
 * parameters object, so a value set through the fixture reaches both chains. The state of the
 * random generator doubles as a draw counter: equal states after a run mean that equally many
 * numbers were drawn. The meter queues are drained by the tests themselves, and what they hold is
 * checked as well as the audio.
 */
#include "support/ChainFixture.h"
#include "support/ChainReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
using Setting = ChainFixture::Setting;

// Block sizes cycled through by block number. One round is 2097 samples and includes an empty
// block, a single sample and sizes on both sides of 256. At least one entry must be positive, or
// the loop that uses the list would never advance.
const std::vector<int> hostBlocks { 512, 1, 7, 0, 256, 257, 1000, 64 };

//==============================================================================
struct ChainCase
{
    // Used as the test's name, so it must be unique in the table and consist of letters, digits
    // and underscores, as GoogleTest requires. The table fills these fields by position: adding or
    // moving one shifts the meaning of the trailing values in each row.
    const char* name;
    std::vector<Setting> settings;
    double rate = 48000.0;
    int channels = 2;
    bool noise = false; // random by nature: compared to a tolerance, not bit for bit
    bool changeEveryBlock = false; // cutoffs, releases, width and stereoize move between blocks
    bool reprepareHalfway = false;
};

// GoogleTest prints a parameter through this operator. Without it, a failing case would be shown
// as a dump of the struct's bytes.
std::ostream& operator<< (std::ostream& os, const ChainCase& c) { return os << c.name; }

const Setting noiseBoth[] = { { "noiseMidAmt", 0.5f }, { "noiseSideAmt", 0.5f } };

// Takes the base list by value, so the shared list it is called with stays unchanged. The extra
// settings go at the end, and an id that is already present is kept twice rather than replaced.
std::vector<Setting> with (std::vector<Setting> base, std::initializer_list<Setting> more)
{
    base.insert (base.end(), more.begin(), more.end());
    return base;
}

const std::vector<Setting> cutoffs200And8k { { "noiseMidLowCut", 0.3333f }, { "noiseMidHighCut", 0.8672f }, { "noiseSideLowCut", 0.3333f }, { "noiseSideHighCut", 0.8672f } };

// Built from the list above during static initialisation, which runs from top to bottom within one
// source file. The lists must therefore stay above the tables that copy them, or those would copy
// empty vectors.
const std::vector<Setting> everythingOn = with (cutoffs200And8k, { { "width", 1.0f }, { "widthAutoGain", 1.0f }, { "stereoize", 1.0f }, { "noiseMidAmt", 0.5f }, { "noiseSideAmt", 0.5f }, { "bassMono", 1.0f } });

// Cases with any noise path drawing numbers set the fifth value to true and are compared to a
// tolerance; the others must match exactly. NoiseBypassedBothWays has both amounts up but stays
// exact, since a bypassed path adds nothing. In AllButNoiseMovingAt32k the amounts are never
// touched, so moving the other parameters keeps it exact too.
const ChainCase chainCases[] = {
    { "Defaults", {} },
    { "WidthZero", { { "width", 0.0f } } },
    { "WidthQuarter", { { "width", 0.25f } } },
    { "WidthThreeQuarters", { { "width", 0.75f } } },
    { "WidthFullWithAutoGain", { { "width", 1.0f }, { "widthAutoGain", 1.0f } } },
    { "AutoGainWithoutBoost", { { "width", 0.4f }, { "widthAutoGain", 1.0f } } },
    { "StereoizeFull", { { "stereoize", 1.0f } } },
    { "StereoizePartAt44k", { { "stereoize", 0.37f }, { "width", 0.3f } }, 44100.0 },
    { "BassMono", { { "bassMono", 1.0f } } },
    { "BassMonoAt96k", { { "bassMono", 1.0f }, { "width", 0.9f } }, 96000.0 },
    { "AllButNoise", { { "width", 1.0f }, { "widthAutoGain", 1.0f }, { "stereoize", 1.0f }, { "bassMono", 1.0f } } },
    { "AllButNoiseMovingAt32k", { { "width", 0.6f }, { "stereoize", 0.5f }, { "bassMono", 1.0f } }, 32000.0, 2, false, true },
    { "MonoInstance", { { "stereoize", 0.5f }, { "width", 0.8f }, { "bassMono", 1.0f } }, 44100.0, 1 },
    { "NoiseBypassedBothWays", with ({ noiseBoth[0], noiseBoth[1] }, { { "bypassNoiseMid", 1.0f }, { "bypassNoiseSide", 1.0f } }) },
    { "NoiseMidOnly", with (cutoffs200And8k, { { "noiseMidAmt", 0.5f } }), 48000.0, 2, true },
    { "NoiseSideOnlyAtFullAmount", { { "noiseSideAmt", 1.0f } }, 44100.0, 2, true },
    { "NoiseBothMidBypassed", with (cutoffs200And8k, { noiseBoth[0], noiseBoth[1], { "bypassNoiseMid", 1.0f } }), 48000.0, 2, true },
    { "NoiseBothSideBypassed", with (cutoffs200And8k, { noiseBoth[0], noiseBoth[1], { "bypassNoiseSide", 1.0f } }), 48000.0, 2, true },
    { "EverythingOn", everythingOn, 48000.0, 2, true },
    { "EverythingOnMoving", everythingOn, 44100.0, 2, true, true },
    { "EverythingOnPreparedAgain", everythingOn, 48000.0, 2, true, false, true },
    { "EverythingOnMono", everythingOn, 48000.0, 1, true, true },
};

class SignalChain : public ::testing::TestWithParam<ChainCase>
{
};

// The parameters that move between blocks in the "moving" cases, with the value for block k.
void moveParameters (ChainFixture& f, int k)
{
    // The values depend on k alone, so a failing block can be reproduced. The cutoffs may cross:
    // at k = 4 the phase is 1.48, which puts the mid low cut at about 0.998 and the mid high cut
    // at about 0.327.
    const auto phase = (float) k * 0.37f;
    f.set ("noiseMidLowCut", 0.5f + 0.5f * std::sin (phase));
    f.set ("noiseMidHighCut", 0.5f + 0.5f * std::cos (phase * 1.3f));
    // The remainders have periods 5, 3, 4, 7 and 2, so the parameters keep meeting in new
    // combinations. The two releases reach both ends of the range, 0 and 1, while stereoize jumps
    // between fully off and fully on at each block.
    f.set ("noiseSideLowCut", (float) (k % 5) / 5.0f);
    f.set ("noiseSideHighCut", 1.0f - (float) (k % 3) / 4.0f);
    f.set ("noiseMidRls", (float) (k % 4) / 3.0f);
    f.set ("noiseSideRls", (float) (k % 7) / 6.0f);
    f.set ("width", 0.5f + 0.5f * std::sin (phase * 0.7f));
    f.set ("stereoize", (float) (k % 2));
}

// Both chains work through the same signal block by block. The meter pairs are compared after each
// block, so a failure there names the block where the chains part; the audio, changed in place, is
// compared as a whole at the end.
TEST_P (SignalChain, ProcessorMatchesTheSampleBySampleChain)
{
    const auto& c = GetParam();
    ChainFixture f (c.channels);
    ChainReference reference (f.processor->parameters);

    f.apply (c.settings);
    // Noise can only be compared if both chains draw the same sequence, so both generators start
    // from one seed before the first block. Preparing again halfway does not reseed them: the
    // sequences simply run on.
    f.processor->random.setSeed (1234);
    reference.random.setSeed (1234);
    f.prepare (c.rate);
    reference.prepare (c.rate);

    // The noise amplitude may differ from the reference's form by 1e-5 relative. The bass-mono low-pass
    // amplifies its rounding about three thousand times at DC, so any input difference, however small,
    // comes out as rounding noise of some 1e-5 there: the tolerance is wider with bass mono on.
    const auto bassMonoOn = f.processor->parameters.getRawParameterValue ("bassMono")->load() != 0.0f;
    // With bass mono on the tolerance is a flat 2e-4 whatever the sample; otherwise it is 2e-6
    // plus a relative part, so 7e-6 for a sample of 0.5. The flag may be read once up front
    // because moveParameters leaves bassMono alone.
    const auto tolerance = [bassMonoOn] (float x)
    { return bassMonoOn ? 2.0e-4f : 2.0e-6f + 1.0e-5f * std::abs (x); };

    auto signal = ChainFixture::makeSignal (c.channels, 24000, c.rate);
    // Copied before any processing, since each chain overwrites its own buffer.
    auto expected = signal;
    int start = 0;

    for (int k = 0; start < signal.getNumSamples(); ++k)
    {
        // Done before both chains process the block, so that they see the same values. It runs at
        // block 0 too, where it replaces the case's starting values: a width of 0.6 becomes 0.5.
        if (c.changeEveryBlock)
            moveParameters (f, k);

        // Block 20 starts at sample 4714: two full rounds of 2097 plus 512 + 1 + 7 + 0. By then
        // the filters, followers and delay line hold signal, so the second preparation has real
        // state to deal with.
        if (c.reprepareHalfway && k == 20)
        {
            f.prepare (c.rate);
            reference.prepare (c.rate);
        }

        // The last block is cut to what is left. For 24000 samples, 93 blocks cover 23843, and the
        // next one shrinks from 257 to 157.
        const auto n = std::min (hostBlocks[(size_t) k % hostBlocks.size()], signal.getNumSamples() - start);
        // Refers to the samples of `signal` from `start` on without copying them, so processing
        // the block writes straight into `signal`.
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), c.channels, start, n);
        f.process (block);

        auto* l = expected.getWritePointer (0, start);
        // With one channel the same pointer is passed as left and right, so both sides of the
        // reference work on one buffer.
        reference.processBlock (l, c.channels > 1 ? expected.getWritePointer (1, start) : l, n);

        // Drained every block so that no pair is dropped and all can be compared.
        const auto midSide = ChainFixture::drain (f.processor->midSideQueue);
        const auto leftRight = ChainFixture::drain (f.processor->leftRightQueue);
        // Exactly one pair per sample is expected, so an empty block must give none. These checks
        // come before the loop below because it indexes both lists up to n.
        ASSERT_EQ (midSide.size(), (size_t) n);
        ASSERT_EQ (leftRight.size(), (size_t) n);

        // The reference keeps adding to its lists, so this block's pairs are the last n of them.
        // Counting from the end gives the right place without relying on the total number of
        // samples so far.
        const auto firstPair = reference.midSide.size() - (size_t) n;

        for (size_t i = 0; i < (size_t) n; ++i)
        {
            const auto& rMs = reference.midSide[firstPair + i];
            const auto& rLr = reference.leftRight[firstPair + i];

            if (c.noise)
            {
                ASSERT_NEAR (midSide[i].first, rMs.first, tolerance (rMs.first)) << "block " << k << " sample " << i;
                ASSERT_NEAR (midSide[i].second, rMs.second, tolerance (rMs.second)) << "block " << k << " sample " << i;
                ASSERT_NEAR (leftRight[i].first, rLr.first, tolerance (rLr.first)) << "block " << k << " sample " << i;
                ASSERT_NEAR (leftRight[i].second, rLr.second, tolerance (rLr.second)) << "block " << k << " sample " << i;
            }
            else
            {
                // Compares with ==, so a rounding difference in the last bit fails, while 0 and -0
                // count as equal.
                ASSERT_EQ (midSide[i], rMs) << "block " << k << " sample " << i;
                ASSERT_EQ (leftRight[i], rLr) << "block " << k << " sample " << i;
            }
        }

        start += n;
    }

    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < signal.getNumSamples(); ++i)
        {
            if (c.noise)
                ASSERT_NEAR (signal.getSample (ch, i), expected.getSample (ch, i), tolerance (expected.getSample (ch, i)))
                    << "channel " << ch << " sample " << i;
            else
                ASSERT_EQ (signal.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << " sample " << i;
        }

    // The same random numbers were drawn, no more and no fewer.
    EXPECT_EQ (f.processor->random.getSeed(), reference.random.getSeed());
}

// The name generator replaces the default numeric suffix, so that a case can be picked out by name
// in a test filter.
INSTANTIATE_TEST_SUITE_P (Cases, SignalChain, ::testing::ValuesIn (chainCases),
                          [] (const auto& caseInfo)
                          { return std::string (caseInfo.param.name); });

//==============================================================================
TEST (SignalChainPreparation, DelayLineLengthFollowsTheRate)
{
    struct Row
    {
        double rate;
        int delay, size;
    };

    // The delay is 4.3 ms in whole samples, rounded down: 44100 * 0.0043 = 189.63 gives 189, and
    // 96000 * 0.0043 = 412.8 gives 412. The size is the next power of two above it. The last row
    // goes from 512 back to 128, so the line must shrink as well as grow.
    const Row rows[] = { { 44100.0, 189, 256 }, { 48000.0, 206, 256 }, { 96000.0, 412, 512 }, { 22050.0, 94, 128 } };

    ChainFixture f;

    // One instance prepared again and again: each preparation resizes the line and republishes the rate.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.rate);
        f.prepare (row.rate);
        EXPECT_EQ (f.processor->stereoizeDelay.delaySamples, row.delay);
        EXPECT_EQ (f.processor->stereoizeDelay.size, row.size);
        EXPECT_EQ ((int) f.processor->stereoizeDelay.buffer.size(), row.size);
        // Exact comparison is possible because each of these rates is a whole number that a float
        // holds without rounding.
        EXPECT_EQ (f.processor->guiSampleRate.load(), (float) row.rate);
        EXPECT_EQ (f.processor->sampleRate, (float) row.rate);
        EXPECT_TRUE (f.processor->isPrepared.load());
        EXPECT_TRUE (f.processor->dspPrepared);

        for (auto v : f.processor->lastCutoffValues)
            EXPECT_EQ (v, -1.0f);
    }
}

TEST (SignalChainPreparation, UnpreparedProcessorLeavesAudioUntouchedAndFeedsNoMeter)
{
    ChainFixture f;
    // Settings that would clearly change the sound if the chain ran, so equal samples show that it
    // did not.
    f.apply ({ { "width", 1.0f }, { "stereoize", 1.0f }, { "noiseMidAmt", 1.0f } });
    auto signal = ChainFixture::makeSignal (2, 512, 48000.0);
    const auto original = signal;

    // No prepare call comes before this one, which is the point of the test.
    f.process (signal);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (signal.getSample (ch, i), original.getSample (ch, i));

    EXPECT_EQ (f.processor->midSideQueue.sizeApprox(), 0u);
    EXPECT_EQ (f.processor->leftRightQueue.sizeApprox(), 0u);
    EXPECT_FALSE (f.processor->isPrepared.load());
}

//==============================================================================
TEST (SignalChainBypass, BypassAllLeavesAudioQueuesAndMemoriesUntouched)
{
    const std::vector<Setting> settings { { "width", 1.0f }, { "widthAutoGain", 1.0f }, { "stereoize", 1.0f }, { "bassMono", 1.0f }, { "noiseMidRls", 0.2f }, { "noiseMidLowCut", 0.4f } };
    ChainFixture bypassed, straight;

    for (auto* f : { &bypassed, &straight })
    {
        f->apply (settings);
        f->prepare (44100.0);
    }

    auto signal = ChainFixture::makeSignal (2, 6000, 44100.0);
    // Three adjoining stretches of 2000 frames that refer to the memory of `signal` and own none,
    // so `signal` must outlive them.
    auto first = juce::AudioBuffer<float> (signal.getArrayOfWritePointers(), 2, 0, 2000);
    auto middle = juce::AudioBuffer<float> (signal.getArrayOfWritePointers(), 2, 2000, 2000);
    auto last = juce::AudioBuffer<float> (signal.getArrayOfWritePointers(), 2, 4000, 2000);

    auto a = first, b = first;
    bypassed.processInBlocks (a, { 512 });
    straight.processInBlocks (b, { 512 });
    // Empties the queues of the pairs from the first stretch. The zero sizes checked further down
    // can then only mean that nothing was pushed during the bypass.
    ChainFixture::drain (bypassed.processor->midSideQueue);
    ChainFixture::drain (bypassed.processor->leftRightQueue);

    bypassed.set ("bypassAll", 1.0f);
    const auto seed = bypassed.processor->random.getSeed();
    auto m = middle;
    bypassed.processInBlocks (m, { 512 });

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < m.getNumSamples(); ++i)
            ASSERT_EQ (m.getSample (ch, i), middle.getSample (ch, i));

    EXPECT_EQ (bypassed.processor->midSideQueue.sizeApprox(), 0u);
    EXPECT_EQ (bypassed.processor->leftRightQueue.sizeApprox(), 0u);
    EXPECT_EQ (bypassed.processor->random.getSeed(), seed);

    // After the bypass the chain resumes exactly where it stopped.
    bypassed.set ("bypassAll", 0.0f);
    auto x = last, y = last;
    bypassed.processInBlocks (x, { 512 });
    straight.processInBlocks (y, { 512 });

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < x.getNumSamples(); ++i)
            ASSERT_EQ (x.getSample (ch, i), y.getSample (ch, i));
}

//==============================================================================
// The effects of single settings on simple signals, against the numbers they should give.
struct ShapeCase
{
    const char* name;
    std::vector<Setting> settings;
    int channels;
    // Copies channel 0 over channel 1 before the run. The side signal is then zero, and any
    // difference between the output channels comes from the setting under test.
    bool identicalInputs;
    // Checks sample i of the output given the input signal (both stereo views; mono uses channel 0).
    std::function<void (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int i)> check;
};

TEST (SignalChainShapes, SettingsShapeTheImageAsIntended)
{
    // An absolute floor plus a relative part, so that expected values near zero do not demand an
    // impossible match. An expected 1.0 may be off by 2e-5.
    const auto close = [] (float expected)
    { return 1.0e-5f + 1.0e-5f * std::abs (expected); };
    // About 0.196. The 14.142136 dB are 20 dB divided by the square root of two, so with full
    // width the side ends up at 10 * 0.196 = 1.96 times its input and the mid at 0.196 times.
    const float autoGain = std::pow (10.0f, -14.142136f / 20.0f);
    // The delay in samples at 44100 Hz, the rate at which each case is prepared below; the two
    // must change together.
    const int delay = 189;

    const ShapeCase cases[] = {
        { "DefaultsPassTheInput", {}, 2, false, [&] (auto& in, auto& out, int i)
          {
              EXPECT_NEAR (out.getSample (0, i), in.getSample (0, i), close (in.getSample (0, i)));
              EXPECT_NEAR (out.getSample (1, i), in.getSample (1, i), close (in.getSample (1, i)));
          } },
        { "WidthZeroFoldsToMono", { { "width", 0.0f } }, 2, false, [&] (auto& in, auto& out, int i)
          {
              const auto mean = (in.getSample (0, i) + in.getSample (1, i)) / 2.0f;
              EXPECT_NEAR (out.getSample (0, i), mean, close (mean));
              EXPECT_NEAR (out.getSample (1, i), mean, close (mean));
          } },
        { "WidthFullRaisesSideTwentyDecibels", { { "width", 1.0f } }, 2, false, [&] (auto& in, auto& out, int i)
          {
              // Plain sum and difference without scaling, since a common factor would cancel
              // between input and output. For left 0.6 and right 0.2 the sum stays 0.8 and the
              // difference grows from 0.4 to 4.0, so the outputs are 2.4 and -1.6.
              const auto mid = in.getSample (0, i) + in.getSample (1, i), side = in.getSample (0, i) - in.getSample (1, i);
              EXPECT_NEAR (out.getSample (0, i) + out.getSample (1, i), mid, close (mid));
              EXPECT_NEAR (out.getSample (0, i) - out.getSample (1, i), 10.0f * side, close (10.0f * side));
          } },
        { "AutoGainLowersMidAndSide", { { "width", 1.0f }, { "widthAutoGain", 1.0f } }, 2, false, [&] (auto& in, auto& out, int i)
          {
              const auto mid = in.getSample (0, i) + in.getSample (1, i), side = in.getSample (0, i) - in.getSample (1, i);
              EXPECT_NEAR (out.getSample (0, i) + out.getSample (1, i), autoGain * mid, close (mid));
              EXPECT_NEAR (out.getSample (0, i) - out.getSample (1, i), autoGain * 10.0f * side, close (10.0f * side));
          } },
        { "StereoizeAddsDelayedMid", { { "stereoize", 1.0f } }, 2, true, [&] (auto& in, auto& out, int i)
          {
              const auto s = in.getSample (0, i);
              // The delay line starts out silent, so the first 189 samples have no delayed part;
              // the condition also keeps the index from going negative. The term enters the two
              // channels with opposite signs, so their sum remains twice the input.
              const auto delayed = i >= delay ? 1.4142135f * in.getSample (0, i - delay) : 0.0f;
              EXPECT_NEAR (out.getSample (0, i), s + delayed, close (s + delayed));
              EXPECT_NEAR (out.getSample (1, i), s - delayed, close (s - delayed));
          } },
        { "MonoInstanceWritesTheRightValue", { { "stereoize", 1.0f } }, 1, true, [&] (auto& in, auto& out, int i)
          {
              const auto s = in.getSample (0, i);
              const auto delayed = i >= delay ? 1.4142135f * in.getSample (0, i - delay) : 0.0f;
              // A single output channel must hold what the right channel would, not the left and
              // not the average. With an input of 0.5 and 0.2 one delay earlier, left would be
              // 0.783 and right 0.217, so 0.217 is expected.
              EXPECT_NEAR (out.getSample (0, i), s - delayed, close (s - delayed));
          } },
        { "BassMonoKeepsIdenticalChannelsIdentical", { { "bassMono", 1.0f } }, 2, true, [&] (auto&, auto& out, int i)
          {
              // Equal inputs give a side of exactly zero, and nothing in this setting may add to
              // it, so the channels are compared without a tolerance.
              EXPECT_EQ (out.getSample (0, i), out.getSample (1, i));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ChainFixture f (c.channels);
        f.apply (c.settings);
        f.prepare (44100.0);

        auto in = ChainFixture::makeSignal (2, 4096, 44100.0);

        if (c.identicalInputs)
            in.copyFrom (1, 0, in, 0, 0, in.getNumSamples());

        // The input keeps two channels even for a mono instance, and it stays unprocessed for the
        // checks. Only the channels that the instance has are copied into the output buffer.
        juce::AudioBuffer<float> out (c.channels, in.getNumSamples());

        for (int ch = 0; ch < c.channels; ++ch)
            out.copyFrom (ch, 0, in, ch, 0, in.getNumSamples());

        f.processInBlocks (out, { 512 });

        // Stops at the first failing sample, since the checks would otherwise report thousands.
        // The failure state belongs to the whole test, so the samples of later cases are not
        // checked after that either.
        for (int i = 0; i < in.getNumSamples() && ! ::testing::Test::HasFailure(); ++i)
            c.check (in, out, i);
    }
}

//==============================================================================
// How many random numbers a block draws: one per sample for each path that is on and not bypassed.
TEST (SignalChainNoise, EachActivePathDrawsOneNumberPerSample)
{
    struct Row
    {
        float midAmount, sideAmount;
        bool bypassMid, bypassSide;
        int drawsPerSample;
    };

    // Draws are counted per path: the amount must be above zero and the bypass off. The last row
    // has its side amount at full but bypassed, which gives none.
    const Row rows[] = {
        { 0.0f, 0.0f, false, false, 0 },
        { 0.5f, 0.0f, false, false, 1 },
        { 0.0f, 0.5f, false, false, 1 },
        { 0.5f, 0.5f, false, false, 2 },
        { 0.5f, 0.5f, true, false, 1 },
        { 0.5f, 0.5f, false, true, 1 },
        { 1.0f, 1.0f, true, true, 0 },
        { 0.0f, 1.0f, false, true, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << row.midAmount << " " << row.sideAmount << " " << row.bypassMid << " " << row.bypassSide);
        ChainFixture f;
        f.apply ({ { "noiseMidAmt", row.midAmount }, { "noiseSideAmt", row.sideAmount }, { "bypassNoiseMid", row.bypassMid ? 1.0f : 0.0f }, { "bypassNoiseSide", row.bypassSide ? 1.0f : 0.0f } });
        f.prepare (48000.0);
        f.processor->random.setSeed (99);

        juce::AudioBuffer<float> loud (2, 300);
        for (int i = 0; i < 300; ++i)
        {
            // Keeps the level far above the point at which noise switches off, from the first
            // sample on. The right channel changes sign at each sample, so both the mid and the
            // side carry signal.
            loud.setSample (0, i, 0.5f);
            loud.setSample (1, i, i % 2 == 0 ? 0.25f : -0.25f);
        }

        f.process (loud);

        // A second generator with the same seed is stepped by the expected number of draws, for
        // example 600 for two paths over 300 samples. Each draw advances the state once, so one
        // draw too many or too few leaves the states unequal.
        juce::Random expected (99);
        for (int i = 0; i < 300 * row.drawsPerSample; ++i)
            expected.nextFloat();

        EXPECT_EQ (f.processor->random.getSeed(), expected.getSeed());
    }
}

// The amplitude is computed as the follower's level times the path's gain. It must match ten to the
// power of the summed decibels over twenty to 1e-5 relative, over the whole range of levels and amounts.
TEST (SignalChainNoise, NoiseAmplitudeMatchesTheDecibelFormToTenPartsPerMillion)
{
    const float amounts[] = { 0.001f, 0.25f, 0.5f, 0.75f, 1.0f };
    // The lowest level is about -94 dB, just above the -96 dB at which a path falls silent;
    // anything below that would leave no noise to compare.
    const float levels[] = { 2.0e-5f, 1.0e-3f, 0.1f, 1.0f, 3.0f };

    for (const auto amount : amounts)
        for (const auto level : levels)
        {
            SCOPED_TRACE (testing::Message() << "amount " << amount << " level " << level);
            ChainFixture f;
            ChainReference reference (f.processor->parameters);
            // A pure side input that width 0 removes: what comes out is the side noise alone.
            f.apply ({ { "noiseSideAmt", amount }, { "width", 0.0f } });
            f.prepare (48000.0);
            reference.prepare (48000.0);
            f.processor->random.setSeed (77);
            reference.random.setSeed (77);

            juce::AudioBuffer<float> signal (2, 2048);
            for (int i = 0; i < signal.getNumSamples(); ++i)
                signal.setSample (0, i, level), signal.setSample (1, i, -level);

            auto expected = signal;
            f.processInBlocks (signal, { 512 });
            // The reference takes all 2048 samples in one call while the processor gets blocks of
            // 512, so the noise must not depend on how the signal is divided.
            reference.processBlock (expected.getWritePointer (0), expected.getWritePointer (1), expected.getNumSamples());

            // An amount of 0.5 gives (30 - 50) / 20 = -1, so a tenth of the level, and an amount
            // of 1 gives +10 dB, about 3.16 times the level.
            const auto amplitude = level * std::pow (10.0f, (amount * 60.0f - 50.0f) / 20.0f);
            float peak = 0.0f;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < signal.getNumSamples(); ++i)
                {
                    // The tolerance follows the noise amplitude rather than the single sample,
                    // because a random value can lie arbitrarily close to zero.
                    ASSERT_NEAR (signal.getSample (ch, i), expected.getSample (ch, i), 1.0e-5f * amplitude) << "channel " << ch << " sample " << i;
                    peak = std::max (peak, std::abs (expected.getSample (ch, i)));
                }

            // There is noise to compare: about half the amplitude, divided by the square root of two.
            EXPECT_GT (peak, 0.2f * amplitude);
        }
}

// The noise of a path stops when its follower reads -96 dB or less, exactly at that reading.
TEST (SignalChainNoise, NoiseSwitchesOffAtMinusNinetySixDecibels)
{
    // The smallest level whose reading is above -96 dB, found with the follower's own arithmetic.
    auto threshold = 1.584e-05f;
    // The start value reads about -96.005 dB, so the loop climbs one representable float at a
    // time, some 4900 steps, until the reading passes the limit. The comparison includes -96
    // itself, as the switch does.
    while (EnvelopeFollower::decibelsFromLevel (threshold) <= -96.0f)
        threshold = std::nextafter (threshold, 1.0f);

    // Takes in the threshold and its direct neighbours on both sides, so a limit that is off by a
    // single float step, or a < in place of <=, shows up.
    const float levels[] = { 0.0f, 1.0e-6f, 1.584e-05f, std::nextafter (threshold, 0.0f), threshold,
                             std::nextafter (threshold, 1.0f), 1.585e-05f, 1.0e-3f };

    for (const auto level : levels)
    {
        SCOPED_TRACE (testing::Message() << std::scientific << level);
        // Squaring and taking the root can round to a neighbouring float. Beside the threshold
        // that may change the answer, so the expectation goes through the same rounding instead of
        // comparing `level` with `threshold`.
        const auto silent = EnvelopeFollower::decibelsFromLevel (std::sqrt (level * level)) <= -96.0f;

        ChainFixture f;
        f.apply ({ { "noiseMidAmt", 1.0f }, { "noiseSideAmt", 1.0f } });
        f.prepare (48000.0);
        // Any seed will do here, as the test only asks whether it changes.
        const auto seed = f.processor->random.getSeed();

        juce::AudioBuffer<float> signal (2, 64);
        signal.clear();
        for (int i = 0; i < 64; ++i)
            signal.setSample (0, i, level), signal.setSample (1, i, level);

        f.process (signal);
        EXPECT_EQ (f.processor->random.getSeed() == seed, silent);
        EXPECT_EQ (f.processor->noiseMidOn, ! silent);
        // Both channels are equal, so the side signal is zero, and still the side path is expected
        // to switch together with the mid path: its follower does not take its reading from the
        // side signal.
        EXPECT_EQ (f.processor->noiseSideOn, ! silent);
    }
}

TEST (SignalChainNoise, PathSwitchedOffBySilenceStaysOffForTheBlock)
{
    ChainFixture f;
    f.apply ({ { "noiseMidAmt", 0.5f }, { "noiseSideAmt", 0.5f } });
    f.prepare (48000.0);
    const auto seed = f.processor->random.getSeed();

    // The first sample is silent, the rest loud: no draw in this block at all.
    juce::AudioBuffer<float> signal (2, 128);
    signal.clear();
    // Starts at 1 so that sample 0 keeps the zero from clear().
    for (int i = 1; i < 128; ++i)
        signal.setSample (0, i, 0.5f), signal.setSample (1, i, 0.5f);

    auto first = signal;
    f.process (first);
    EXPECT_EQ (f.processor->random.getSeed(), seed);
    EXPECT_FALSE (f.processor->noiseMidOn);

    // The next block switches both paths on again and draws two numbers per sample.
    auto second = signal;
    // Copied from the untouched signal, with sample 0 now loud as well, so that no silent sample
    // switches the paths off again.
    second.setSample (0, 0, 0.5f);
    second.setSample (1, 0, 0.5f);
    f.process (second);

    // Starts from the seed read before the first block, which is valid because that block drew
    // nothing. The second block then accounts for all 256 steps.
    juce::Random expected (seed);
    for (int i = 0; i < 2 * 128; ++i)
        expected.nextFloat();

    EXPECT_EQ (f.processor->random.getSeed(), expected.getSeed());
}

TEST (SignalChainNoise, DigitalSilenceStaysSilent)
{
    ChainFixture f;
    // Full noise on both paths, and a width that raises the side tenfold: even the smallest leak
    // would give a sample other than zero.
    f.apply ({ { "noiseMidAmt", 1.0f }, { "noiseSideAmt", 1.0f }, { "width", 1.0f } });
    f.prepare (48000.0);

    juce::AudioBuffer<float> signal (2, 4096);
    signal.clear();
    f.processInBlocks (signal, { 512 });

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            ASSERT_EQ (signal.getSample (ch, i), 0.0f);

    EXPECT_FALSE (f.processor->noiseMidOn);
    EXPECT_FALSE (f.processor->noiseSideOn);
}

//==============================================================================
TEST (SignalChainMeters, FullQueuesDropPairsButAudioStaysCorrect)
{
    ChainFixture f, reference;
    for (auto* x : { &f, &reference })
    {
        x->apply ({ { "width", 0.8f }, { "stereoize", 0.5f }, { "bassMono", 1.0f } });
        x->prepare (48000.0);
    }

    // Nobody reads the queues of `f`: they fill up and every further pair is dropped.
    auto signal = ChainFixture::makeSignal (2, 40000, 48000.0);
    auto expected = signal;
    f.processInBlocks (signal, { 512 });
    reference.processInBlocks (expected, { 512 });

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            ASSERT_EQ (signal.getSample (ch, i), expected.getSample (ch, i));

    // The oldest pairs are kept, in order, and no more than the queue holds.
    const auto leftRight = ChainFixture::drain (f.processor->leftRightQueue);
    const auto midSide = ChainFixture::drain (f.processor->midSideQueue);
    // The bounds are loose because a queue may hold more than the size asked for. Staying below
    // 20000 of the 40000 pairs produced proves that pairs were dropped.
    ASSERT_GE (leftRight.size(), 8192u);
    ASSERT_LT (leftRight.size(), 20000u);
    ASSERT_EQ (midSide.size(), leftRight.size());

    for (size_t i = 0; i < leftRight.size(); ++i)
    {
        // Index i in a queue is frame i of the output only because the queue keeps the oldest
        // pairs and drops the newest.
        const auto L = expected.getSample (0, (int) i), R = expected.getSample (1, (int) i);
        ASSERT_EQ (leftRight[i], std::make_pair (L, R));
        // Mid and side are taken from the finished output, and the exact match requires the
        // processor to compute them in this same form. Left 0.6 and right 0.2 give 0.566 and
        // 0.283.
        ASSERT_EQ (midSide[i], std::make_pair ((L + R) / 1.4142135f, (L - R) / 1.4142135f));
    }
}

//==============================================================================
unsigned int readFpMode()
{
#if JUCE_USE_SSE_INTRINSICS
    // This register holds the rounding and denormal modes and also sticky exception flags, which
    // ordinary arithmetic can set. Keep floating-point calculations outside process() from coming
    // between the two readings, or they may differ for that reason alone.
    return _mm_getcsr();
#else
    // Without SSE intrinsics both readings are 0, so the comparison of modes passes by itself
    // there.
    return 0;
#endif
}

TEST (SignalChainDenormals, ProcessingTreatsSubnormalsAsZeroAndRestoresTheCallersMode)
{
    ChainFixture f;
    f.prepare (48000.0);

    const auto modeBefore = readFpMode();

    juce::AudioBuffer<float> signal (2, 16);
    // Both values lie below the smallest normal float, about 1.18e-38. The default settings pass
    // the input through, so a nonzero output would mean that they were processed as numbers.
    for (int i = 0; i < 16; ++i)
        signal.setSample (0, i, 1.0e-40f), signal.setSample (1, i, -3.0e-41f);

    f.process (signal);

    // With denormals-are-zero the subnormal input is read as zero; without it, it would come back.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (signal.getSample (ch, i), 0.0f);

    EXPECT_EQ (readFpMode(), modeBefore);
}
//==============================================================================
// One bad sample in an ordinary signal: infinite, NaN, or finite but so large that a square or a sum
// overflows. It must not poison what follows.
struct BadSample
{
    const char* name;
    float value;
    bool processedAsSilence; // an infinite or NaN input sample reads as 0
};

// The last two values are finite and so are not replaced by silence. The square of 1e30 is beyond
// the float range of about 3.4e38, and adding the largest float to itself gives infinity.
const BadSample badSamples[] = {
    { "NaN", std::numeric_limits<float>::quiet_NaN(), true },
    { "PlusInfinity", std::numeric_limits<float>::infinity(), true },
    { "MinusInfinity", -std::numeric_limits<float>::infinity(), true },
    { "Huge", 1.0e30f, false },
    { "LargestFloat", std::numeric_limits<float>::max(), false },
};

// Each of the first four entries turns on one stage that remembers earlier samples, so that a
// failure points to the stage that kept the bad value.
const std::vector<std::pair<const char*, std::vector<Setting>>> statefulSettings {
    { "BassMono", { { "bassMono", 1.0f } } },
    { "NoiseMid", with (cutoffs200And8k, { { "noiseMidAmt", 0.5f } }) },
    { "NoiseSide", { { "noiseSideAmt", 1.0f } } },
    { "Stereoize", { { "stereoize", 1.0f } } },
    { "EverythingOn", everythingOn },
};

// Processes 12 blocks of 512 with `bad` at frame `at` of block 2 (both channels when `both`), the noise
// seeded so that two runs draw the same numbers; returns the output.
juce::AudioBuffer<float> runWithBadSample (const std::vector<Setting>& settings, int channels, float bad, int at, bool both)
{
    // A new instance for each run, so nothing carries over from one bad sample to the next.
    ChainFixture f (channels);
    f.prepare (48000.0);
    f.apply (settings);
    f.processor->random.setSeed (99);
    auto signal = ChainFixture::makeSignal (channels, 12 * 512, 48000.0);
    signal.setSample (0, 2 * 512 + at, bad);

    // With one channel this is channel 0 again, so `both` then makes no difference to the input.
    if (both)
        signal.setSample (channels - 1, 2 * 512 + at, bad);

    f.processInBlocks (signal, { 512 });
    return signal;
}

TEST (SignalChainRecovery, OutputIsFiniteAgainFromTheBlockAfterABadSample)
{
    for (const auto& [settingName, settings] : statefulSettings)
        for (const auto& bad : badSamples)
            for (const int channels : { 2, 1 })
                for (const int at : { 100, 511 })
                    for (const bool both : { false, true })
                    {
                        SCOPED_TRACE (testing::Message() << settingName << ", " << bad.name << ", " << channels
                                                         << " channels, frame " << at << (both ? ", both channels" : ""));
                        const auto out = runWithBadSample (settings, channels, bad.value, at, both);

                        // Stereoize plays a huge sample again 4.3 ms later, and that echo may overflow in
                        // its own right: with it, the output is finite from the block after the echo.
                        const auto hasEcho = std::any_of (settings.begin(), settings.end(), [] (const Setting& x)
                                                          { return std::string (x.id) == "stereoize"; });
                        // At 48000 Hz the echo comes 206 frames later. A bad sample at frame 511
                        // of block 2 is frame 1535 of the signal, and its echo at 1741 falls in
                        // block 3, so output must be finite from frame 2048. Without an echo the
                        // limit is 1536.
                        const auto firstFinite = (hasEcho ? 4 : 3) * 512;

                        for (int ch = 0; ch < channels; ++ch)
                            for (int i = firstFinite; i < out.getNumSamples(); ++i)
                                ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << "channel " << ch << " frame " << i;

                        // An infinite or NaN input sample is exactly a silent one.
                        if (bad.processedAsSilence)
                        {
                            const auto silent = runWithBadSample (settings, channels, 0.0f, at, both);

                            // Compares the bytes of the whole run, including the block with the
                            // bad sample. With the same seed in both runs the noise is the same
                            // too, so no tolerance is needed.
                            for (int ch = 0; ch < channels; ++ch)
                                ASSERT_EQ (std::memcmp (out.getReadPointer (ch), silent.getReadPointer (ch),
                                                        sizeof (float) * (size_t) out.getNumSamples()),
                                           0)
                                    << "channel " << ch;
                        }
                    }
}

// Every rate the processor accepts, with everything on: no NaN or infinity comes out, also where the
// 120 Hz split would lie above Nyquist (below 240 Hz).
TEST (SignalChainRecovery, EveryAcceptedRateGivesFiniteOutput)
{
    // Half of 239 Hz is 119.5 Hz, just below the split, 240 Hz puts it exactly at Nyquist, and
    // 241.2 Hz leaves it 0.6 Hz below. At 1 and 50 Hz the 4.3 ms delay is shorter than one sample.
    for (const double rate : { 1.0, 50.0, 239.0, 240.0, 241.2, 1000.0, 8000.0, 44100.0, 768000.0, 1.0e7 })
    {
        SCOPED_TRACE (rate);
        ChainFixture f;
        f.prepare (rate);
        f.apply (everythingOn);
        auto signal = ChainFixture::makeSignal (2, 8192, rate);
        f.processInBlocks (signal, { 512, 7 });

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << "channel " << ch << " frame " << i;

        // The meters get their own check, since they are fed separately from the audio buffer.
        for (const auto& [a, b] : ChainFixture::drain (f.processor->leftRightQueue))
            ASSERT_TRUE (std::isfinite (a) && std::isfinite (b));
    }
}

} // namespace
