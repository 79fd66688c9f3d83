/*
 * Drives one plug-in instance without a window. scan() questions a temporary processor and deletes
 * it, while a constructed host keeps its own instance for its whole life. The constructor fixes
 * the bus layout, prepare() passes on the rate and block size, and process() then runs blocks in
 * place, preparing again when one outgrows the prepared size. preparedBlockSize carries that
 * state: zero means not prepared, and the destructor reads it as well.
 */
#include "host/HeadlessHost.h"

#include "engine/PluginProcessor.h"

namespace
{
VELKAudioProcessor* createInstance()
{
    return dynamic_cast<VELKAudioProcessor*> (createPluginFilter());
}

juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

HeadlessHost::ScanReport HeadlessHost::scan()
{
    std::unique_ptr<VELKAudioProcessor> temporary (createInstance());
    ScanReport report;
    report.name = temporary->getName();

    for (int i = 0; i < temporary->getBusCount (true); ++i)
        report.inputBuses.add (temporary->getBus (true, i)->getName() + " (" + temporary->getBus (true, i)->getCurrentLayout().getDescription() + ")");

    for (int i = 0; i < temporary->getBusCount (false); ++i)
        report.outputBuses.add (temporary->getBus (false, i)->getName() + " (" + temporary->getBus (false, i)->getCurrentLayout().getDescription() + ")");

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto surround = juce::AudioChannelSet::create5point1();

    const std::pair<const char*, juce::AudioProcessor::BusesLayout> candidates[] = {
        { "mono -> mono", makeLayout (mono, mono) },
        { "stereo -> stereo", makeLayout (stereo, stereo) },
        { "mono -> stereo", makeLayout (mono, stereo) },
        { "stereo -> mono", makeLayout (stereo, mono) },
        { "5.1 -> 5.1", makeLayout (surround, surround) },
    };

    // Each layout is only asked about, not applied, so the bus descriptions gathered above and the
    // latency and tail read below belong to the processor's initial layout.
    for (const auto& [name, layout] : candidates)
        report.layouts.add ({ name, temporary->checkBusesLayoutSupported (layout) });

    report.latencySamples = temporary->getLatencySamples();
    report.tailSeconds = temporary->getTailLengthSeconds();
    report.acceptsMidi = temporary->acceptsMidi();
    report.producesMidi = temporary->producesMidi();
    report.isMidiEffect = temporary->isMidiEffect();

    for (int i = 0; i < temporary->getNumPrograms(); ++i)
        report.programNames.add (temporary->getProgramName (i));

    report.numParameters = temporary->getParameters().size();
    return report;
}

HeadlessHost::HeadlessHost (int channels)
    : numChannels (channels),
      instance (createInstance())
{
    jassert (numChannels == 1 || numChannels == 2);
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    // The same set goes in and out, so a host for one channel runs mono to mono and a host for two
    // runs stereo to stereo. The layout is set before the first prepareToPlay, which may size its
    // buffers from the channel counts.
    instance->setBusesLayout (makeLayout (set, set));
}

HeadlessHost::~HeadlessHost()
{
    // releaseResources is the counterpart of prepareToPlay, so an instance that was never prepared
    // is not asked to release.
    if (isPrepared())
        instance->releaseResources();
}

void HeadlessHost::prepare (double sampleRate, int maximumBlockSize)
{
    jassert (maximumBlockSize > 0);
    currentSampleRate = sampleRate;
    preparedBlockSize = maximumBlockSize;
    // This stores what getSampleRate() and getBlockSize() report, and must come first so that code
    // run by prepareToPlay reads the new values.
    instance->setRateAndBufferSizeDetails (sampleRate, preparedBlockSize);
    instance->prepareToPlay (sampleRate, preparedBlockSize);
}

void HeadlessHost::process (juce::AudioBuffer<float>& buffer)
{
    jassert (buffer.getNumChannels() >= numChannels);

    // The prepared size only grows here. After prepare (48000, 1024), a block of 1500 samples
    // prepares again at 1500, and later blocks of 1024 run without another preparation.
    if (isPrepared() && buffer.getNumSamples() > preparedBlockSize)
    {
        preparedBlockSize = buffer.getNumSamples();
        instance->setRateAndBufferSizeDetails (currentSampleRate, preparedBlockSize);
        instance->prepareToPlay (currentSampleRate, preparedBlockSize);
    }

    const juce::ScopedLock lock (instance->getCallbackLock());
    // The buffer is a member reused for each block. Clearing it gives the plug-in no incoming
    // events and drops any it wrote during the previous block.
    midi.clear();
    instance->processBlock (buffer, midi);
}

juce::RangedAudioParameter* HeadlessHost::findParameter (const juce::String& parameterID) const
{
    return instance->parameters.getParameter (parameterID);
}

void HeadlessHost::setParameter (juce::RangedAudioParameter& parameter, float storedValue)
{
    // The gesture pair brackets the change for listeners, which see one complete touch of the
    // control: begin, value, end.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (storedValue);
    parameter.endChangeGesture();
}

juce::MemoryBlock HeadlessHost::getState()
{
    juce::MemoryBlock block;
    instance->getStateInformation (block);
    return block;
}

juce::Result HeadlessHost::setState (const juce::MemoryBlock& state)
{
    return instance->restoreState (state.getData(), (int) state.getSize());
}
