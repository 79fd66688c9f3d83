/*
 * Turns `--set` and `--set-value` arguments into parameter changes on a headless host, in two
 * passes. readParameterOption collects settings while a command walks its arguments;
 * applyParameterOptions later looks up each ID and converts its text, so an unknown ID or unusable
 * value shows only then. Problems travel as juce::Result until one of those two functions turns
 * them into a failed command.
 */
#include "host/ParameterOptions.h"

#include "engine/PluginProcessor.h"

#include <cmath>

namespace
{
[[noreturn]] void fail (const juce::String& command, const juce::String& message)
{
    juce::ConsoleApplication::fail (command + ": " + message, 2);
    std::abort(); // fail() always throws
}

// Looks no further than the first digit and leaves the rest of the text to the caller. For "-.5"
// the sign and the point are dropped and "5" passes; for "-inf" the "i" fails.
bool startsWithNumber (const juce::String& text)
{
    auto t = text.trimStart();

    if (t.startsWithChar ('+') || t.startsWithChar ('-'))
        t = t.substring (1).trimStart();

    if (t.startsWithChar ('.'))
        t = t.substring (1);

    return t.isNotEmpty() && juce::CharacterFunctions::isDigit (t[0]);
}

juce::String parameterIDs (HeadlessHost& host)
{
    juce::StringArray ids;

    // Only ranged parameters carry the paramID read here, so others are left out of the list.
    for (auto* p : host.processor().getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            ids.add (ranged->paramID);

    return ids.joinIntoString (", ");
}

/** The stored value the setting asks for, or a failure naming what is wrong. */
juce::Result storedValueFor (juce::RangedAudioParameter& parameter, const ParameterOption& option, float& result)
{
    // `result` is written only on the paths that return ok.
    const auto setting = option.id + "=" + option.value;

    if (! option.typed)
    {
        // readDoubleValue moves `text` past what it has read, so anything left over is trailing
        // text: "0.5x" stops at "x" and is refused.
        auto text = option.value.getCharPointer();
        const auto number = juce::CharacterFunctions::readDoubleValue (text);

        // The finite test has to come before the range check: a NaN compares false with both
        // limits and would pass it.
        if (! startsWithNumber (option.value) || ! text.isEmpty() || ! std::isfinite (number))
            return juce::Result::fail ("not a number: " + setting);

        if (number < 0.0 || number > 1.0)
            return juce::Result::fail ("stored values run from 0 to 1: " + setting);

        result = (float) number;
        return juce::Result::ok();
    }

    if (parameter.isBoolean())
    {
        const auto word = option.value.toLowerCase();

        if (word == "on" || word == "true" || word == "yes" || word == "1")
            result = 1.0f;
        else if (word == "off" || word == "false" || word == "no" || word == "0")
            result = 0.0f;
        else
            return juce::Result::fail ("not a switch value (On or Off): " + setting);

        return juce::Result::ok();
    }

    // A typed value needs a number, except the words the parameter itself shows at its ends ("-inf").
    const auto word = option.value.trim();
    // The end words are taken from the parameter's own text for 0 and 1, so a word without digits
    // is accepted exactly where the parameter displays it, whatever its case.
    const auto endWord = word.equalsIgnoreCase (parameter.getText (0.0f, 64).trim())
                         || word.equalsIgnoreCase (parameter.getText (1.0f, 64).trim());

    if (! endWord && ! startsWithNumber (option.value))
        return juce::Result::fail ("not a number: " + setting);

    // getValueForText gives the normalised value, 0 to 1, the same scale as the stored branch
    // above.
    result = parameter.getValueForText (option.value);
    return juce::Result::ok();
}
} // namespace

juce::Result parseParameterOption (const juce::String& assignment, bool typed, ParameterOption& result)
{
    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();

    // The test for "=" is needed besides the ID's: without one, upToFirstOccurrenceOf returns the
    // whole text, which would pass as an ID.
    if (! assignment.containsChar ('=') || id.isEmpty())
        return juce::Result::fail ("expected <parameter>=<value> after " + juce::String (typed ? "--set" : "--set-value")
                                   + ", got \"" + assignment + "\"");

    // A typed text reaches the parameter as typed ("50% " is not "50%" to it); a stored value is a number.
    const auto value = assignment.fromFirstOccurrenceOf ("=", false, false);
    // The split is at the first "=", so "a=b=c" gives the ID "a" and the value "b=c".
    result = { id, typed ? value : value.trim(), typed };
    return juce::Result::ok();
}

bool readParameterOption (const juce::ArgumentList& args, int& index, juce::Array<ParameterOption>& options)
{
    const auto& text = args.arguments.getReference (index).text;

    for (const auto typed : { true, false })
    {
        const juce::String name (typed ? "--set" : "--set-value");

        // Comparing with the "=" included keeps "--set-value=..." from matching "--set", so the
        // order of the two names does not matter.
        if (text != name && ! text.startsWith (name + "="))
            continue;

        juce::String assignment;

        if (text == name)
        {
            if (index + 1 >= args.size())
                fail (args[0].text, "expected a value after " + name);

            // Moves the caller's index onto the value, so the caller's own loop step then goes
            // past it.
            assignment = args.arguments.getReference (++index).text;
        }
        else
        {
            assignment = text.fromFirstOccurrenceOf ("=", false, false);
        }

        ParameterOption option;

        if (const auto parsed = parseParameterOption (assignment, typed, option); parsed.failed())
            fail (args[0].text, parsed.getErrorMessage());

        options.add (option);
        return true;
    }

    return false;
}

juce::Result applyParameterOption (HeadlessHost& host, const ParameterOption& option)
{
    auto* parameter = host.findParameter (option.id);

    if (parameter == nullptr)
        return juce::Result::fail ("unknown parameter: " + option.id + " (the parameters are " + parameterIDs (host) + ")");

    float value = 0.0f;
    const auto result = storedValueFor (*parameter, option, value);

    // The host is touched only after the conversion succeeded.
    if (result.wasOk())
        host.setParameter (*parameter, value);

    return result;
}

void applyParameterOptions (HeadlessHost& host, const juce::Array<ParameterOption>& options, const juce::String& command)
{
    // Settings made before a failing one stay made. An ID given twice ends at its last value.
    for (const auto& option : options)
        if (const auto result = applyParameterOption (host, option); result.failed())
            fail (command, result.getErrorMessage());
}
