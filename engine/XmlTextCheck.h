#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** The strict checks an XML text must pass before the framework's parser may read it: strict UTF-8,
    and plain well-formed XML of bounded depth without the constructs that crash or hang that parser.
    It knows nothing of what the document holds, and needs nothing beyond juce_core. */
class XmlTextCheck
{
public:
    /** Deepest element nesting accepted; the framework's parser recurses once per level. */
    static constexpr int maxNesting = 64;

    /** Whether the bytes are strict UTF-8 up to their first zero byte or their end: no overlong forms,
        surrogates or code points beyond Unicode. The framework's own check lets those through, and its
        strings then lose bytes of them, so a text written back from them would be damaged. */
    static bool isStrictUtf8 (const void* data, size_t numBytes) noexcept;

    /** Empty when the text is well-formed XML that the framework's parser reads safely (no document type,
        processing instructions only before the root element, nesting of at most maxNesting levels),
        otherwise what is wrong with it in a few words. What follows the root element is not read. */
    static juce::String findProblem (const juce::String& text);
};
