#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class VELKAudioProcessor;

/** Drives one plug-in instance the way the framework's client and a host do:
    a scan on a temporary instance, creation through createPluginFilter, preparation for the
    largest block expected (again when a larger block arrives), processing under the callback lock. */
class HeadlessHost
{
public:
    /** What a host learns when it scans the plug-in. */
    struct ScanReport
    {
        struct Layout
        {
            juce::String name;
            bool accepted = false;
        };

        juce::String name;
        juce::StringArray inputBuses, outputBuses;
        juce::Array<Layout> layouts;
        int latencySamples = 0;
        double tailSeconds = 0.0;
        bool acceptsMidi = false, producesMidi = false, isMidiEffect = false;
        juce::StringArray programNames;
        int numParameters = 0;
    };

    /** Constructs a temporary processor, asks it everything a scan asks, and deletes it. */
    static ScanReport scan();

    /** Creates the instance with one input and one output bus of `numChannels` (1 or 2). */
    explicit HeadlessHost (int numChannels = 2);
    ~HeadlessHost();

    VELKAudioProcessor& processor() noexcept { return *instance; }
    int getNumChannels() const noexcept { return numChannels; }

    /** The first preparation: the host's rate and the largest block it will send. The client
        passes 1024 when the host does not say; a host that knows its largest block passes it. */
    void prepare (double sampleRate, int maximumBlockSize = 1024);

    bool isPrepared() const noexcept { return preparedBlockSize > 0; }
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }

    /** One host block, in place. A block larger than any before re-prepares first, on this thread. */
    void process (juce::AudioBuffer<float>& buffer);

    /** The parameter with this ID, or nullptr. */
    juce::RangedAudioParameter* findParameter (const juce::String& parameterID) const;

    /** Sets a stored value (0..1) as host automation does. */
    void setParameter (juce::RangedAudioParameter& parameter, float storedValue);

    juce::MemoryBlock getState();

    /** Hands the block to the instance as a host restoring a project does; ok when the plug-in took
        it, otherwise why not (it then kept its values). */
    juce::Result setState (const juce::MemoryBlock& state);

private:
    int numChannels;
    std::unique_ptr<VELKAudioProcessor> instance;
    double currentSampleRate = 0.0;
    int preparedBlockSize = 0;
    juce::MidiBuffer midi;

    JUCE_DECLARE_NON_COPYABLE (HeadlessHost)
};
