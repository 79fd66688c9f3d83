/*
 * Checks which texts are let through to an XML parser and which are refused beforehand. Raw bytes
 * first go through isStrictUtf8, and only then is the text given to findProblem, which returns an
 * empty string for acceptable text and a description otherwise. The tests cover the accepted
 * syntax, each size limit at its edge, the byte-level rules and the files of a fuzz corpus. The
 * local check function joins both stages in the required order.
 */
#include "engine/XmlTextCheck.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Names the stage that refused a text, so a test can tell bad bytes from bad markup instead of
// only seeing a refusal.
enum class Expected
{
    passes,
    notUtf8,
    notWellFormed
};

Expected check (const void* data, size_t size)
{
    // This has to come before the string is built: decoding a broken sequence could alter the text
    // or run past the end of the range, and findProblem would then judge something other than the
    // input.
    if (! XmlTextCheck::isStrictUtf8 (data, size))
        return Expected::notUtf8;

    // The framework reads the first byte of a range even when it is empty.
    const auto* text = static_cast<const char*> (data);
    const auto string = size == 0 ? juce::String() : juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + size));
    return XmlTextCheck::findProblem (string).isEmpty() ? Expected::passes : Expected::notWellFormed;
}

// The byte count leaves out the terminating zero, and the pointer stays valid because text
// outlives the call.
Expected check (const juce::String& text) { return check (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

// GoogleTest cannot print the value names of an enum class by itself, so failure messages use
// this.
const char* nameOf (Expected e)
{
    return e == Expected::passes ? "passes" : e == Expected::notUtf8 ? "not UTF-8"
                                                                     : "not well-formed";
}
} // namespace

TEST (XmlTextCheck, RefusesWhatTheParserCannotReadSafelyAndPassesTheRest)
{
    struct Case
    {
        const char* what;
        juce::String text;
        Expected expected;
    };

    const juce::String declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ");
    // Builds balanced nesting, so nested (2) is "<a><a></a></a>". Only the depth can then be the
    // reason for a refusal.
    const auto nested = [] (int levels)
    { return juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels); };

    // Some accepted rows are looser than the XML standard, such as a double dash in a comment or
    // garbage after the root. Some refused rows are stricter: a document type or an instruction
    // inside an element is valid XML but is not let through.
    const Case cases[] = {
        // What the framework writes, and what else well-formed XML may hold.
        { "a written document", declaration + "<Root><E id=\"x\" value=\"0.5\"/></Root>", Expected::passes },
        { "no declaration", "<Root/>", Expected::passes },
        { "leading space, comments and instructions before the root", " <!-- c --><?pi x?>\n<Root/>", Expected::passes },
        { "text, comments and CDATA in an element", "<R>hello <!-- a -- b --> <![CDATA[<x>&]]> &amp;&lt;&#65;&#x1F600;</R>", Expected::passes },
        { "quotes of both kinds and entities in values", "<R a='1' b=\"&quot;&apos;\" c='&#10;'/>", Expected::passes },
        { "anything after the root", "<R/>garbage <<<", Expected::passes },
        { "nesting at the limit", nested (XmlTextCheck::Limits().maxNesting), Expected::passes },
        { "names with digits, dots, dashes and colons", "<a:b.c-1 _x=\"1\"><_d/></a:b.c-1>", Expected::passes },
        { "multi-byte UTF-8", juce::String (juce::CharPointer_UTF8 ("<R a=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"/>")), Expected::passes },

        // Refused before the parser runs.
        { "empty", "", Expected::notWellFormed },
        { "no root element", "just text", Expected::notWellFormed },
        { "document type", "<!DOCTYPE R [<!ENTITY w \"0.1\">]><R v=\"&w;\"/>", Expected::notWellFormed },
        { "nesting beyond the limit", nested (XmlTextCheck::Limits().maxNesting + 1), Expected::notWellFormed },
        { "instruction inside an element", "<R><?pi x?> text</R>", Expected::notWellFormed },
        { "declaration inside an element", "<R><!ELEMENT x ANY></R>", Expected::notWellFormed },
        { "unclosed root", "<R><E/>", Expected::notWellFormed },
        { "mismatched end tag", "<R><E></F></R>", Expected::notWellFormed },
        { "tag without a name", "<R>< /></R>", Expected::notWellFormed },
        { "repeated attribute", "<R a=\"1\" a=\"2\"/>", Expected::notWellFormed },
        { "repeated attribute through the binary prefix", "<R a=\"1\" base64:a=\"Ag==\"/>", Expected::notWellFormed },
        { "attribute without a value", "<R a/>", Expected::notWellFormed },
        { "unquoted value", "<R a=1/>", Expected::notWellFormed },
        { "attributes not separated", "<R a=\"1\"b=\"2\"/>", Expected::notWellFormed },
        { "unterminated value", "<R a=\"1/>", Expected::notWellFormed },
        { "'<' in a value", "<R a=\"<\"/>", Expected::notWellFormed },
        { "unknown entity", "<R>&nbsp;</R>", Expected::notWellFormed },
        { "reference to no code point", "<R a=\"&#0;\"/>", Expected::notWellFormed },
        { "reference to a surrogate", "<R>&#xD800;</R>", Expected::notWellFormed },
        { "reference beyond Unicode", "<R>&#x110000;</R>", Expected::notWellFormed },
        { "unclosed comment", "<R><!-- x</R>", Expected::notWellFormed },
        { "unclosed CDATA", "<R><![CDATA[x</R>", Expected::notWellFormed },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = check (c.text);
        // The problem text is added to the message because a wrong refusal is hard to trace from
        // the outcome alone.
        EXPECT_EQ (result, c.expected) << nameOf (result) << ": " << XmlTextCheck::findProblem (c.text);
    }

    // A deep text, far beyond what the parser's recursion survives, is refused without recursing
    // (even where its size would be allowed).
    XmlTextCheck::Limits roomy;
    // The text is 3 + 200000 * 3 = 600003 bytes, below the 1048576 allowed here, so its size
    // cannot be what refuses it. Returning at all is part of the test, since one call per level
    // could exhaust the stack.
    roomy.maxBytes = 1 << 20;
    EXPECT_NE (XmlTextCheck::findProblem ("<R>" + juce::String::repeatedString ("<a>", 200000), roomy), "");
}

TEST (XmlTextCheck, TakesTextUpToEachLimitAndRefusesOneBeyond)
{
    // The two texts of a row differ by one unit of the limit under test, which catches a
    // comparison that is off by one in either direction.
    struct Case
    {
        const char* what;
        XmlTextCheck::Limits limits;
        juce::String atLimit, beyond;
    };

    const XmlTextCheck::Limits state;
    // Only the element limit changes, which shows that findProblem obeys the limits passed in and
    // not just its defaults.
    auto settings = state;
    settings.maxElements = 256;

    // The lower bound of zero keeps a small n, where n - 1 or n - 7 turns negative, from asking
    // for a negative repeat count.
    const auto repeated = [] (const char* s, int n)
    { return juce::String::repeatedString (s, juce::jmax (0, n)); };

    // The root and n - 1 empty children.
    const auto elements = [&] (int n)
    { return "<R>" + repeated ("<e/>", n - 1) + "</R>"; };

    // Four attributes on each of 256 children, one more on the root beyond the limit.
    const auto attributes = [&] (bool oneMore)
    { return juce::String (oneMore ? "<R f=''>" : "<R>") + repeated ("<e a='' b='' c='' d=''/>", state.maxAttributes / 4) + "</R>"; };

    // The root's name and n - 1 distinct tags, or attribute names.
    const auto tags = [] (int n)
    {
        juce::String text ("<R>");

        // Counting starts at 1 because the root's own name R is already one distinct name. For n =
        // 3 the text is "<R><t1/><t2/></R>".
        for (int i = 1; i < n; ++i)
            text << "<t" << i << "/>";

        return text + "</R>";
    };

    // For n = 3 this gives "<R a1='' a2=''/>", again three names. Tag and attribute names draw on
    // one common count, so the root's name uses up a place here as well.
    const auto attributeNames = [] (int n)
    {
        juce::String text ("<R");

        for (int i = 1; i < n; ++i)
            text << " a" << i << "=''";

        return text + "/>";
    };

    // "<R></R>" alone takes 7 bytes, so n = 10 is filled up with three letters. Each letter is one
    // byte in UTF-8, which keeps length and byte count equal.
    const auto bytes = [&] (size_t n)
    { return "<R>" + repeated ("x", (int) n - 7) + "</R>"; };

    const auto nested = [&] (int levels)
    { return repeated ("<a>", levels) + repeated ("</a>", levels); };

    // Each text at its limit must also stay within all the other limits. The tags row, for
    // example, holds as many elements as names, so a default element limit below the name limit
    // would make it fail for the wrong reason.
    const Case cases[] = {
        { "bytes", state, bytes (state.maxBytes), bytes (state.maxBytes + 1) },
        { "elements", state, elements (state.maxElements), elements (state.maxElements + 1) },
        { "elements of a settings file", settings, elements (settings.maxElements), elements (settings.maxElements + 1) },
        { "attributes", state, attributes (false), attributes (true) },
        { "distinct tag names", state, tags (state.maxNames), tags (state.maxNames + 1) },
        { "distinct attribute names", state, attributeNames (state.maxNames), attributeNames (state.maxNames + 1) },
        { "nesting", state, nested (state.maxNesting), nested (state.maxNesting + 1) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (XmlTextCheck::findProblem (c.atLimit, c.limits), "");
        EXPECT_NE (XmlTextCheck::findProblem (c.beyond, c.limits), "");
    }

    // The state's limits are the default.
    EXPECT_NE (XmlTextCheck::findProblem (elements (state.maxElements + 1)), "");
}

TEST (XmlTextCheck, AcceptsOnlyStrictUtf8UpToTheFirstZeroByte)
{
    struct Case
    {
        const char* what;
        const char* bytes;
        // The size is given by hand because strlen would stop at the embedded zero. The row with
        // the zero byte has 4 + 1 + 2 = 7 bytes, and its last two would be invalid if they were
        // read.
        size_t size;
        bool strict;
    };

    const Case cases[] = {
        { "ASCII", "<R/>", 4, true },
        { "two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", 9, true },
        { "highest code point", "\xf4\x8f\xbf\xbf", 4, true },
        { "anything after a zero byte", "<R/>\0\xff\xc0", 7, true },
        { "empty", "", 0, true },
        { "lone continuation byte", "\x80", 1, false },
        { "invalid lead byte", "\xff", 1, false },
        { "broken sequence", "\xc3\x28", 2, false },
        { "overlong slash", "\xc0\xaf", 2, false },
        { "overlong three bytes", "\xe0\x80\xaf", 3, false },
        { "overlong four bytes", "\xf0\x80\x80\xaf", 4, false },
        { "surrogate", "\xed\xa0\x80", 3, false },
        { "beyond Unicode", "\xf4\x90\x80\x80", 4, false },
        { "five-byte form", "\xf8\x88\x80\x80\x80", 5, false },
        { "cut at the end", "<R/>\xe2\x82", 6, false },
    };

    // The row cut at the end has four ASCII bytes and then two bytes of a three-byte sequence, so
    // the check must notice that size 6 ends the sequence early and must not read a third byte.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (XmlTextCheck::isStrictUtf8 (c.bytes, c.size), c.strict);
    }
}

// The texts of the saved-state fuzz target's seed corpus: each block's bytes after its eight-byte header.
TEST (XmlTextCheck, JudgesTheFuzzCorpusTexts)
{
    struct Case
    {
        const char* file;
        Expected expected;
    };

    // The expectations concern the text alone. Rows named after a wrong magic or length can pass
    // because the header is skipped here and never examined.
    const Case cases[] = {
        { "valid.state", Expected::passes },
        { "lowercase-root.state", Expected::passes },
        { "other-root.state", Expected::passes },
        { "odd-values.state", Expected::passes },
        { "huge-exponent.state", Expected::passes },
        { "huge-length.state", Expected::passes },
        { "negative-length.state", Expected::passes },
        { "wrong-magic.state", Expected::passes },
        { "eight-bytes.state", Expected::notWellFormed },
        { "truncated.state", Expected::notWellFormed },
        { "deep-nesting.state", Expected::notWellFormed },
        { "doctype-entities.state", Expected::notWellFormed },
        { "instruction-in-element.state", Expected::notWellFormed },
        { "non-utf8.state", Expected::notUtf8 },
        { "overlong-utf8.state", Expected::notUtf8 },
    };

    const auto corpus = juce::File (VELK_SOURCE_DIR).getChildFile ("fuzz/corpus");
    // A missing folder gives a count of zero and stops the test here too. Adding or removing a
    // seed file means changing the table along with it.
    ASSERT_EQ (corpus.findChildFiles (juce::File::findFiles, false, "*.state").size(), (int) std::size (cases))
        << "every seed of the corpus has a row here";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        juce::MemoryBlock block;
        ASSERT_TRUE (corpus.getChildFile (c.file).loadFileAsData (block));
        // Sizes are unsigned, so a block of 5 bytes would make the subtraction below wrap to a
        // huge length. Exactly 8 bytes is fine: it leaves size 0, which check turns into an empty
        // string, and that is refused as not well-formed.
        ASSERT_GE (block.getSize(), 8u);

        const auto result = check (static_cast<const char*> (block.getData()) + 8, block.getSize() - 8);
        EXPECT_EQ (result, c.expected) << nameOf (result);
    }
}
