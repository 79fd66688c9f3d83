#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/CircularDelayLine.h"
#include "engine/ColourTheme.h"
#include "engine/EnvelopeFollower.h"
#include "engine/EnvelopeFollowerPair.h"
#include "engine/LinkwitzRileyCrossover.h"
#include "engine/ParamTypes.h"
#include "engine/SpscBlockQueue.h"
#include "engine/TptFilter.h"

#include <atomic>
#include <vector>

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

    /** setStateInformation, telling what became of the block: ok when the state was taken, otherwise
        why not (the parameters then keep their values). Hosts learn nothing of it; tools report it. */
    juce::Result restoreState (const void* data, int sizeInBytes);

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
    /** The current row of the theme table. */
    const ColourTheme& currentThemeRow() const
    {
        jassert (juce::isPositiveAndBelow (currentTheme, (int) themeTable->size()));
        return (*themeTable)[(size_t) currentTheme];
    }

    std::atomic<bool> isPrepared { false };
    std::atomic<float> guiSampleRate { 44100.0f };

    SpscBlockQueue midSideQueue { 8192 };
    SpscBlockQueue leftRightQueue { 8192 };

    juce::AudioProcessorValueTreeState parameters;

    //==============================================================================
    // The signal chain. Written only by prepareToPlay and by processBlock (through updateParameters).

    /** Reads the parameters once per block into the working values below. */
    void updateParameters();

    /** The noise path is active in the current block. */
    bool noiseMidOn = false, noiseSideOn = false;
    /** Noise level in dB relative to the path's envelope (-50 to +10). */
    float noiseMidDb = -50.0f, noiseSideDb = -50.0f;
    /** Multiplier of the side signal, from "width". */
    float sideGain = 1.0f;
    /** Apply autoGainFactor to mid and side. */
    bool widthAutoGain = false;
    /** Multiplier of mid and side while widthAutoGain is on. */
    float autoGainFactor = 1.0f;
    /** Gain of the delayed mid signal. */
    float stereoizeAmount = 0.0f;
    /** The four switches. */
    bool bassMono = false, bypassAll = false, bypassNoiseMid = false, bypassNoiseSide = false;
    /** processBlock does nothing until prepareToPlay has set this. */
    bool dspPrepared = false;
    /** Current sample rate in Hz. */
    float sampleRate = 44100.0f;
    /** The one noise source of both noise paths. */
    juce::Random random;
    /** Input-level followers of the mid and the side noise path (dB, RMS, attack 0 ms). */
    EnvelopeFollower midEnvelope, sideEnvelope;
    /** Stored cutoff values to Hz, 20 Hz to 20 kHz logarithmic. */
    juce::NormalisableRange<float> lowCutRange { Qel::makeLogRange (20.0f, 20000.0f) };
    juce::NormalisableRange<float> highCutRange { Qel::makeLogRange (20.0f, 20000.0f) };
    /** The noise filters: first-order high-passes as the low cuts, low-passes as the high cuts. */
    TptFilter midLowCut, midHighCut, sideLowCut, sideHighCut;
    /** Cutoff values last applied: mid low, mid high, side low, side high; -1 forces the next block to apply them. */
    float lastCutoffValues[4] { -1.0f, -1.0f, -1.0f, -1.0f };
    /** Memory of the mid signal for stereoize, 4.3 ms. */
    CircularDelayLine stereoizeDelay;
    /** The 120 Hz band split of bass mono. */
    LinkwitzRileyCrossover bassMonoCrossover;
    /** Band split of the last frame, [channel][low, high]. */
    std::vector<std::vector<float>> crossoverBands { { 0.0f, 0.0f }, { 0.0f, 0.0f } };

    /** The sample rates in Hz that prepareToPlay accepts; any other leaves the chain unprepared and
        the published rate as it was. */
    static constexpr double minimumSampleRate = 1.0, maximumSampleRate = 1.0e7;

private:
    void prepareChain (double hostRate);
    void processChunk (float* left, float* right, int numSamples, bool mono) noexcept;
    EnvelopeFollowerPair addNoise (int numSamples, EnvelopeFollowerPair followers) noexcept;

    /** Raw parameter values, looked up once at construction. */
    struct RawParameters
    {
        std::atomic<float>* noiseMidAmt = nullptr;
        std::atomic<float>* noiseSideAmt = nullptr;
        std::atomic<float>* noiseMidRls = nullptr;
        std::atomic<float>* noiseSideRls = nullptr;
        std::atomic<float>* cutoffs[4] {};
        std::atomic<float>* width = nullptr;
        std::atomic<float>* widthAutoGain = nullptr;
        std::atomic<float>* stereoize = nullptr;
        std::atomic<float>* bassMono = nullptr;
        std::atomic<float>* bypassAll = nullptr;
        std::atomic<float>* bypassNoiseMid = nullptr;
        std::atomic<float>* bypassNoiseSide = nullptr;
    } raw;

    /** Inputs of the last coefficient computations, so unchanged values cost nothing. */
    struct Cache
    {
        float midRelease = -1.0f, sideRelease = -1.0f;
        float width = -1.0f;
        float noiseMidDb = 1.0e9f, noiseSideDb = 1.0e9f;
        float noiseMidGain = 0.0f, noiseSideGain = 0.0f;
    } cache;

    /** Working memory of one chunk of a block; sized once, so processBlock never allocates. */
    static constexpr int chunkSize = 256;
    // Each row is padded by one cache line, so that no two rows start a multiple of 4 KB apart: a store to
    // one row and a load from another at the same index would otherwise look alike to the processor.
    static constexpr int rowSize = chunkSize + 16;
    struct alignas (64) Scratch
    {
        float inL[rowSize], inR[rowSize];
        float level[rowSize], mid0[rowSize], delayed[rowSize];
        float m[rowSize], s[rowSize];
        float l[rowSize], r[rowSize];
    };
    Scratch scratch {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VELKAudioProcessor)
};
