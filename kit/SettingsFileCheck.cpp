#include "kit/SettingsFileCheck.h"

#include "engine/XmlTextCheck.h"

#include <cstring>

namespace Qel
{

namespace
{
// A real file holds seven short values. The framework's property set looks each key up in a list as
// it reads it, so the number of keys is bounded too.
XmlTextCheck::Limits settingsLimits()
{
    XmlTextCheck::Limits limits;
    limits.maxElements = 256;
    return limits;
}
} // namespace

// The text is taken as the framework takes it (a UTF-16 byte order mark converts it, a UTF-8 one is
// skipped, a zero byte ends it).
SettingsFileCheck::Outcome SettingsFileCheck::check (const juce::File& file)
{
    // Nothing for the parser to read; the framework never writes over a folder either.
    if (! file.exists() || file.isDirectory())
        return Outcome::passes;

    const auto limits = settingsLimits();
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return Outcome::unreadable;

    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) limits.maxBytes + 1);

    if (in.getStatus().failed())
        return Outcome::unreadable;

    if (bytes.getSize() > limits.maxBytes)
        return Outcome::fails;

    // As good as no file: the framework finds nothing in it, and the next write fills it.
    if (bytes.isEmpty())
        return Outcome::passes;

    const auto* data = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();
    juce::String text;

    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data)))
    {
        text = juce::String::createStringFromData (data, (int) size);
    }
    else
    {
        if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
        {
            data += 3;
            size -= 3;
        }

        if (const auto* zero = static_cast<const char*> (std::memchr (data, 0, size)))
            size = (size_t) (zero - data);

        if (! XmlTextCheck::isStrictUtf8 (data, size))
            return Outcome::fails;

        // Not from two pointers: with nothing after a byte order mark, that reads past the block.
        text = juce::String::fromUTF8 (data, (int) size);
    }

    return XmlTextCheck::findProblem (text, limits).isEmpty() ? Outcome::passes : Outcome::fails;
}

} // namespace Qel
