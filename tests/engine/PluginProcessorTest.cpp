/*
 * Checks the processor as a host drives it: creation through the plugin entry point, identity,
 * buses, preparation, processing and programs. Each test starts from a new, unprepared processor
 * with default parameters. The tests of the chain compare a buffer bit for bit with its input: an
 * unprepared or refused chain has to leave the samples alone, and parameters such as width are set
 * beforehand so that a chain that ran by mistake would show. Bad rates and memory failures are
 * also tried on a processor prepared earlier, since a failed preparation must stop a running
 * chain.
 */
#include "engine/PluginProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>

namespace
{
using Set = juce::AudioChannelSet;

juce::AudioProcessor::BusesLayout layoutOf (const Set& in, const Set& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// White noise from -1 to 1 (nextFloat gives 0 up to but not including 1). The fixed seed makes
// repeated calls of the same size return the same samples, and the channels differ because the
// second continues the sequence of the first.
juce::AudioBuffer<float> noise (int channels, int samples)
{
    juce::Random random (42);
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}

// Compares bits, not values, so even a change from 0 to -0 counts as a difference. The sizes are
// compared first, because memcmp would read past the end of a shorter buffer.
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

struct PluginProcessorTest : public ::testing::Test
{
    // createPluginFilter returns the base class and hands over ownership; the cast gives null if
    // it made some other processor, which the first test checks.
    std::unique_ptr<VELKAudioProcessor> processor { dynamic_cast<VELKAudioProcessor*> (createPluginFilter()) };
};
} // namespace

TEST_F (PluginProcessorTest, EntryPointCreatesAnAlignedProcessor)
{
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (processor.get()) % 64, 0u);
    // The queues are members, so their alignment holds only if the whole object is placed on a
    // suitable boundary as well.
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (&processor->midSideQueue) % 64, 0u);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (&processor->leftRightQueue) % 64, 0u);
}

TEST_F (PluginProcessorTest, ReportsItsIdentity)
{
    EXPECT_EQ (processor->getName(), "VELK");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor->getLatencySamples(), 0);
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getBypassParameter(), nullptr);
    EXPECT_EQ (processor->getParameters().size(), 15);
    EXPECT_EQ (processor->parameters.state.getType().toString(), "Params");
    EXPECT_EQ (processor->parameters.undoManager, nullptr);
}

TEST_F (PluginProcessorTest, StartsWithStereoInputAndOutputBuses)
{
    ASSERT_EQ (processor->getBusCount (true), 1);
    ASSERT_EQ (processor->getBusCount (false), 1);

    const auto* input = processor->getBus (true, 0);
    const auto* output = processor->getBus (false, 0);
    EXPECT_EQ (input->getName(), "Input");
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (input->getCurrentLayout(), Set::stereo());
    EXPECT_EQ (output->getCurrentLayout(), Set::stereo());
    EXPECT_TRUE (input->isEnabled());
    EXPECT_TRUE (output->isEnabled());
    EXPECT_TRUE (input->isEnabledByDefault());
    EXPECT_TRUE (output->isEnabledByDefault());
}

TEST_F (PluginProcessorTest, StartsUnpreparedAtTheDefaultRate)
{
    EXPECT_FALSE (processor->isPrepared.load());
    EXPECT_EQ (processor->guiSampleRate.load(), 44100.0f);
    EXPECT_EQ (processor->midSideQueue.sizeApprox(), 0u);
    EXPECT_EQ (processor->leftRightQueue.sizeApprox(), 0u);
}

TEST_F (PluginProcessorTest, UnpreparedProcessorLeavesAudioUntouched)
{
    for (const int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        const auto set = channels == 1 ? Set::mono() : Set::stereo();
        ASSERT_TRUE (processor->setBusesLayout (layoutOf (set, set)));

        // Parameters that would change the sound once prepared.
        processor->parameters.getParameter ("width")->setValueNotifyingHost (1.0f);
        processor->parameters.getParameter ("stereoize")->setValueNotifyingHost (1.0f);
        processor->parameters.getParameter ("noiseMidAmt")->setValueNotifyingHost (1.0f);

        const auto input = noise (channels, 512);
        auto buffer = input;
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);

        EXPECT_TRUE (sameSamples (buffer, input));
        EXPECT_TRUE (midi.isEmpty());
        EXPECT_EQ (processor->midSideQueue.sizeApprox(), 0u);
        EXPECT_EQ (processor->leftRightQueue.sizeApprox(), 0u);
        EXPECT_FALSE (processor->isPrepared.load());
    }
}

TEST_F (PluginProcessorTest, PreparingPublishesTheRateAndStaysPrepared)
{
    processor->prepareToPlay (48000.0, 1024);
    EXPECT_TRUE (processor->isPrepared.load());
    EXPECT_EQ (processor->guiSampleRate.load(), 48000.0f);

    processor->prepareToPlay (96000.0, 2048);
    EXPECT_TRUE (processor->isPrepared.load());
    EXPECT_EQ (processor->guiSampleRate.load(), 96000.0f);

    processor->prepareToPlay (22050.0, 64);
    EXPECT_EQ (processor->guiSampleRate.load(), 22050.0f);

    // Releasing resets nothing.
    processor->releaseResources();
    EXPECT_TRUE (processor->isPrepared.load());
    EXPECT_EQ (processor->guiSampleRate.load(), 22050.0f);
}

// A rate no host runs at (none, negative, NaN, absurdly high) would break every coefficient or ask for a
// delay line beyond memory: the chain stays unprepared, the audio passes untouched and the window keeps
// the rate it had.
TEST_F (PluginProcessorTest, RateOutsideOneHertzToTenMegahertzLeavesTheChainUnprepared)
{
    // 1.0e7 * (1.0 + 1.0e-9) is 10000000.01, just past the upper end. As a float it would round to
    // 1.0e7 and be taken, so the check has to be made on the double. NaN compares false with every
    // number, so a plain "too low or too high" test would not refuse it.
    const double refused[] = { 0.0, -48000.0, 0.5, 1.0e7 * (1.0 + 1.0e-9), 1.0e300,
                               std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() };
    processor->parameters.getParameter ("width")->setValueNotifyingHost (0.0f);

    for (const auto rate : refused)
    {
        SCOPED_TRACE (rate);
        auto fresh = std::make_unique<VELKAudioProcessor>();
        fresh->parameters.getParameter ("width")->setValueNotifyingHost (0.0f);

        // A refusal must hold from both states: the new processor was never prepared, the
        // fixture's one has just been prepared at 48000 Hz.
        for (auto* p : { fresh.get(), processor.get() })
        {
            if (p == processor.get())
                p->prepareToPlay (48000.0, 1024);

            const auto rateBefore = p->guiSampleRate.load();
            const auto preparedBefore = p->isPrepared.load();
            p->prepareToPlay (rate, 1024);
            EXPECT_EQ (p->guiSampleRate.load(), rateBefore);
            // isPrepared keeps its value, so on the fixture's processor it stays true while the
            // chain no longer runs. It does not tell whether audio is being processed; dspPrepared
            // does.
            EXPECT_EQ (p->isPrepared.load(), preparedBefore);

            const auto input = noise (2, 512);
            auto buffer = input;
            juce::MidiBuffer midi;
            p->processBlock (buffer, midi);
            // With width at 0 a running chain would make both channels equal, so unchanged noise
            // shows that it did not run.
            EXPECT_TRUE (sameSamples (buffer, input));
            EXPECT_EQ (p->leftRightQueue.sizeApprox(), 0u);
        }
    }

    // Both ends of the range are taken.
    for (const auto rate : { 1.0, 1.0e7 })
    {
        processor->prepareToPlay (rate, 1024);
        EXPECT_EQ (processor->guiSampleRate.load(), (float) rate);
        EXPECT_TRUE (processor->dspPrepared);
    }
}

// Every allocation of a preparation may find no memory; wherever it fails, the half-prepared chain
// must not run: the audio passes untouched until a preparation succeeds.
TEST_F (PluginProcessorTest, PreparationThatRunsOutOfMemoryPartWayLeavesTheAudioUntouched)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation hooks are off in sanitizer builds";

    processor->parameters.getParameter ("width")->setValueNotifyingHost (0.0f);
    processor->parameters.getParameter ("bassMono")->setValueNotifyingHost (1.0f);
    // Starts from a working chain, so that the failures below have to switch it off.
    processor->prepareToPlay (44100.0, 1024);
    const auto input = noise (2, 512);
    juce::MidiBuffer midi;

    long failing = 1;

    // Round n lets the n-th allocation of the preparation fail. If a preparation made 5
    // allocations, rounds 1 to 5 would throw, and round 6 would succeed and leave the loop with
    // failing at 6.
    for (;; ++failing)
    {
        // Ends the test if the preparation keeps failing, where the loop would otherwise run on
        // and on.
        ASSERT_LT (failing, 1000);
        bool threw = false;

        try
        {
            // Lives inside the try block, so it is destroyed before the handler runs and the
            // checks below allocate normally.
            AllocationCounter::Scope scope;
            scope.failNew (failing);
            processor->prepareToPlay (96000.0, 1024);
        }
        catch (const std::bad_alloc&)
        {
            threw = true;
        }

        if (! threw)
            break;

        SCOPED_TRACE (failing);
        EXPECT_FALSE (processor->dspPrepared);
        auto buffer = input;
        processor->processBlock (buffer, midi);
        EXPECT_TRUE (sameSamples (buffer, input));
        EXPECT_EQ (processor->leftRightQueue.sizeApprox(), 0u);
    }

    // Some allocation did fail, and the preparation that found memory runs the chain again.
    EXPECT_GT (failing, 1);
    EXPECT_TRUE (processor->dspPrepared);
    auto buffer = input;
    processor->processBlock (buffer, midi);
    EXPECT_FALSE (sameSamples (buffer, input));
    // Width 0 leaves only what both channels have in common, so left and right come out equal.
    EXPECT_EQ (buffer.getSample (0, 100), buffer.getSample (1, 100));
}

TEST_F (PluginProcessorTest, AcceptsOnlyMonoToMonoAndStereoToStereo)
{
    // Equal input and output are not enough: 5.1, quad and LCR are refused even when both sides
    // match.
    const struct
    {
        const char* what;
        Set in, out;
        bool accepted;
    } cases[] = {
        { "mono -> mono", Set::mono(), Set::mono(), true },
        { "stereo -> stereo", Set::stereo(), Set::stereo(), true },
        { "mono -> stereo", Set::mono(), Set::stereo(), false },
        { "stereo -> mono", Set::stereo(), Set::mono(), false },
        { "5.1 -> 5.1", Set::create5point1(), Set::create5point1(), false },
        { "stereo -> 5.1", Set::stereo(), Set::create5point1(), false },
        { "5.1 -> stereo", Set::create5point1(), Set::stereo(), false },
        { "quad -> quad", Set::quadraphonic(), Set::quadraphonic(), false },
        { "LCR -> LCR", Set::createLCR(), Set::createLCR(), false },
        { "disabled -> stereo", Set::disabled(), Set::stereo(), false },
        { "stereo -> disabled", Set::stereo(), Set::disabled(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (processor->isBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted);
        // The framework's own check compares the number of buses before it asks
        // isBusesLayoutSupported; layoutOf gives one bus each way, so both answers must agree.
        EXPECT_EQ (processor->checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted);
    }

    // A refused layout leaves the current one in place.
    EXPECT_FALSE (processor->setBusesLayout (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_EQ (processor->getChannelLayoutOfBus (true, 0), Set::stereo());
    EXPECT_EQ (processor->getChannelLayoutOfBus (false, 0), Set::stereo());

    EXPECT_TRUE (processor->setBusesLayout (layoutOf (Set::mono(), Set::mono())));
    EXPECT_EQ (processor->getTotalNumInputChannels(), 1);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 1);
}

TEST_F (PluginProcessorTest, HasOneUnnamedProgramThatCannotBeChanged)
{
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), juce::String());

    processor->setCurrentProgram (0);
    // Index 3 does not exist and has to be ignored just as the valid index 0 changes nothing.
    processor->setCurrentProgram (3);
    processor->changeProgramName (0, "Renamed");

    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), juce::String());

    // Choosing a program must not touch the parameters either.
    for (auto* p : processor->getParameters())
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (64);
}
