#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** The strict checks an XML text must pass before the framework's parser may read it: strict UTF-8,
    and plain well-formed XML of bounded size without the constructs that crash or hang that parser.
    It knows nothing of what the document holds, and needs nothing beyond juce_core. */
class XmlTextCheck
{
public:
    /** How much a text may hold. The defaults are the saved state's: far above a real state (under
        1 KB, 16 elements), low enough that the framework's parser and its process-wide pool of names
        read the largest accepted text in a few milliseconds. */
    struct Limits
    {
        /** Bytes of UTF-8 text. */
        size_t maxBytes = 64 * 1024;

        /** Elements, self-closing ones included. */
        int maxElements = 512;

        /** Attributes of all elements together. */
        int maxAttributes = 1024;

        /** Distinct tag and attribute names: the framework interns each in one pool for the whole process. */
        int maxNames = 128;

        /** Element nesting; the framework's parser recurses once per level. */
        int maxNesting = 64;
    };

    /** Whether the bytes are strict UTF-8 up to their first zero byte or their end: no overlong forms,
        surrogates or code points beyond Unicode. The framework's own check lets those through, and its
        strings then lose bytes of them, so a text written back from them would be damaged. */
    static bool isStrictUtf8 (const void* data, size_t numBytes) noexcept;

    /** Empty when the text is well-formed XML within the limits that the framework's parser reads safely
        (no document type, processing instructions only before the root element), otherwise what is wrong
        with it in a few words; a text beyond a limit is "too large: more than 512 elements" and alike,
        so that it can be told from one that is not XML. What follows the root element is not read.
        One pass, linear in the text. */
    static juce::String findProblem (const juce::String& text, const Limits& limits);

    /** findProblem with the saved state's limits. */
    static juce::String findProblem (const juce::String& text);
};
