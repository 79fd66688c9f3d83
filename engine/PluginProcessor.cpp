#include "engine/PluginProcessor.h"

#include "engine/ParamTypes.h"
#include "engine/StateBlock.h"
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

namespace
{
// Gives each parameter's element of a restored tree the value the parameter will really hold,
// before the parameter state takes the tree: the next block then holds an "id" and a "value"
// for every parameter and does not depend on the values before the restore. Values outside the
// range are limited here (the state would assert on them in debug builds) and switches rounded;
// a value that is no number ("nan" would pass the state's own limiting and reach the audio)
// counts as missing. Missing parameters take their defaults, appended in the state's ID order.
void completeRestoredTree (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state,
                           const juce::Array<juce::AudioProcessorParameter*>& all)
{
    const auto defaultOf = [] (juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getDefaultValue()); };
    juce::StringArray present;

    for (auto child : tree)
    {
        auto* parameter = state.getParameter (child.getProperty ("id").toString());

        if (parameter == nullptr)
            continue;

        present.addIfNotAlreadyThere (parameter->paramID);
        const auto& range = parameter->getNormalisableRange();
        const auto given = child.hasProperty ("value") ? (float) StateBlock::readNumber (child.getProperty ("value"))
                                                       : std::numeric_limits<float>::quiet_NaN();
        const auto value = std::isnan (given) ? defaultOf (*parameter) : juce::jlimit (range.start, range.end, given);
        const auto held = parameter->convertFrom0to1 (parameter->convertTo0to1 (value));

        // Replaced as a number, in its place: the state never reads the restored text itself.
        child.setProperty ("value", {}, nullptr);
        child.setProperty ("value", held, nullptr);
    }

    juce::StringArray missing;

    for (auto* p : all)
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ! present.contains (ranged->paramID))
            missing.add (ranged->paramID);

    missing.sort (false);

    for (const auto& id : missing)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", defaultOf (*state.getParameter (id)), nullptr);
        tree.appendChild (child, nullptr);
    }
}
} // namespace

void VELKAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState flushes the values and copies the tree under the state's lock; the XML work is outside it.
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VELKAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Refused blocks (too short, another magic, a bad length, not XML, another root) change nothing.
    const auto reading = StateBlock::read (data, sizeInBytes);

    if (reading.xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*reading.xml);
    completeRestoredTree (tree, parameters, getParameters());

    // Only the replacement runs under the state's lock.
    parameters.replaceState (tree);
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
