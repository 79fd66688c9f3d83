#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
// The stored values a block holds, by parameter ID.
std::map<juce::String, float> valuesIn (const juce::MemoryBlock& block)
{
    std::map<juce::String, float> values;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
        for (auto* child : xml->getChildIterator())
            values[child->getStringAttribute ("id")] = (float) child->getDoubleAttribute ("value");

    return values;
}
} // namespace

// The audio thread processes without pause while a host thread changes parameters, saves and
// restores: nothing may crash, the audio stays finite, and every restore reads back as saved.
TEST (ConcurrencyStress, RestoringWhileProcessingReadsBackEveryBlockAsSaved)
{
    VELKAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> stateThreadDone { false };
    std::atomic<int> blocksProcessed { 0 };
    std::atomic<bool> audioWentBad { false };

    // What the engine reads at the start of every block, whatever its processBlock does.
    std::vector<std::atomic<float>*> rawValues;

    for (auto* p : processor.getParameters())
        rawValues.push_back (processor.parameters.getRawParameterValue (dynamic_cast<juce::RangedAudioParameter*> (p)->paramID));

    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (1);

        // Bounded by blocks as well, should the other thread never finish.
        for (int block = 0; block < 200000 && ! stateThreadDone.load(); ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            for (auto* raw : rawValues)
                if (const auto v = raw->load(); ! (v >= 0.0f && v <= 1.0f))
                    audioWentBad = true;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        audioWentBad = true;

            ++blocksProcessed;
        } });

    // The window's side: the only consumer of the meter queues.
    std::thread meters ([&]
                        {
        std::pair<float, float> pair;

        while (! stateThreadDone.load())
        {
            while (processor.midSideQueue.tryDequeue (pair)) {}
            while (processor.leftRightQueue.tryDequeue (pair)) {}
            std::this_thread::yield();
        } });

    // The host's thread that saves and restores; this test's own thread is the message thread,
    // where the parameter state's timer writes the values into its tree meanwhile.
    std::atomic<int> mismatches { 0 };

    std::thread host ([&]
                      {
        juce::Random random (2);
        const auto& parameters = processor.getParameters();
        std::vector<juce::MemoryBlock> saved;
    
        for (int round = 0; round < 1000; ++round)
        {
            for (int n = 0; n < 5; ++n)
            {
                auto* parameter = parameters[random.nextInt (parameters.size())];
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (random.nextFloat());
                parameter->endChangeGesture();
            }

            juce::MemoryBlock block;
            processor.getStateInformation (block);
            saved.push_back (block);

            // Back to an earlier block, then check every parameter against it.
            const auto& earlier = saved[(size_t) random.nextInt ((int) saved.size())];
            processor.setStateInformation (earlier.getData(), (int) earlier.getSize());

            const auto expected = valuesIn (earlier);

            for (auto* p : parameters)
            {
                auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
                const auto found = expected.find (ranged->paramID);

                // What the audio thread reads: a host's raw in-between value of a switch reads as 0 or 1.
                if (found == expected.end() || found->second != processor.parameters.getRawParameterValue (ranged->paramID)->load())
                    ++mismatches;
            }

            juce::MemoryBlock again;
            processor.getStateInformation (again);

            if (again != earlier)
                ++mismatches;
        }

        stateThreadDone = true; });

    while (! stateThreadDone.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    host.join();
    audio.join();
    meters.join();

    EXPECT_EQ (mismatches.load(), 0);
    EXPECT_FALSE (audioWentBad.load());
    EXPECT_GT (blocksProcessed.load(), 0);
}
