#include "engine/PluginProcessor.h"

#include "engine/ParamTypes.h"
#include "engine/WidthParam.h"


VELKAudioProcessor::VELKAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Params", createParameterLayout())
{
}

VELKAudioProcessor::~VELKAudioProcessor() = default;

const juce::String VELKAudioProcessor::getName() const { return "VELK"; }

void VELKAudioProcessor::prepareToPlay (double sampleRate, int)
{
    guiSampleRate.exchange ((float) sampleRate);
    isPrepared.exchange (true);
}

void VELKAudioProcessor::releaseResources() {}

void VELKAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

double VELKAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VELKAudioProcessor::acceptsMidi() const { return false; }
bool VELKAudioProcessor::producesMidi() const { return false; }
bool VELKAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* VELKAudioProcessor::createEditor()
{
    // Until the product's own window stands, the host gets the framework's generic one.
    return new juce::GenericAudioProcessorEditor (*this);
}

bool VELKAudioProcessor::hasEditor() const { return true; }

int VELKAudioProcessor::getNumPrograms() { return 1; }
int VELKAudioProcessor::getCurrentProgram() { return 0; }
void VELKAudioProcessor::setCurrentProgram (int) {}
const juce::String VELKAudioProcessor::getProgramName (int) { return {}; }
void VELKAudioProcessor::changeProgramName (int, const juce::String&) {}

void VELKAudioProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void VELKAudioProcessor::setStateInformation (const void*, int)
{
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
    auto id = [] (const char* name) { return juce::ParameterID (name, 0); };

    params.push_back (std::make_unique<Bool> (id ("bypassAll"), "Bypass All", false));
    params.push_back (std::make_unique<WidthParam> (id ("width"), "Width", range, 0.5f));
    params.push_back (std::make_unique<Bool> (id ("widthAutoGain"), "Width Auto Gain", false));
    params.push_back (std::make_unique<Precentage> (id ("stereoize"), "Stereoize", range, 0.0f));
    params.push_back (std::make_unique<Bool> (id ("bassMono"), "Bass Mono", false));

    for (const juce::String word : { "Mid", "Side" })
    {
        const auto name = [&] (const char* what) { return "Noise " + word + " " + what; };
        const auto pid = [&] (const char* what) { return juce::ParameterID ("noise" + word + what, 0); };

        params.push_back (std::make_unique<Bool> (juce::ParameterID ("bypassNoise" + word, 0), "Bypass Noise " + word, false));
        params.push_back (std::make_unique<LinearRange> (pid ("Amt"), name ("Amount"), range, 0.0f, amountOptions, -50.0f, 10.0f));
        params.push_back (std::make_unique<LinearRange> (pid ("Rls"), name ("Release"), range, 0.5f, releaseOptions, 0.0f, 100.0f));
        params.push_back (std::make_unique<FullFrequencyRange> (pid ("LowCut"), name ("Low Cut"), range, 0.0f));
        params.push_back (std::make_unique<FullFrequencyRange> (pid ("HighCut"), name ("High Cut"), range, 1.0f));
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
