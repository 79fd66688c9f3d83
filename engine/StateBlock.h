#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The saved-state block the processor writes: the magic "VC2!", a 32-bit little-endian text length,
    one line of UTF-8 XML and a zero byte. Reads a block with every rule of restoring (telling why one
    is refused, so that tools can report what the processor silently ignores) and completes the tree
    read from it before the parameter state takes it. */
class StateBlock
{
public:
    /** What became of a block; everything but `accepted` leaves the parameters alone. */
    enum class Verdict
    {
        accepted,
        tooShort, // 8 bytes or fewer
        wrongMagic, // does not start with "VC2!"
        badLength, // the length field is 0 or negative
        tooLarge, // the text (up to its first zero byte) is beyond the saved state's size limit
        notUtf8, // the text is not valid UTF-8
        notXml, // the text does not parse as XML (or is unsafe to parse)
        otherRoot // the root element is not "Params" in any letter case
    };

    /** The outcome of reading a block: the XML document when accepted, and what was wrong otherwise. */
    struct Reading
    {
        Verdict verdict = Verdict::tooShort;
        std::unique_ptr<juce::XmlElement> xml;
        juce::String detail;

        /** One line for people: "accepted" or why the block is ignored. */
        juce::String describe() const;
    };

    /** The magic at the start of a block, read as a little-endian 32-bit number. */
    static constexpr juce::uint32 magic = 0x21324356;

    /** Applies every rule of restoring to the bytes; never reads outside them. The text ends at its
        first zero byte, as the framework reads it, and must pass XmlTextCheck with the saved state's
        limits before the framework's parser sees it; a text beyond the size limit is refused before
        anything is copied. */
    static Reading read (const void* data, int sizeInBytes);

    /** Gives each parameter's element of a restored tree the value the parameter will really hold,
        before the parameter state takes the tree, so that the next saved block holds an "id" and a
        "value" for every parameter whatever the values before the restore: values are limited to
        the range and switches rounded; a value that is no number counts as missing (the state's own
        limiting would pass "nan" on to the audio); missing parameters get their defaults, appended.
        Fails, saying why, when the completed tree would save as a block beyond XmlTextCheck's limits
        (its values at their longest): the tree is then replaced by a copy of the current state, so
        that taking it changes nothing. Every tree taken thus comes back from its own saved block. */
    static juce::Result completeRestoredTree (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state);

    /** Reads a "value" as the framework reads a property ("abc" is 0, "nan" not a number), but
        safely: the framework's number reader overflows on a text with a huge exponent. */
    static double readNumber (const juce::var& value);
};
