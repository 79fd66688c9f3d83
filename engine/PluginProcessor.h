#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ColourTheme.h"
#include "engine/SpscBlockQueue.h"

#include <atomic>

/** The VELK audio engine: fifteen parameters, the stereo-imaging chain, two meter queues. */
class VELKAudioProcessor : public juce::AudioProcessor
{
public:
    VELKAudioProcessor();
    ~VELKAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The fifteen parameters, in host order. */
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The theme table belongs to the message thread; the window reads and writes it.
    /** Index of the current row of the theme table, 0 to 10 (the settings store it one higher). */
    int currentTheme = 0;
    /** The eleven colour themes; the window writes only the last row, "Custom". */
    std::vector<ColourTheme> themes = ColourTheme::createTable();
    /** Where the window reads the table; always points at `themes`. */
    std::vector<ColourTheme>* themeTable = &themes;

    std::atomic<bool> isPrepared { false };
    std::atomic<float> guiSampleRate { 44100.0f };

    SpscBlockQueue midSideQueue { 8192 };
    SpscBlockQueue leftRightQueue { 8192 };

    juce::AudioProcessorValueTreeState parameters;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VELKAudioProcessor)
};
