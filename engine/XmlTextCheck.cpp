#include "engine/XmlTextCheck.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
// The framework's XML parser recurses once per element level, so a deeply nested text (a few
// hundred kilobytes) exhausts the stack of the thread that reads it; it never returns from a
// processing instruction followed by text inside an element; and entities declared in a document
// type are parsed as further elements, out of reach of any check of the text. Before it runs, the
// text must be plain well-formed XML without a document type, with processing instructions only
// before the root element, and with a bounded depth. Every document the framework writes passes.
//
// Its cost must stay bounded too: the framework interns every tag and attribute name in one sorted
// pool shared by the whole process (inserting is linear in the pool, so many distinct names cost
// quadratic time), and its property sets look keys up one by one. Hence the limits on elements,
// attributes and names. The check reads bytes: the structure is ASCII, and UTF-8 never hides an
// ASCII byte inside a longer character.
class WellFormedCheck
{
public:
    WellFormedCheck (const juce::String& text, const XmlTextCheck::Limits& l)
        : p (text.toRawUTF8()), limits (l)
    {
        names.reserve ((size_t) juce::jmax (0, limits.maxNames) + 1);
    }

    /** Empty when the text passes, otherwise what is wrong with it. */
    juce::String run()
    {
        skipMisc();

        if (startsWith ("<!"))
            return "it declares a document type";

        if (*p != '<')
            return "there is no root element";

        for (;;)
        {
            if (*p == '<' && p[1] != '/' && p[1] != '!' && p[1] != '?')
            {
                ++p;
                bool selfClosing = false;
                const auto name = readName();

                if (name.empty())
                    return "a tag has no name";

                if (++numElements > limits.maxElements)
                    return "too large: more than " + juce::String (limits.maxElements) + " elements";

                if (auto problem = noteName (name); problem.isNotEmpty())
                    return problem;

                if (auto problem = readAttributes (selfClosing); problem.isNotEmpty())
                    return problem + " in <" + juce::String (name.data(), name.size()) + ">";

                if (! selfClosing)
                {
                    open.push_back (name);

                    if ((int) open.size() > limits.maxNesting)
                        return "too large: elements nested more than " + juce::String (limits.maxNesting) + " levels deep";
                }
                else if (open.empty())
                {
                    return {};
                }
            }
            else if (startsWith ("</"))
            {
                p += 2;
                const auto name = readName();
                skipSpace();

                if (*p != '>' || open.empty() || name != open.back())
                    return "an end tag does not match";

                ++p;
                open.pop_back();

                // The parser stops after the root element; what follows does not matter.
                if (open.empty())
                    return {};
            }
            else if (auto problem = skipContent(); problem.isNotEmpty())
            {
                return problem;
            }
        }
    }

private:
    const char* p;
    const XmlTextCheck::Limits& limits;
    int numElements = 0, numAttributes = 0;
    std::vector<std::string_view> open, names, attributeNames;

    // Kept sorted: at most maxNames entries, so each lookup costs a few comparisons.
    juce::String noteName (std::string_view name)
    {
        const auto place = std::lower_bound (names.begin(), names.end(), name);

        if (place != names.end() && *place == name)
            return {};

        if ((int) names.size() >= limits.maxNames)
            return "too large: more than " + juce::String (limits.maxNames) + " distinct names";

        names.insert (place, name);
        return {};
    }

    bool startsWith (const char* s) const
    {
        auto q = p;

        for (; *s != 0; ++s, ++q)
            if (*q != *s)
                return false;

        return true;
    }

    static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool isNameChar (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool skipSpace()
    {
        bool any = false;

        while (isSpace (*p))
        {
            ++p;
            any = true;
        }

        return any;
    }

    bool skipPast (const char* terminator)
    {
        const auto first = *terminator;

        while (*p != 0)
        {
            if (*p == first && startsWith (terminator))
            {
                p += strlen (terminator);
                return true;
            }

            ++p;
        }

        return false;
    }

    // Whitespace, comments and processing instructions (the declaration among them).
    void skipMisc()
    {
        for (;;)
        {
            skipSpace();

            if (startsWith ("<!--"))
            {
                p += 4;
                skipPast ("-->");
            }
            else if (startsWith ("<?"))
            {
                p += 2;
                skipPast ("?>");
            }
            else
            {
                return;
            }
        }
    }

    // A name starts with a letter, '_' or ':' (what the framework's writer accepts too).
    std::string_view readName()
    {
        const auto* start = p;
        const auto first = *p;

        if (! (((first | 0x20) >= 'a' && (first | 0x20) <= 'z') || first == '_' || first == ':'))
            return {};

        while (isNameChar (*p))
            ++p;

        return { start, (size_t) (p - start) };
    }

    // After '&': only the predefined entities and character references of real code points.
    bool readReference()
    {
        for (auto* named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (startsWith (named))
            {
                p += strlen (named);
                return true;
            }
        }

        if (*p != '#')
            return false;

        ++p;
        const bool hex = *p == 'x';

        if (hex)
            ++p;

        juce::int64 code = 0;
        int digits = 0;

        for (;; ++p, ++digits)
        {
            const auto value = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p)
                                   : (*p >= '0' && *p <= '9' ? (int) (*p - '0') : -1);

            if (value < 0 || digits > 7)
                break;

            code = code * (hex ? 16 : 10) + value;
        }

        if (*p != ';' || digits == 0 || code < 1 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        ++p;
        return true;
    }

    juce::String readAttributes (bool& selfClosing)
    {
        attributeNames.clear();

        for (;;)
        {
            const bool spaced = skipSpace();

            if (startsWith ("/>") || *p == '>')
            {
                selfClosing = *p == '/';
                p += selfClosing ? 2 : 1;

                // The tree keeps the first of two equal names but writes the last one out.
                std::sort (attributeNames.begin(), attributeNames.end());

                if (std::adjacent_find (attributeNames.begin(), attributeNames.end()) != attributeNames.end())
                    return "an attribute is repeated";

                return {};
            }

            auto name = readName();

            if (! spaced || name.empty())
                return "an attribute is malformed";

            if (++numAttributes > limits.maxAttributes)
                return "too large: more than " + juce::String (limits.maxAttributes) + " attributes";

            if (auto problem = noteName (name); problem.isNotEmpty())
                return problem;

            // The framework stores binary values as "base64:" attributes of the same name.
            constexpr std::string_view binaryPrefix ("base64:");

            if (name.substr (0, binaryPrefix.size()) == binaryPrefix)
                name.remove_prefix (binaryPrefix.size());

            attributeNames.push_back (name);
            skipSpace();

            if (*p != '=')
                return "an attribute has no value";

            ++p;
            skipSpace();
            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                return "an attribute value is not quoted";

            for (++p; *p != quote;)
            {
                if (*p == 0 || *p == '<')
                    return "an attribute value is unterminated";

                if (*p == '&')
                {
                    ++p;

                    if (! readReference())
                        return "an attribute holds an unknown entity";
                }
                else
                {
                    ++p;
                }
            }

            ++p;
        }
    }

    // Inside an element, up to the next start or end tag.
    juce::String skipContent()
    {
        for (;;)
        {
            const auto c = *p;

            if (c == 0)
                return "an element is not closed";

            if (c == '&')
            {
                ++p;

                if (! readReference())
                    return "the text holds an unknown entity";

                continue;
            }

            if (c != '<')
            {
                ++p;
                continue;
            }

            if (startsWith ("<!--"))
            {
                p += 4;

                if (! skipPast ("-->"))
                    return "a comment is not closed";
            }
            else if (startsWith ("<![CDATA["))
            {
                p += 9;

                if (! skipPast ("]]>"))
                    return "a CDATA section is not closed";
            }
            else if (startsWith ("<?"))
            {
                // The framework's parser loops for ever on one followed by text inside an element.
                return "a processing instruction stands inside an element";
            }
            else if (startsWith ("<!"))
            {
                return "a declaration stands inside an element";
            }
            else
            {
                return {};
            }
        }
    }
};
} // namespace

bool XmlTextCheck::isStrictUtf8 (const void* data, size_t numBytes) noexcept
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto size = numBytes;

    for (size_t i = 0; i < size;)
    {
        const auto lead = bytes[i];

        if (lead == 0)
            return true;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        juce::uint32 code = 0, smallest = 0;

        if ((lead & 0xe0) == 0xc0)
        {
            extra = 1;
            code = lead & 0x1fu;
            smallest = 0x80;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            extra = 2;
            code = lead & 0x0fu;
            smallest = 0x800;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            extra = 3;
            code = lead & 0x07u;
            smallest = 0x10000;
        }
        else
            return false;

        if (extra > size - 1 - i)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            const auto next = bytes[i + k];

            if ((next & 0xc0) != 0x80)
                return false;

            code = (code << 6) | (next & 0x3fu);
        }

        if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        i += extra + 1;
    }

    return true;
}

juce::String XmlTextCheck::findProblem (const juce::String& text, const Limits& limits)
{
    // Refused before the pass: the framework would copy all of it.
    if (const auto size = text.getNumBytesAsUTF8(); size > limits.maxBytes)
        return "too large: more than " + juce::String ((juce::int64) limits.maxBytes) + " bytes";

    return WellFormedCheck (text, limits).run();
}

juce::String XmlTextCheck::findProblem (const juce::String& text) { return findProblem (text, Limits()); }
