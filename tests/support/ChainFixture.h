/*
 * Owns a plugin processor with mono or stereo buses and offers the steps a test takes with it: set
 * parameters, prepare for a sample rate, then pass audio through in one call or in blocks of
 * chosen sizes. It also empties the processor's block queues into vectors and makes repeatable
 * input signals. Call prepare before processing, and keep blocks within the 1024 samples it
 * announces.
 */
#pragma once

#include "engine/PluginProcessor.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

/** One processor driven as the framework's client drives it, plus a few signal helpers. */
struct ChainFixture
{
    struct Setting
    {
        const char* id;
        float value;
    };

    /* Input and output get the same layout; a channel count other than 1 means stereo. */
    explicit ChainFixture (int numChannels = 2) : processor (std::make_unique<VELKAudioProcessor>())
    {
        const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor->setBusesLayout (layout);
    }

    void prepare (double rate)
    {
        /* Comes before prepareToPlay so that the processor already reports the new rate and block
           size while it prepares. */
        processor->setRateAndBufferSizeDetails (rate, 1024);
        processor->prepareToPlay (rate, 1024);
    }

    /* `stored` is the normalised value from 0 to 1, not the one in the parameter's own units. The
       id must exist, as the lookup result is used directly. */
    void set (const char* id, float stored) { processor->parameters.getParameter (id)->setValueNotifyingHost (stored); }

    void apply (std::initializer_list<Setting> settings)
    {
        for (const auto& s : settings)
            set (s.id, s.value);
    }

    /* Settings are applied in order, so the last one wins if an id occurs twice. */
    void apply (const std::vector<Setting>& settings)
    {
        for (const auto& s : settings)
            set (s.id, s.value);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }

    /** Processes `signal` in place in blocks of the given sizes, cycling through them. */
    void processInBlocks (juce::AudioBuffer<float>& signal, const std::vector<int>& blockSizes)
    {
        int start = 0;

        for (size_t k = 0; start < signal.getNumSamples(); ++k)
        {
            /* The last block is cut to what remains: 1000 samples with sizes {300, 500} give 300,
               500 and 200. The list must not be empty and its sizes must be positive, or the loop
               makes no progress. */
            const auto n = std::min (blockSizes[k % blockSizes.size()], signal.getNumSamples() - start);
            /* Refers to the signal's own memory instead of copying it, which is what makes the
               processing happen in place. */
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, n);
            process (block);
            start += n;
        }
    }

    /* Removes what it returns, so a second call yields just the pairs queued in between. */
    static std::vector<std::pair<float, float>> drain (SpscBlockQueue& queue)
    {
        std::vector<std::pair<float, float>> pairs;
        std::pair<float, float> p;

        while (queue.tryDequeue (p))
            pairs.push_back (p);

        return pairs;
    }

    /** A deterministic, wide-band stereo test signal with a stretch of digital silence in it. */
    static juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, double rate, int seed = 7)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        juce::Random rng (seed);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (float) (i / rate);
            /* Silences samples 6000 to 8999 of every 12000, so a signal needs more than 6000
               samples to contain any silence. */
            const auto gate = (i / 3000) % 4 == 2 ? 0.0f : 1.0f;
            const auto l = 0.5f * std::sin (6.2831853f * 110.0f * t) + 0.2f * std::sin (6.2831853f * 2500.0f * t)
                           + 0.1f * (rng.nextFloat() - 0.5f);
            /* Computed for mono too, so that the random sequence advances equally and the left
               channel is the same for either channel count. */
            const auto r = 0.4f * std::sin (6.2831853f * 165.0f * t + 0.3f) + 0.1f * (rng.nextFloat() - 0.5f);
            buffer.setSample (0, i, gate * l);

            if (numChannels > 1)
                buffer.setSample (1, i, gate * r);
        }

        return buffer;
    }

    std::unique_ptr<VELKAudioProcessor> processor;
};
