#include "engine/PluginProcessor.h"

#include "engine/EnvelopeFollowerPair.h"
#include "engine/GainFromDecibels.h"
#include "engine/NoiseSource.h"
#include "engine/Numerics.h"
#include "engine/ParamTypes.h"
#include "engine/ParameterIds.h"
#include "engine/StateBlock.h"
#include "engine/WidthParam.h"

#include <cmath>

using Numerics::sqrt2;

VELKAudioProcessor::VELKAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Params", createParameterLayout())
{
    const auto find = [this] (const char* id)
    {
        auto* value = parameters.getRawParameterValue (id);
        jassert (value != nullptr);
        return value;
    };

    raw.noiseMidAmt = find (ParameterIds::noiseMid.amount);
    raw.noiseSideAmt = find (ParameterIds::noiseSide.amount);
    raw.noiseMidRls = find (ParameterIds::noiseMid.release);
    raw.noiseSideRls = find (ParameterIds::noiseSide.release);
    raw.cutoffs[0] = find (ParameterIds::noiseMid.lowCut);
    raw.cutoffs[1] = find (ParameterIds::noiseMid.highCut);
    raw.cutoffs[2] = find (ParameterIds::noiseSide.lowCut);
    raw.cutoffs[3] = find (ParameterIds::noiseSide.highCut);
    raw.width = find (ParameterIds::width);
    raw.widthAutoGain = find (ParameterIds::widthAutoGain);
    raw.stereoize = find (ParameterIds::stereoize);
    raw.bassMono = find (ParameterIds::bassMono);
    raw.bypassAll = find (ParameterIds::bypassAll);
    raw.bypassNoiseMid = find (ParameterIds::noiseMid.bypass);
    raw.bypassNoiseSide = find (ParameterIds::noiseSide.bypass);
}

VELKAudioProcessor::~VELKAudioProcessor() = default;

const juce::String VELKAudioProcessor::getName() const { return "VELK"; }

void VELKAudioProcessor::prepareToPlay (double hostRate, int)
{
    // No host runs outside this range: a zero, negative or NaN rate breaks every coefficient and a huge
    // one asks for a delay line beyond memory. The chain then stays unprepared and passes audio through.
    if (! (hostRate >= minimumSampleRate && hostRate <= maximumSampleRate))
    {
        dspPrepared = false;
        return;
    }

    sampleRate = (float) hostRate;
    guiSampleRate.exchange (sampleRate);
    prepareChain (hostRate);
    isPrepared.exchange (true);
}

void VELKAudioProcessor::prepareChain (double hostRate)
{
    // If an allocation below throws, the half-prepared chain must not run.
    dspPrepared = false;

    for (auto* envelope : { &midEnvelope, &sideEnvelope })
    {
        envelope->prepare (sampleRate);
        envelope->setParameters (0.0f, 50.0f, true, true);
    }

    midLowCut.prepare (hostRate, TptFilter::highPass1);
    midHighCut.prepare (hostRate, TptFilter::lowPass1);
    sideLowCut.prepare (hostRate, TptFilter::highPass1);
    sideHighCut.prepare (hostRate, TptFilter::lowPass1);

    for (auto& value : lastCutoffValues)
        value = -1.0f;

    // 4.3 ms, truncated to whole samples.
    stereoizeDelay.prepare ((int) (sampleRate / 1000.0f * 4.3f));

    bassMonoCrossover.prepare (sampleRate);
    bassMonoCrossover.setCutoff (120.0f);

    // The follower coefficients depend on the rate: recompute them at the next block.
    cache.midRelease = cache.sideRelease = -1.0f;

    dspPrepared = true;
}

void VELKAudioProcessor::releaseResources() {}

void VELKAudioProcessor::updateParameters()
{
    const auto midAmount = raw.noiseMidAmt->load();
    const auto sideAmount = raw.noiseSideAmt->load();
    noiseMidOn = midAmount != 0.0f;
    noiseSideOn = sideAmount != 0.0f;

    // A path that is off keeps its last level.
    if (noiseMidOn)
        noiseMidDb = midAmount * 60.0f - 50.0f;

    if (noiseSideOn)
        noiseSideDb = sideAmount * 60.0f - 50.0f;

    // Setting an unchanged release again would give the same coefficients: skip the exponentials.
    const auto midRelease = raw.noiseMidRls->load();

    if (midRelease != cache.midRelease)
    {
        cache.midRelease = midRelease;
        midEnvelope.setParameters (0.0f, midRelease * 100.0f, true, true);
    }

    const auto sideRelease = raw.noiseSideRls->load();

    if (sideRelease != cache.sideRelease)
    {
        cache.sideRelease = sideRelease;
        sideEnvelope.setParameters (0.0f, sideRelease * 100.0f, true, true);
    }

    float cutoffs[4];

    for (int i = 0; i < 4; ++i)
        cutoffs[i] = raw.cutoffs[i]->load();

    TptFilter* const filters[4] = { &midLowCut, &midHighCut, &sideLowCut, &sideHighCut };

    for (int i = 0; i < 4; ++i)
    {
        if (cutoffs[i] != lastCutoffValues[i])
        {
            lastCutoffValues[i] = cutoffs[i];
            const auto& range = (i % 2 == 0) ? lowCutRange : highCutRange;
            filters[i]->setCutoff (range.convertFrom0to1 (cutoffs[i]), 0.707f);
        }
    }

    const auto width = raw.width->load();

    if (width != cache.width)
    {
        cache.width = width;

        if (width <= 0.5f)
        {
            sideGain = 2.0f * width;
            autoGainFactor = 1.0f;
        }
        else
        {
            const auto x = 2.0f * (width - 0.5f);
            sideGain = gainFromDecibels (x, 20.0f);
            autoGainFactor = gainFromDecibels (-x, 14.142136f);
        }
    }

    widthAutoGain = raw.widthAutoGain->load() != 0.0f;
    stereoizeAmount = raw.stereoize->load();
    bassMono = raw.bassMono->load() != 0.0f;
    bypassAll = raw.bypassAll->load() != 0.0f;
    bypassNoiseMid = raw.bypassNoiseMid->load() != 0.0f;
    bypassNoiseSide = raw.bypassNoiseSide->load() != 0.0f;
}

void VELKAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    for (auto channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (numInputs == 0 || ! dspPrepared)
        return;

    const int rIndex = numInputs != 1 ? 1 : 0;

    updateParameters();

    // Untouched audio, no meter data, every memory kept as it was.
    if (bypassAll || buffer.getNumChannels() <= rIndex)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (rIndex);

    for (int start = 0; start < numSamples; start += chunkSize)
        processChunk (left + start, right + start, juce::jmin (chunkSize, numSamples - start), rIndex == 0);
}

void VELKAudioProcessor::processChunk (float* left, float* right, int n, bool mono) noexcept
{
    auto& sc = scratch;

    // The chain runs in passes over the chunk: the blocks' recursions (followers, delay, noise filters,
    // crossover) in their own loops, the chain's plain arithmetic in loops the compiler can vectorise.
    // Each value still goes through exactly the operations of the per-sample chain.
    // An infinite or NaN input sample is processed as silence.
    for (int i = 0; i < n; ++i)
    {
        const auto L = Numerics::finiteOrZero (left[i]);
        const auto R = Numerics::finiteOrZero (right[i]);
        sc.inL[i] = L;
        sc.inR[i] = R;
        sc.level[i] = (std::abs (L) + std::abs (R)) * 0.5f;
        sc.mid0[i] = (L + R) / sqrt2;
    }

    stereoizeDelay.process (sc.mid0, sc.delayed, n);

    {
        const auto amount = stereoizeAmount;
        const auto gain = sideGain;

        for (int i = 0; i < n; ++i)
        {
            const auto d = sc.delayed[i] * amount;
            const auto L = sc.inL[i] + d;
            const auto R = sc.inR[i] - d;
            sc.m[i] = (L + R) / sqrt2;
            sc.s[i] = (L - R) / sqrt2 * gain;
        }

        if (widthAutoGain)
        {
            const auto factor = autoGainFactor;

            for (int i = 0; i < n; ++i)
            {
                sc.m[i] = sc.m[i] * factor;
                sc.s[i] = sc.s[i] * factor;
            }
        }
    }

    // The followers' levels are needed within the chunk only by the noise paths: while a path is on,
    // the followers run inside the noise loop, else inside the meter loop. Either way their recursion
    // overlaps other work.
    const auto followersWithNoise = noiseMidOn || noiseSideOn;
    EnvelopeFollowerPair followers (midEnvelope, sideEnvelope);

    if (followersWithNoise)
        followers = addNoise (n, followers);

    for (int i = 0; i < n; ++i)
    {
        const auto M = sc.m[i];
        const auto S = sc.s[i];
        sc.l[i] = (M + S) / sqrt2;
        sc.r[i] = (M - S) / sqrt2;
    }

    if (bassMono && n > 0)
    {
        float lastBands[4];
        bassMonoCrossover.foldBassToMono (sc.l, sc.r, n, lastBands);
        crossoverBands[0][0] = lastBands[0];
        crossoverBands[0][1] = lastBands[1];
        crossoverBands[1][0] = lastBands[2];
        crossoverBands[1][1] = lastBands[3];
    }

    // Meters: the mid/side pair first, then left/right; a full queue drops the pair.
    for (int i = 0; i < n; ++i)
    {
        sc.m[i] = (sc.l[i] + sc.r[i]) / sqrt2;
        sc.s[i] = (sc.l[i] - sc.r[i]) / sqrt2;
    }

    if (followersWithNoise)
    {
        for (int i = 0; i < n; ++i)
        {
            midSideQueue.tryEnqueue ({ sc.m[i], sc.s[i] });
            leftRightQueue.tryEnqueue ({ sc.l[i], sc.r[i] });
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            followers.step (sc.level[i]);
            midSideQueue.tryEnqueue ({ sc.m[i], sc.s[i] });
            leftRightQueue.tryEnqueue ({ sc.l[i], sc.r[i] });
        }
    }

    followers.store (midEnvelope, sideEnvelope);

    // With one channel, the right value is written last and so is what the channel keeps.
    if (mono)
    {
        for (int i = 0; i < n; ++i)
            left[i] = sc.r[i];
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            left[i] = sc.l[i];
            right[i] = sc.r[i];
        }
    }
}

// The followers go in and come back by value: a local whose address escaped would have to be kept in
// memory across the meter queues' fences, which puts a store and a load on the followers' recursion.
EnvelopeFollowerPair VELKAudioProcessor::addNoise (int n, EnvelopeFollowerPair followers) noexcept
{
    auto& sc = scratch;

    if (noiseMidDb != cache.noiseMidDb)
    {
        cache.noiseMidDb = noiseMidDb;
        cache.noiseMidGain = std::pow (10.0f, noiseMidDb / 20.0f);
    }

    if (noiseSideDb != cache.noiseSideDb)
    {
        cache.noiseSideDb = noiseSideDb;
        cache.noiseSideGain = std::pow (10.0f, noiseSideDb / 20.0f);
    }

    // The amplitude is the follower's level times the path's gain: the same number as ten to the
    // power of the summed decibels over twenty, without a logarithm and a power per sample.
    const auto midGain = cache.noiseMidGain, sideGainOfNoise = cache.noiseSideGain;
    NoiseSource noise (random);
    auto midLow = midLowCut.startRun(), midHigh = midHighCut.startRun();
    auto sideLow = sideLowCut.startRun(), sideHigh = sideHighCut.startRun();

    // A path that is on but bypassed adds nothing and draws nothing; it is still switched off by silence.
    auto midOn = noiseMidOn, sideOn = noiseSideOn;
    const auto midAdds = ! bypassNoiseMid, sideAdds = ! bypassNoiseSide;

    for (int i = 0; i < n; ++i)
    {
        followers.step (sc.level[i]);

        float midLevel, sideLevel;
        followers.levels (midLevel, sideLevel);

        // Silence switches a path off for the rest of the block, also if the level rises again.
        if (midOn && EnvelopeFollower::readsSilence (midLevel))
            midOn = false;

        if (sideOn && EnvelopeFollower::readsSilence (sideLevel))
            sideOn = false;

        // The mid path draws its number before the side path.
        if (midOn && midAdds)
            sc.m[i] = sc.m[i] + midHigh.lowPass (midLow.highPass (noise.nextSample (midLevel * midGain)));

        if (sideOn && sideAdds)
            sc.s[i] = sc.s[i] + sideHigh.lowPass (sideLow.highPass (noise.nextSample (sideLevel * sideGainOfNoise)));
    }

    noiseMidOn = midOn;
    noiseSideOn = sideOn;
    noise.storeTo (random);
    midLowCut.endRun (midLow);
    midHighCut.endRun (midHigh);
    sideLowCut.endRun (sideLow);
    sideHighCut.endRun (sideHigh);
    return followers;
}

double VELKAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VELKAudioProcessor::acceptsMidi() const { return false; }
bool VELKAudioProcessor::producesMidi() const { return false; }
bool VELKAudioProcessor::isMidiEffect() const { return false; }

// createEditor is defined with the window, in editor/PluginEditor.cpp: the engine knows nothing of it.

bool VELKAudioProcessor::hasEditor() const { return true; }

int VELKAudioProcessor::getNumPrograms() { return 1; }
int VELKAudioProcessor::getCurrentProgram() { return 0; }
void VELKAudioProcessor::setCurrentProgram (int) {}
const juce::String VELKAudioProcessor::getProgramName (int) { return {}; }
void VELKAudioProcessor::changeProgramName (int, const juce::String&) {}

void VELKAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState flushes the values and copies the tree under the state's lock; the XML work is outside it.
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VELKAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

juce::Result VELKAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    // Refused blocks (too short, another magic, a bad length, not XML, another root) change nothing.
    const auto reading = StateBlock::read (data, sizeInBytes);

    if (reading.xml == nullptr)
        return juce::Result::fail (reading.describe());

    // A tree the plug-in does not take comes back as a copy of the current state.
    auto tree = juce::ValueTree::fromXml (*reading.xml);
    const auto taken = StateBlock::completeRestoredTree (tree, parameters);

    // Only the replacement runs under the state's lock.
    parameters.replaceState (tree);
    return taken;
}

bool VELKAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessorValueTreeState::ParameterLayout VELKAudioProcessor::createParameterLayout()
{
    using namespace Qel::ParamTypes;
    using Bool = Qel::MetaParameter<juce::AudioParameterBool>;

    const juce::NormalisableRange<float> range (0.0f, 1.0f, 1e-7f, 1.0f);

    GenericRange::Options amountOptions;
    amountOptions.decimals = 0;
    amountOptions.appendSuffix = true;
    amountOptions.showPlusSign = true;
    amountOptions.suffix = " dB";
    amountOptions.minText = "-inf";

    GenericRange::Options releaseOptions;
    releaseOptions.decimals = 0;
    releaseOptions.appendSuffix = true;
    releaseOptions.showPlusSign = false;
    releaseOptions.suffix = "ms";

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;
    auto id = [] (const char* name)
    { return juce::ParameterID (name, 0); };

    params.push_back (std::make_unique<Bool> (id (ParameterIds::bypassAll), "Bypass All", false));
    params.push_back (std::make_unique<WidthParam> (id (ParameterIds::width), "Width", range, 0.5f));
    params.push_back (std::make_unique<Bool> (id (ParameterIds::widthAutoGain), "Width Auto Gain", false));
    params.push_back (std::make_unique<Precentage> (id (ParameterIds::stereoize), "Stereoize", range, 0.0f));
    params.push_back (std::make_unique<Bool> (id (ParameterIds::bassMono), "Bass Mono", false));

    const char* const pathNames[] = { "Mid", "Side" };

    for (size_t path = 0; path < std::size (ParameterIds::noise); ++path)
    {
        const auto& ids = ParameterIds::noise[path];
        const juce::String word = pathNames[path];
        const auto name = [&] (const char* what)
        { return "Noise " + word + " " + what; };

        params.push_back (std::make_unique<Bool> (id (ids.bypass), "Bypass Noise " + word, false));
        params.push_back (std::make_unique<LinearRange> (id (ids.amount), name ("Amount"), range, 0.0f, amountOptions, -50.0f, 10.0f));
        params.push_back (std::make_unique<LinearRange> (id (ids.release), name ("Release"), range, 0.5f, releaseOptions, 0.0f, 100.0f));
        params.push_back (std::make_unique<FullFrequencyRange> (id (ids.lowCut), name ("Low Cut"), range, 0.0f));
        params.push_back (std::make_unique<FullFrequencyRange> (id (ids.highCut), name ("High Cut"), range, 1.0f));
    }

    return { params.begin(), params.end() };
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The queues are cache-line aligned, so this new takes the aligned allocation path.
    static_assert (alignof (VELKAudioProcessor) >= 64);
    return new VELKAudioProcessor();
}
