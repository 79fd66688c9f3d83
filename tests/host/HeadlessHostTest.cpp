#include "host/HeadlessHost.h"

#include <gtest/gtest.h>

namespace
{
// Full stereoize: the mid signal comes back 4.3 ms later on both channels (206 samples at 48 kHz).
void setFullStereoize (HeadlessHost& host)
{
    auto* stereoize = host.findParameter ("stereoize");
    ASSERT_NE (stereoize, nullptr);
    host.setParameter (*stereoize, 1.0f);
}

juce::AudioBuffer<float> silence (int numSamples)
{
    juce::AudioBuffer<float> block (2, numSamples);
    block.clear();
    return block;
}
} // namespace

// As the framework's client does when a larger block arrives than it prepared for: it prepares
// again, on the audio thread, which clears the memories. A host that names its largest block
// up front is never re-prepared.
TEST (HeadlessHost, ABlockLargerThanPreparedPreparesAgainBeforeIt)
{
    struct Case
    {
        int preparedFor, nextBlock;
        int preparedAfter;
        bool echoHeard;
    };

    const Case cases[] = {
        { 1024, 1024, 1024, true },
        { 1024, 1025, 1025, false },
        { 1024, 4096, 4096, false },
        { 4096, 4096, 4096, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.preparedFor << " then " << c.nextBlock);
        HeadlessHost host;
        setFullStereoize (host);
        host.prepare (48000.0, c.preparedFor);
        EXPECT_EQ (host.getPreparedBlockSize(), c.preparedFor);

        // An impulse at the end of one block, whose echo falls into the next.
        auto first = silence (512);
        first.setSample (0, 511, 1.0f);
        first.setSample (1, 511, 1.0f);
        host.process (first);

        auto next = silence (c.nextBlock);
        host.process (next);

        EXPECT_EQ (host.getPreparedBlockSize(), c.preparedAfter);
        EXPECT_EQ (next.getMagnitude (0, c.nextBlock) > 0.1f, c.echoHeard);
    }
}
