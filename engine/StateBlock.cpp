#include "engine/StateBlock.h"

#include "engine/XmlTextCheck.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The tree has no place for text, and converting a text element is a framework assertion.
void removeTextElements (juce::XmlElement& element)
{
    element.deleteAllTextElements();

    for (auto* child : element.getChildIterator())
        removeTextElements (*child);
}

// Whether the tree's saved block passes the checks of reading, however its parameters change later:
// each parameter's value is counted at the longest text the framework writes for a float (well under
// 32 characters), so the next save of a tree taken now is always taken again. Empty when it fits,
// otherwise what would be beyond the limits.
juce::String findSavedFormProblem (const juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state)
{
    constexpr size_t longestNumber = 32;
    XmlTextCheck::Limits limits;

    for (auto child : tree)
    {
        if (state.getParameter (child.getProperty ("id").toString()) == nullptr)
            continue;

        const auto written = child.getProperty ("value").toString().getNumBytesAsUTF8();
        limits.maxBytes -= juce::jmin (limits.maxBytes, longestNumber - juce::jmin (longestNumber, written));
    }

    const auto xml = tree.createXml();

    if (xml == nullptr)
        return "it has no XML form";

    return XmlTextCheck::findProblem (xml->toString (juce::XmlElement::TextFormat().singleLine()), limits);
}
} // namespace

StateBlock::Reading StateBlock::read (const void* data, int sizeInBytes)
{
    Reading reading;
    const auto* bytes = static_cast<const char*> (data);

    if (data == nullptr || sizeInBytes <= 8)
    {
        reading.verdict = Verdict::tooShort;
        reading.detail = juce::String (juce::jmax (0, sizeInBytes)) + " bytes";
        return reading;
    }

    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
    {
        reading.verdict = Verdict::wrongMagic;
        return reading;
    }

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
    {
        reading.verdict = Verdict::badLength;
        reading.detail = juce::String (length);
        return reading;
    }

    // A length beyond the block is cut to the bytes present, and the text ends at its first zero byte,
    // as the framework reads it.
    const auto* textStart = bytes + 8;
    const auto available = (size_t) juce::jmin (length, sizeInBytes - 8);
    const auto* zero = static_cast<const char*> (std::memchr (textStart, 0, available));
    const auto textBytes = zero != nullptr ? (size_t) (zero - textStart) : available;

    // Refused before any copy, so a huge block costs no memory.
    if (textBytes > XmlTextCheck::Limits().maxBytes)
    {
        reading.verdict = Verdict::tooLarge;
        reading.detail = juce::String ((juce::int64) textBytes) + " bytes";
        return reading;
    }

    if (! XmlTextCheck::isStrictUtf8 (textStart, textBytes))
    {
        reading.verdict = Verdict::notUtf8;
        return reading;
    }

    const juce::String text (juce::CharPointer_UTF8 (textStart), juce::CharPointer_UTF8 (textStart + textBytes));

    if (auto problem = XmlTextCheck::findProblem (text); problem.isNotEmpty())
    {
        reading.verdict = Verdict::notXml;
        reading.detail = problem;
        return reading;
    }

    juce::XmlDocument document (text);
    auto xml = document.getDocumentElement();

    if (xml == nullptr)
    {
        reading.verdict = Verdict::notXml;
        reading.detail = document.getLastParseError();
        return reading;
    }

    // Compared directly: XmlElement::hasTagName asserts on a match that differs only in case.
    if (! xml->getTagName().equalsIgnoreCase ("Params"))
    {
        reading.verdict = Verdict::otherRoot;
        reading.detail = xml->getTagName();
        return reading;
    }

    removeTextElements (*xml);
    reading.verdict = Verdict::accepted;
    reading.xml = std::move (xml);
    return reading;
}

// Strings are scanned only to find an exponent of more than four significant digits, which is then
// replaced: "1e-0012345" becomes "1e-9999" and reads as 0. Leading zeros do not count, so
// "1e00005" stays as it is.
double StateBlock::readNumber (const juce::var& value)
{
    if (! value.isString())
        return (double) value;

    auto text = value.toString();
    // All scan pointers point into the buffer of text, so text may be reassigned only once they
    // are no longer needed.
    const auto* start = text.toRawUTF8();
    const auto* c = start;

    while (juce::CharacterFunctions::isWhitespace (*c))
        ++c;

    if (*c == '+' || *c == '-')
        ++c;

    bool anyDigit = false;

    for (; juce::CharacterFunctions::isDigit (*c); ++c)
        anyDigit = true;

    if (*c == '.')
        for (++c; juce::CharacterFunctions::isDigit (*c); ++c)
            anyDigit = true;

    if (anyDigit && (*c == 'e' || *c == 'E'))
    {
        auto* digits = c + 1;

        if (*digits == '+' || *digits == '-')
            ++digits;

        auto* significant = digits;

        while (*significant == '0')
            ++significant;

        auto* end = significant;

        while (juce::CharacterFunctions::isDigit (*end))
            ++end;

        // Anything beyond four digits overflows a float anyway; 9999 keeps the sign and the meaning.
        if (end - significant > 4)
            text = juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (digits)) + "9999" + juce::String (juce::CharPointer_UTF8 (end));
    }

    return text.getDoubleValue();
}

juce::Result StateBlock::completeRestoredTree (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state)
{
    const auto defaultOf = [] (juce::RangedAudioParameter& p)
    { return p.convertFrom0to1 (p.getDefaultValue()); };
    juce::StringArray present;

    for (auto child : tree)
    {
        auto* parameter = state.getParameter (child.getProperty ("id").toString());

        if (parameter == nullptr)
            continue;

        present.addIfNotAlreadyThere (parameter->paramID);
        const auto& range = parameter->getNormalisableRange();
        const auto given = child.hasProperty ("value") ? (float) readNumber (child.getProperty ("value"))
                                                       : std::numeric_limits<float>::quiet_NaN();
        const auto value = std::isnan (given) ? defaultOf (*parameter) : juce::jlimit (range.start, range.end, given);
        const auto held = parameter->convertFrom0to1 (parameter->convertTo0to1 (value));

        // Replaced as a number, in its place: the state never reads the restored text itself.
        child.setProperty ("value", {}, nullptr);
        child.setProperty ("value", held, nullptr);
    }

    juce::StringArray missing;

    for (auto* p : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ! present.contains (ranged->paramID))
            missing.add (ranged->paramID);

    // Appended in the order of the IDs, as a state that was never restored holds them.
    missing.sort (false);

    for (const auto& id : missing)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", defaultOf (*state.getParameter (id)), nullptr);
        tree.appendChild (child, nullptr);
    }

    const auto problem = findSavedFormProblem (tree, state);

    if (problem.isEmpty())
        return juce::Result::ok();

    tree = state.copyState();
    const juce::String reason = "the plug-in does not take it: with a value for every parameter it would save beyond the saved state's limits";
    return juce::Result::fail (reason + " (" + problem + ")");
}

juce::String StateBlock::Reading::describe() const
{
    const auto withDetail = [this] (juce::String text)
    {
        return detail.isEmpty() ? text : text + " (" + detail + ")";
    };

    switch (verdict)
    {
        case Verdict::accepted:
            return "accepted";
        case Verdict::tooShort:
            return withDetail ("the block is 8 bytes or shorter");
        case Verdict::wrongMagic:
            return "the block does not start with \"VC2!\"";
        case Verdict::badLength:
            return withDetail ("the length field is not positive");
        case Verdict::tooLarge:
            return "the text is too large: " + detail + ", more than " + juce::String ((juce::int64) XmlTextCheck::Limits().maxBytes);
        case Verdict::notUtf8:
            return "the text is not valid UTF-8";
        case Verdict::notXml:
            // A text within the syntax but beyond a limit is said to be too large, not broken.
            return detail.startsWith ("too large:") ? "the text is " + detail : withDetail ("the text is not XML");
        case Verdict::otherRoot:
            return "the root element is \"" + detail + "\", not \"Params\"";
    }

    return {};
}
