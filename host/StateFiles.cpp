#include "host/StateFiles.h"

#include "engine/StateBlock.h"

juce::String StateFileLoad::describe() const
{
    switch (outcome)
    {
        case Outcome::loaded:     return "loaded";
        case Outcome::ignored:    return "ignored: " + reason;
        case Outcome::unreadable: return "cannot read: " + reason;
    }

    return {};
}

StateFileLoad loadStateFileInto (HeadlessHost& host, const juce::File& file)
{
    StateFileLoad load;
    juce::MemoryBlock block;

    if (! file.existsAsFile())
    {
        load.reason = "no such file " + file.getFullPathName();
        return load;
    }

    if (! file.loadFileAsData (block))
    {
        load.reason = "cannot open " + file.getFullPathName();
        return load;
    }

    // The processor decides; the reading only explains what it did.
    host.setState (block);

    const auto reading = StateBlock::read (block.getData(), (int) block.getSize());
    load.outcome = reading.verdict == StateBlock::Verdict::accepted ? StateFileLoad::Outcome::loaded
                                                                    : StateFileLoad::Outcome::ignored;
    if (! load.wasLoaded())
        load.reason = reading.describe();

    return load;
}

juce::Result saveStateFile (HeadlessHost& host, const juce::File& file)
{
    const auto block = host.getState();

    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot create the folder " + file.getParentDirectory().getFullPathName());

    if (! file.replaceWithData (block.getData(), block.getSize()))
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    return juce::Result::ok();
}

namespace
{
juce::RangedAudioParameter* find (HeadlessHost& host, const juce::String& parameterID, juce::Result& result)
{
    if (auto* parameter = host.findParameter (parameterID))
        return parameter;

    juce::StringArray ids;

    for (auto* p : host.processor().getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            ids.add (ranged->paramID);

    result = juce::Result::fail ("no parameter \"" + parameterID + "\" (the parameters are " + ids.joinIntoString (", ") + ")");
    return nullptr;
}
} // namespace

juce::Result setParameterFromText (HeadlessHost& host, const juce::String& parameterID, const juce::String& text)
{
    auto result = juce::Result::ok();

    if (auto* parameter = find (host, parameterID, result))
        host.setParameter (*parameter, parameter->getValueForText (text));

    return result;
}

juce::Result setParameterStoredValue (HeadlessHost& host, const juce::String& parameterID, const juce::String& value)
{
    auto result = juce::Result::ok();
    auto* parameter = find (host, parameterID, result);

    if (parameter == nullptr)
        return result;

    const auto trimmed = value.trim();
    const auto number = trimmed.getDoubleValue();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.+-eE") || ! (number >= 0.0 && number <= 1.0))
        return juce::Result::fail ("a stored value is a number from 0 to 1, not \"" + value + "\"");

    host.setParameter (*parameter, (float) number);
    return result;
}
