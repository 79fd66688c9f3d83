#include "engine/XmlTextCheck.h"

#include <cstring>
#include <set>

namespace
{
// The framework's XML parser recurses once per element level, so a deeply nested text (a few
// hundred kilobytes) exhausts the stack of the thread that reads it; it never returns from a
// processing instruction followed by text inside an element; and entities declared in a document
// type are parsed as further elements, out of reach of any check of the text. Before it runs, the
// text must be plain well-formed XML without a document type, with processing instructions only
// before the root element, and with a bounded depth. Every document the framework writes passes.
class WellFormedCheck
{
public:
    explicit WellFormedCheck (const juce::String& text) : p (text.getCharPointer()) {}

    /** Empty when the text passes, otherwise what is wrong with it. */
    juce::String run()
    {
        skipMisc();

        if (startsWith ("<!"))
            return "it declares a document type";

        if (*p != '<')
            return "there is no root element";

        juce::StringArray open;

        for (;;)
        {
            if (*p == '<' && p[1] != '/' && p[1] != '!' && p[1] != '?')
            {
                ++p;
                bool selfClosing = false;
                const auto name = readName();

                if (name.isEmpty())
                    return "a tag has no name";

                if (auto problem = readAttributes (selfClosing); problem.isNotEmpty())
                    return problem + " in <" + name + ">";

                if (! selfClosing)
                {
                    open.add (name);

                    if (open.size() > XmlTextCheck::maxNesting)
                        return "elements are nested deeper than " + juce::String (XmlTextCheck::maxNesting) + " levels";
                }
                else if (open.isEmpty())
                {
                    return {};
                }
            }
            else if (startsWith ("</"))
            {
                p += 2;
                const auto name = readName();
                skipSpace();

                if (*p != '>' || open.isEmpty() || name != open[open.size() - 1])
                    return "an end tag does not match";

                ++p;
                open.remove (open.size() - 1);

                // The parser stops after the root element; what follows does not matter.
                if (open.isEmpty())
                    return {};
            }
            else if (auto problem = skipContent(); problem.isNotEmpty())
            {
                return problem;
            }
        }
    }

private:
    juce::String::CharPointerType p;

    bool startsWith (const char* s) const
    {
        auto q = p;

        for (; *s != 0; ++s, ++q)
            if (*q != (juce::juce_wchar) (unsigned char) *s)
                return false;

        return true;
    }

    static bool isSpace (juce::juce_wchar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool isNameChar (juce::juce_wchar c)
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
        while (*p != 0)
        {
            if (startsWith (terminator))
            {
                p += (int) strlen (terminator);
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
    juce::String readName()
    {
        auto start = p;
        const auto first = *p;

        if (! (((first | 0x20) >= 'a' && (first | 0x20) <= 'z') || first == '_' || first == ':'))
            return {};

        while (isNameChar (*p))
            ++p;

        return juce::String (start, p);
    }

    // After '&': only the predefined entities and character references of real code points.
    bool readReference()
    {
        for (auto* named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (startsWith (named))
            {
                p += (int) strlen (named);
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
            const auto value = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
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
        std::set<juce::String> names;

        for (;;)
        {
            const bool spaced = skipSpace();

            if (startsWith ("/>"))
            {
                p += 2;
                selfClosing = true;
                return {};
            }

            if (*p == '>')
            {
                ++p;
                return {};
            }

            auto name = readName();

            if (! spaced || name.isEmpty())
                return "an attribute is malformed";

            // The framework stores binary values as "base64:" attributes of the same name.
            if (name.startsWith ("base64:"))
                name = name.substring (7);

            // The tree keeps the first of two equal names but writes the last one out.
            if (! names.insert (name).second)
                return "an attribute is repeated";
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

juce::String XmlTextCheck::findProblem (const juce::String& text)
{
    return WellFormedCheck (text).run();
}
