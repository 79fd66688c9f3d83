#include "support/AllocationCounter.h"
#include "support/ChainFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST (RealtimeSafety, AllocationCounterSeesAllocationsOnItsThread)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation hooks are off in sanitizer builds";

    // Kept in a volatile so the compiler cannot drop the allocations.
    void* volatile sink = nullptr;
    AllocationCounter::Scope scope;
    auto* p = new int (3);
    sink = p;
    delete p;
    auto* m = std::malloc (10);
    sink = m;
    std::free (m);
    juce::HeapBlock<float> block (100);
    sink = block.get();
    EXPECT_EQ (scope.count(), 3);
    juce::ignoreUnused (sink);
}

// Every combination of the switches and paths, with cutoffs, releases and width moving between blocks,
// blocks of many sizes (the larger than the working chunk among them) and queues that fill up.
TEST (RealtimeSafety, ProcessBlockNeverAllocates)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation hooks are off in sanitizer builds";

    const char* switches[] = { "bypassAll", "widthAutoGain", "bassMono", "bypassNoiseMid", "bypassNoiseSide" };
    const int blockSizes[] = { 512, 1, 0, 300, 1024, 17 };

    for (int channels : { 2, 1 })
    {
        ChainFixture f (channels);
        f.prepare (48000.0);
        auto signal = ChainFixture::makeSignal (channels, 1024, 48000.0);
        juce::AudioBuffer<float> block (channels, 1024);
        long allocations = 0;
        int blockIndex = 0;

        for (int combination = 0; combination < 256; ++combination)
        {
            for (int s = 0; s < 5; ++s)
                f.set (switches[s], (combination >> s) & 1 ? 1.0f : 0.0f);

            f.set ("noiseMidAmt", (combination & 32) ? 0.7f : 0.0f);
            f.set ("noiseSideAmt", (combination & 64) ? 0.4f : 0.0f);
            f.set ("stereoize", (combination & 128) ? 1.0f : 0.0f);

            for (int k = 0; k < 3; ++k, ++blockIndex)
            {
                f.set ("width", (float) (blockIndex % 11) / 10.0f);
                f.set ("noiseMidLowCut", (float) (blockIndex % 7) / 7.0f);
                f.set ("noiseMidHighCut", 1.0f - (float) (blockIndex % 5) / 9.0f);
                f.set ("noiseSideLowCut", (float) (blockIndex % 3) / 4.0f);
                f.set ("noiseSideHighCut", 1.0f - (float) (blockIndex % 13) / 20.0f);
                f.set ("noiseMidRls", (float) (blockIndex % 4) / 3.0f);
                f.set ("noiseSideRls", (float) (blockIndex % 6) / 5.0f);

                const auto n = blockSizes[blockIndex % 6];
                block.setSize (channels, n, false, false, true);

                for (int ch = 0; ch < channels; ++ch)
                    block.copyFrom (ch, 0, signal, ch, 0, n);

                juce::MidiBuffer midi;
                {
                    AllocationCounter::Scope scope;
                    f.processor->processBlock (block, midi);
                    allocations += scope.count();
                }
            }

            ASSERT_EQ (allocations, 0) << "combination " << combination << ", " << channels << " channel(s)";
        }

        // Nobody drained them: the queues were full for most of the blocks above.
        EXPECT_GE (f.processor->leftRightQueue.sizeApprox(), 8192u);
    }
}

// A loud signal, then digital silence: the output must end in exact zeros and never carry a subnormal,
// with every memory-keeping part of the chain switched on.
TEST (RealtimeSafety, DecayingTailEndsInExactZeros)
{
    for (int channels : { 2, 1 })
    {
        SCOPED_TRACE (channels);
        ChainFixture f (channels);
        f.apply ({ { "width", 1.0f }, { "widthAutoGain", 1.0f }, { "stereoize", 1.0f }, { "bassMono", 1.0f }, { "noiseMidAmt", 1.0f }, { "noiseSideAmt", 1.0f }, { "noiseMidRls", 1.0f }, { "noiseSideRls", 1.0f } });
        f.prepare (44100.0);

        auto loud = ChainFixture::makeSignal (channels, 8192, 44100.0);
        f.processInBlocks (loud, { 512 });

        int subnormals = 0, lastNonZero = -1;
        const int silentBlocks = 1200;

        for (int b = 0; b < silentBlocks; ++b)
        {
            juce::AudioBuffer<float> silence (channels, 512);
            silence.clear();
            f.process (silence);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 512; ++i)
                {
                    const auto x = silence.getSample (ch, i);
                    subnormals += std::fpclassify (x) == FP_SUBNORMAL ? 1 : 0;

                    if (x != 0.0f)
                        lastNonZero = b * 512 + i;
                }
        }

        EXPECT_EQ (subnormals, 0);
        // The crossover rings out within a few seconds, the followers (100 ms release) a little later;
        // the rest of the silence is exact zeros.
        EXPECT_LT (lastNonZero, (silentBlocks - 50) * 512);

        auto& x = f.processor->bassMonoCrossover;
        for (const auto* memory : { &x.lowPassState1, &x.lowPassState2, &x.highPassState1, &x.highPassState2 })
            for (const auto& channel : *memory)
                for (const auto v : channel)
                    EXPECT_EQ (v, 0.0f);

        EXPECT_EQ (f.processor->midEnvelope.state, 0.0f);
        EXPECT_EQ (f.processor->sideEnvelope.state, 0.0f);
    }
}
} // namespace
