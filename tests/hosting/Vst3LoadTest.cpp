/*
 * Loads the built VST3 bundle through JUCE's hosting classes and checks what a host learns from
 * it: first the description found by scanning, then the parameters and bus layouts of a live
 * instance. Each test scans and instantiates afresh, so neither depends on the other. A failed
 * scan or instantiation ends the test at an ASSERT, before its result is dereferenced.
 */
#include "ExpectedParameters.h"

TEST (Vst3Hosting, HostSeesTheNameAndTheFifteenParametersThenItsBypass)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, VELK_VST3_BUNDLE);
    ASSERT_EQ (found.size(), 1) << VELK_VST3_BUNDLE;

    const auto& description = *found[0];
    EXPECT_EQ (description.name, "VELK");
    EXPECT_EQ (description.manufacturerName, "Halvane");
    EXPECT_EQ (description.version, "1.0.1");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    juce::String error;
    auto instance = format.createInstanceFromDescription (description, 44100.0, 1024, error);
    ASSERT_NE (instance, nullptr) << error;

    EXPECT_EQ (instance->getName(), "VELK");
    expectTheFifteenParameters (*instance, Order::plugins, Texts::fromThePlugin);

    // The framework's client adds the host bypass after the plug-in's own parameters.
    const auto& params = instance->getParameters();
    // Fifteen parameters of the plug-in plus one bypass make 16, with the bypass last.
    ASSERT_EQ (params.size(), 16);
    EXPECT_EQ (instance->getBypassParameter(), params.getLast());
    EXPECT_EQ (params.getLast()->getCurrentValueAsText(), "Off");
}

TEST (Vst3Hosting, AcceptsMonoAndStereoOnly)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, VELK_VST3_BUNDLE);
    ASSERT_EQ (found.size(), 1);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 44100.0, 1024, error);
    ASSERT_NE (instance, nullptr) << error;

    using Set = juce::AudioChannelSet;
    // One input and one output bus, so the four cases differ only in their channel sets.
    const auto layout = [] (const Set& in, const Set& out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    // Mono and stereo are each accepted above, but not mixed: input and output must match. The 5.1
    // case shows that matching alone is not enough either.
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
}
