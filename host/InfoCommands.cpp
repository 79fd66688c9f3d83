/*
 * Implements the commands that print facts about the plug-in as text: a host-style scan, the
 * parameter table, and conversions between stored values and their text. Each command checks its
 * arguments first, then questions a processor through HeadlessHost and prints to standard output.
 * Bad input goes through failWith, which throws, so the helpers ending in "OrFail" hand back only
 * usable results.
 */
#include "host/Commands.h"
#include "host/HeadlessHost.h"

#include "engine/PluginProcessor.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace
{
constexpr int usageError = 2;

// The attribute lets parameterOrFail end on a call to this without a return statement. The abort
// keeps that promise to the compiler, since fail itself is not relied on to carry it.
[[noreturn]] void failWith (const juce::String& message)
{
    juce::ConsoleApplication::fail ("velk-host: " + message, usageError);
    std::abort(); // fail always throws
}

juce::String yesNo (bool b) { return b ? "yes" : "no"; }

// The shortest text that reads back as the same float.
juce::String floatText (float x)
{
    // Tries 6, 7, then 8 significant digits and keeps the first text that converts back exactly.
    // 0.5f passes at once as "0.5"; the float nearest one third fails as "0.333333" and
    // "0.3333333" and passes as "0.33333334". Nine digits are enough for any finite float, so the
    // fallback needs no test.
    for (int digits = 6; digits < 9; ++digits)
    {
        const auto text = juce::String::formatted ("%.*g", digits, (double) x);

        if ((float) text.getDoubleValue() == x)
            return text;
    }

    return juce::String::formatted ("%.9g", (double) x);
}

juce::String categoryName (juce::AudioProcessorParameter::Category category)
{
    using P = juce::AudioProcessorParameter;

    switch (category)
    {
        case P::genericParameter:
            return "generic";
        case P::inputGain:
            return "inputGain";
        case P::outputGain:
            return "outputGain";
        case P::inputMeter:
            return "inputMeter";
        case P::outputMeter:
            return "outputMeter";
        case P::compressorLimiterGainReductionMeter:
            return "compressorLimiterGainReductionMeter";
        case P::expanderGateGainReductionMeter:
            return "expanderGateGainReductionMeter";
        case P::analysisMeter:
            return "analysisMeter";
        case P::otherMeter:
            return "otherMeter";
    }

    // A category without a case above is printed as its number, so the table still has a cell for
    // it.
    return juce::String ((int) category);
}

juce::String quoted (const juce::String& s) { return s.quoted(); }

// The arguments after the command word, which must come first.
juce::StringArray operands (const juce::ArgumentList& args)
{
    juce::StringArray result;

    // Element 0 is the command word itself, so counting starts at 1. Options are not filtered out:
    // whatever follows the command word counts as an operand.
    for (int i = 1; i < args.size(); ++i)
        result.add (args[i].text);

    return result;
}

juce::RangedAudioParameter& parameterOrFail (HeadlessHost& host, const juce::String& parameterID)
{
    // The lookup ignores spaces around the ID, while the failure message quotes it as it was
    // typed.
    if (auto* p = host.findParameter (parameterID.trim()))
        return *p;

    failWith ("unknown parameter ID " + quoted (parameterID));
}

float storedValueOrFail (const juce::String& typed)
{
    const auto text = typed.trim();
    const auto utf8 = text.toStdString();
    char* end = nullptr;
    const double x = std::strtod (utf8.c_str(), &end);

    // strtod accepts a leading number and stops at the first character it cannot use, so the end
    // pointer must reach the end of the text: "0.5x" is refused. Text such as "inf" or "nan" does
    // parse in full, which is why finiteness is tested too.
    if (utf8.empty() || end != utf8.c_str() + utf8.size() || ! std::isfinite (x))
        failWith (quoted (text) + " is not a number");

    // Both ends are allowed. The test runs on the double, before narrowing: 1.00000001 is refused
    // here, although it would round to exactly 1 as a float.
    if (x < 0.0 || x > 1.0)
        failWith ("stored value " + text + " is outside 0 to 1");

    return (float) x;
}

//==============================================================================
void scanCommand (const juce::ArgumentList& args)
{
    if (operands (args).size() > 0)
        failWith ("scan takes no arguments");

    const auto report = HeadlessHost::scan();

    std::cout << "name: " << report.name << "\n"
              << "input buses: " << report.inputBuses.joinIntoString (", ") << "\n"
              << "output buses: " << report.outputBuses.joinIntoString (", ") << "\n"
              << "layouts:\n";

    for (const auto& layout : report.layouts)
        std::cout << "  " << layout.name << ": " << (layout.accepted ? "accepted" : "refused") << "\n";

    juce::StringArray programs;

    for (const auto& name : report.programNames)
        programs.add (quoted (name));

    std::cout << "latency: " << report.latencySamples << " samples\n"
              << "tail: " << report.tailSeconds << " s\n"
              << "accepts MIDI: " << yesNo (report.acceptsMidi) << "\n"
              << "produces MIDI: " << yesNo (report.producesMidi) << "\n"
              << "MIDI effect: " << yesNo (report.isMidiEffect) << "\n"
              << "programs: " << report.programNames.size() << " (" << programs.joinIntoString (", ") << ")\n"
              << "parameters: " << report.numParameters << std::endl;
}

void paramsCommand (const juce::ArgumentList& args)
{
    if (operands (args).size() > 0)
        failWith ("params takes no arguments");

    HeadlessHost host;
    const juce::StringArray headings { "index", "id", "name", "default", "text", "automatable", "category", "meta", "label" };
    juce::Array<juce::StringArray> rows;

    for (auto* p : host.processor().getParameters())
    {
        // Only a ranged parameter has an ID here. Any other kind still gets its row, with the ID
        // cell left empty, so the columns stay aligned.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        rows.add ({ juce::String (p->getParameterIndex()),
                    ranged != nullptr ? ranged->getParameterID() : juce::String(),
                    quoted (p->getName (1024)),
                    floatText (p->getDefaultValue()),
                    quoted (p->getText (p->getDefaultValue(), 1024)),
                    yesNo (p->isAutomatable()),
                    categoryName (p->getCategory()),
                    yesNo (p->isMetaParameter()),
                    quoted (p->getLabel()) });
    }

    std::vector<int> widths;

    // Starting from the headings' lengths keeps a column at least as wide as its title. The rows
    // can then only widen it, and every row must have no more cells than there are headings,
    // because the cell index is used directly on this vector.
    for (const auto& h : headings)
        widths.push_back (h.length());

    for (const auto& row : rows)
        for (int c = 0; c < row.size(); ++c)
            widths[(size_t) c] = std::max (widths[(size_t) c], row[c].length());

    const auto printRow = [&] (const juce::StringArray& row)
    {
        juce::String line;

        // Each column but the last is padded to its widest cell plus two spaces. If "index" is the
        // widest cell of its column, the next column starts 7 characters in.
        for (int c = 0; c < row.size(); ++c)
            line << (c + 1 < row.size() ? row[c].paddedRight (' ', widths[(size_t) c] + 2) : row[c]);

        std::cout << line.trimEnd() << "\n";
    };

    printRow (headings);

    for (const auto& row : rows)
        printRow (row);

    std::cout << std::flush;
}

void textCommand (const juce::ArgumentList& args)
{
    const auto words = operands (args);

    if (words.size() != 2)
        failWith ("usage: text <paramID> <stored value>");

    HeadlessHost host;
    // The ID is checked before the value, so when both are wrong the message is about the ID.
    const auto& parameter = parameterOrFail (host, words[0]);
    const auto stored = storedValueOrFail (words[1]);
    std::cout << parameter.getText (stored, 1024) << std::endl;
}

void parseCommand (const juce::ArgumentList& args)
{
    auto words = operands (args);

    if (words.size() < 2)
        failWith ("usage: parse <paramID> <typed text>");

    HeadlessHost host;
    const auto& parameter = parameterOrFail (host, words[0]);
    // The ID is taken off the list so that only the typed text is left to join. The parameter
    // reference above does not depend on this list.
    words.remove (0);

    // Unquoted words are joined again (parse noiseMidLowCut 2 kHz); the text is otherwise the
    // parameter's to read as typed, spaces included.
    std::cout << floatText (parameter.getValueForText (words.joinIntoString (" "))) << std::endl;
}
} // namespace

// The first string of each entry is the word that selects the command, and the second is the usage
// shown in help. A change to the operands a command accepts also needs its usage string changed.
void addInfoCommands (juce::ConsoleApplication& app)
{
    app.addCommand ({ "scan", "scan", "Scans the plug-in as a host does: name, buses, layouts, latency, tail, MIDI, programs.", {}, scanCommand });

    app.addCommand ({ "params", "params", "Lists the parameters: index, ID, name, default, its text, automatable, category, meta, label.", {}, paramsCommand });

    app.addCommand ({ "text", "text <paramID> <stored value>", "Prints the text a parameter shows for a stored value from 0 to 1.", {}, textCommand });

    app.addCommand ({ "parse", "parse <paramID> <typed text>", "Prints the stored value a parameter takes for a typed text.", {}, parseCommand });
}
