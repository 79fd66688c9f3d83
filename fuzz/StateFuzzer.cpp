// Feeds arbitrary bytes to the processor as a saved state. Nothing may crash, every parameter
// must stay a stored value from 0 to 1, a refused block must change nothing, and the block
// saved afterwards must be accepted and come back identical from a second instance. The saved
// block is a function of the parameter state's tree alone, so that round trip is checked again
// only when the tree or a value has changed since the last one: most inputs are refused and
// leave both alone.

#include "engine/PluginProcessor.h"
#include "engine/StateBlock.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void fault (const char* what, const juce::String& detail = {})
{
    std::fprintf (stderr, "state fuzzer: %s %s\n", what, detail.toRawUTF8());
    std::abort();
}

juce::Array<float> valuesOf (VELKAudioProcessor& processor)
{
    juce::Array<float> values;

    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();

        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            fault ("parameter out of 0..1:", parameter->getName (64) + " = " + juce::String (value));

        values.add (value);
    }

    return values;
}

// Notes any change to the tree the saved block is made from, including its replacement.
struct ChangeFlag : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { changed = true; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { changed = true; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { changed = true; }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { changed = true; }
    void valueTreeRedirected (juce::ValueTree&) override { changed = true; }

    bool changed = true;
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// The parameter state runs a timer, which needs the framework's runtime.
juce::ScopedJuceInitialiser_GUI* juceRuntime = nullptr;

// Two instances for all inputs, as a host reuses its instance for one project after another.
VELKAudioProcessor* first = nullptr;
VELKAudioProcessor* second = nullptr;
ChangeFlag* firstChanged = nullptr;

// The values the last checked round trip started from.
juce::Array<float> checkedValues;

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    first = new VELKAudioProcessor();
    second = new VELKAudioProcessor();
    firstChanged = new ChangeFlag();
    first->parameters.state.addListener (firstChanged);

    // Registered after the first timer exists, so this runs before the framework's own
    // end-of-program clean-up, which must come last.
    std::atexit ([]
                 {
        first->parameters.state.removeListener (firstChanged);
        delete firstChanged;
        delete second;
        delete first;
        delete juceRuntime; });

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    const auto before = valuesOf (*first);
    first->setStateInformation (data, (int) size);
    const auto restored = valuesOf (*first);

    // Read a second time only where the verdict matters: reading costs most on large inputs.
    if (restored != before && StateBlock::read (data, (int) size).verdict != StateBlock::Verdict::accepted)
        fault ("a refused block changed the parameters");

    if (! firstChanged->changed && restored == checkedValues)
        return 0;

    juce::MemoryBlock saved;
    first->getStateInformation (saved);

    if (const auto reading = StateBlock::read (saved.getData(), (int) saved.getSize()); reading.verdict != StateBlock::Verdict::accepted)
        fault ("the saved block is refused:", reading.describe());

    second->setStateInformation (saved.getData(), (int) saved.getSize());

    if (valuesOf (*second) != restored)
        fault ("the saved block restores other values");

    juce::MemoryBlock savedAgain;
    second->getStateInformation (savedAgain);

    if (savedAgain != saved)
        fault ("the saved block does not round-trip:", saved.toBase64Encoding() + " / " + savedAgain.toBase64Encoding());

    checkedValues = restored;
    firstChanged->changed = false;
    return 0;
}
