/*
 * Checks how the processor writes its parameters to a state block and reads one back. A block is a
 * four byte magic number, a four byte little endian length, XML text and a zero byte. Tests build
 * blocks by hand or with save(), look at the verdict of StateBlock::read, then restore the block
 * and compare the parameter values. A block can fail at two stages: read refuses it, or read
 * accepts it and the restore still changes nothing because the completed form would pass the
 * limits. Parameters are usually moved off their defaults first, so that an effect, or its
 * absence, shows.
 */
#include "engine/PluginProcessor.h"
#include "engine/StateBlock.h"
#include "engine/XmlTextCheck.h"
#include "support/AllocationCounter.h"
#include "support/StateBlockBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace
{
// Sorted by id, unlike the host order: this is the order of the elements in a block saved after
// construction, and a restored block can replace it.
const char* const idsInTreeOrder[] = {
    "bassMono",
    "bypassAll",
    "bypassNoiseMid",
    "bypassNoiseSide",
    "noiseMidAmt",
    "noiseMidHighCut",
    "noiseMidLowCut",
    "noiseMidRls",
    "noiseSideAmt",
    "noiseSideHighCut",
    "noiseSideLowCut",
    "noiseSideRls",
    "stereoize",
    "width",
    "widthAutoGain",
};

// The declaration ends in a space, not a line break, since saved text stays on one line.
const char* const header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// Joins the parts as they are, without escaping, so tests can also build malformed text.
juce::String paramsText (const juce::String& root, const juce::String& children)
{
    return header + juce::String ("<") + root + ">" + children + "</" + root + ">";
}

juce::String param (const juce::String& id, const juce::String& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

// Skips the 8 bytes of magic and length, then reads as many bytes as the length field says, which
// leaves out the closing zero. Meant for blocks whose length field is right: some cases below
// carry a false one on purpose.
juce::String xmlText (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const char*> (block.getData());
    return juce::String::fromUTF8 (bytes + 8, (int) juce::ByteOrder::littleEndianInt (bytes + 4));
}

struct SavedState : public ::testing::Test
{
    VELKAudioProcessor processor;

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float value (const juce::String& id) { return parameter (id).getValue(); }

    void set (const juce::String& id, float stored) { parameter (id).setValueNotifyingHost (stored); }

    // Keyed by id, so one comparison of two maps covers all fifteen values exactly.
    std::map<juce::String, float> allValues()
    {
        std::map<juce::String, float> values;

        for (auto* id : idsInTreeOrder)
            values[id] = value (id);

        return values;
    }

    // Every parameter away from its default, so that a restore that does anything shows.
    void moveEverything()
    {
        int i = 0;

        for (auto* id : idsInTreeOrder)
        {
            auto& p = parameter (id);
            // The offset gives each float its own value: noiseMidAmt, fifth in the list, goes to
            // 0.75 + 0.04 = 0.79, and noiseMidHighCut, with default 1, to 0.25 + 0.05 = 0.30. The
            // largest is width with 0.88, so nothing is clamped at 1. Repeated calls give the same
            // values.
            const auto offset = 0.01f * (float) i++;

            if (p.isBoolean())
                set (id, 1.0f - p.getDefaultValue());
            else
                set (id, p.getDefaultValue() > 0.5f ? 0.25f + offset : 0.75f + offset);
        }
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void restore (const juce::MemoryBlock& block) { processor.setStateInformation (block.getData(), (int) block.getSize()); }
};
} // namespace

TEST_F (SavedState, BlockAfterConstructionHoldsTheDefaultsInIdOrder)
{
    const auto block = save();
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    // 9 bytes are the frame alone: 4 of magic, 4 of length and the closing zero.
    ASSERT_GT (block.getSize(), 9u);
    // The magic number is 0x21324356, stored lowest byte first.
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = xmlText (block);
    EXPECT_TRUE (text.startsWith (juce::String (header) + "<Params>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n\t")) << text;

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 0);
    ASSERT_EQ (xml->getNumChildElements(), 15);

    for (int i = 0; i < 15; ++i)
    {
        const auto* child = xml->getChildElement (i);
        SCOPED_TRACE (idsInTreeOrder[i]);
        EXPECT_EQ (child->getTagName(), "PARAM");
        ASSERT_EQ (child->getNumAttributes(), 2);
        EXPECT_EQ (child->getAttributeName (0), "id");
        EXPECT_EQ (child->getAttributeName (1), "value");
        EXPECT_EQ (child->getStringAttribute ("id"), idsInTreeOrder[i]);
        // The text is parsed as a double, so it is narrowed to float before it is compared with
        // the parameter.
        EXPECT_EQ ((float) child->getDoubleAttribute ("value"), parameter (idsInTreeOrder[i]).getDefaultValue());
        EXPECT_EQ (child->getNumChildElements(), 0);
    }
}

TEST_F (SavedState, RestoringASavedBlockBringsBackAllFifteenValues)
{
    moveEverything();
    const auto saved = allValues();
    const auto block = save();

    // Back to the defaults, so that the saved values can only come from the restore.
    for (auto* id : idsInTreeOrder)
        set (id, parameter (id).getDefaultValue());

    restore (block);
    EXPECT_EQ (allValues(), saved);

    // And the block written after the restore is the same block.
    EXPECT_EQ (save(), block);
}

TEST_F (SavedState, IgnoredBlocksChangeNothing)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        StateBlock::Verdict verdict;
    };

    const auto valid = paramsText ("Params", param ("width", "0.1"));
    // 0xC3 opens a two byte UTF-8 character and must be followed by a byte from 0x80 to 0xBF; 0x28
    // is a plain bracket.
    const juce::uint8 notUtf8[] = { '<', 'P', 'a', 'r', 'a', 'm', 's', '>', 0xC3, 0x28, '<', '/', 'P', 'a', 'r', 'a', 'm', 's', '>' };
    juce::String deep;

    for (int i = 0; i < XmlTextCheck::Limits().maxNesting + 1; ++i)
        deep << "<Params>";

    // Thousands of levels within the size limit: the framework's recursive parser would go that deep.
    const auto farTooDeep = "<Params>" + juce::String::repeatedString ("<a>", 20000);

    // Takes the bytes as they are, up to the first zero, without passing through juce::String,
    // which expects valid text.
    const auto raw = [] (const char* bytes)
    { return juce::MemoryBlock (bytes, strlen (bytes)); };

    // Each case names the verdict of the check that has to stop it. Some are close misses:
    // 0x21324357 is the right magic number plus one, and "text cut short" lowers the length by 12,
    // the size of the closing quote, the end of the element and the root's closing tag, so the
    // text stops right after 0.1 with the quote still open.
    const Case cases[] = {
        { "empty", {}, StateBlock::Verdict::tooShort },
        { "8 bytes", juce::MemoryBlock (makeStateBlock (valid).getData(), 8), StateBlock::Verdict::tooShort },
        { "wrong magic", makeStateBlock (juce::MemoryBlock (valid.toRawUTF8(), valid.getNumBytesAsUTF8()), {}, 0x21324357), StateBlock::Verdict::wrongMagic },
        { "length 0", makeStateBlock (valid, 0), StateBlock::Verdict::badLength },
        { "negative length", makeStateBlock (valid, -5), StateBlock::Verdict::badLength },
        { "not XML", makeStateBlock (juce::String ("width = 0.1")), StateBlock::Verdict::notXml },
        { "unclosed root", makeStateBlock (juce::String (header) + "<Params>" + param ("width", "0.1")), StateBlock::Verdict::notXml },
        { "text cut short", makeStateBlock (valid, (int) valid.getNumBytesAsUTF8() - 12), StateBlock::Verdict::notXml },
        { "root Other", makeStateBlock (paramsText ("Other", param ("width", "0.1"))), StateBlock::Verdict::otherRoot },
        { "root ParamsX", makeStateBlock (paramsText ("ParamsX", param ("width", "0.1"))), StateBlock::Verdict::otherRoot },
        { "not UTF-8", makeStateBlock (juce::MemoryBlock (notUtf8, sizeof (notUtf8))), StateBlock::Verdict::notUtf8 },
        { "overlong UTF-8", makeStateBlock (raw ("<Params><PAR\xc0\xb2 id=\"width\" value=\"0.1\"/></Params>")), StateBlock::Verdict::notUtf8 },
        { "UTF-8 surrogate", makeStateBlock (raw ("<Params a=\"\xed\xa0\x80\"/>")), StateBlock::Verdict::notUtf8 },
        { "UTF-8 beyond Unicode", makeStateBlock (raw ("<Params a=\"\xf4\x90\x80\x80\"/>")), StateBlock::Verdict::notUtf8 },
        { "UTF-8 cut at the end", makeStateBlock (raw ("<Params/>\xe2\x82"), 100), StateBlock::Verdict::notUtf8 },
        { "document type", makeStateBlock (juce::String ("<!DOCTYPE Params [<!ENTITY w \"0.1\">]><Params><PARAM id=\"width\" value=\"&w;\"/></Params>")), StateBlock::Verdict::notXml },
        { "nested too deeply", makeStateBlock (deep), StateBlock::Verdict::notXml },
        { "instruction before text in an element", makeStateBlock (juce::String ("<Params><?pi x?> text</Params>")), StateBlock::Verdict::notXml },
        { "repeated attribute", makeStateBlock (paramsText ("Params", "<PARAM id=\"width\" value=\"0.1\" value=\"0.9\"/>")), StateBlock::Verdict::notXml },
        { "nested far too deeply", makeStateBlock (farTooDeep), StateBlock::Verdict::notXml },
    };

    // Off the defaults, so that a block wrongly taken, which would reset the parameters it does
    // not name, is noticed.
    moveEverything();
    const auto before = allValues();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (StateBlock::read (c.block.getData(), (int) c.block.getSize()).verdict, c.verdict);
        restore (c.block);
        EXPECT_EQ (allValues(), before);
    }

    // A null pointer with a positive size must be turned away before anything is read.
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (allValues(), before);
}

TEST_F (SavedState, TextsBeyondTheSizeLimitAreRefusedBeforeAnyCopy)
{
    const auto maxBytes = (int) XmlTextCheck::Limits().maxBytes;

    // A valid text of exactly n bytes: the comment fills it up.
    const auto textOfSize = [] (int n)
    {
        const juce::String start = juce::String (header) + "<Params>" + param ("width", "0.125") + "<!--", end = "--></Params>";
        // The filler is one byte per character, so its count is n less the bytes of both ends.
        return start + juce::String::repeatedString ("x", n - (int) (start.getNumBytesAsUTF8() + end.getNumBytesAsUTF8())) + end;
    };

    moveEverything();
    const auto before = allValues();

    // The limit is inclusive: maxBytes + 1 is refused, maxBytes itself is accepted.
    const auto beyond = makeStateBlock (textOfSize (maxBytes + 1));
    EXPECT_EQ (StateBlock::read (beyond.getData(), (int) beyond.getSize()).verdict, StateBlock::Verdict::tooLarge);
    restore (beyond);
    EXPECT_EQ (allValues(), before);

    const auto atLimit = makeStateBlock (textOfSize (maxBytes));
    ASSERT_EQ (xmlText (atLimit).getNumBytesAsUTF8(), (size_t) maxBytes);
    EXPECT_EQ (StateBlock::read (atLimit.getData(), (int) atLimit.getSize()).verdict, StateBlock::Verdict::accepted);
    restore (atLimit);
    EXPECT_EQ (value ("width"), 0.125f);

    // 50 MB without a zero byte, as a hostile or broken host might hand over: nothing near its size is allocated.
    const auto huge = makeHugeStateBlock (50 * 1024 * 1024);

    {
        // Opened after the block is built, so that the count covers the read alone.
        AllocationCounter::Scope allocations;
        EXPECT_EQ (StateBlock::read (huge.getData(), (int) huge.getSize()).verdict, StateBlock::Verdict::tooLarge);

        // Without the hooks the count says nothing, so the bound is checked only when they are
        // there; the verdict is checked either way.
        if (AllocationCounter::isAvailable())
        {
            EXPECT_LT (allocations.bytes(), (size_t) 4096);
        }
    }

    moveEverything();
    const auto moved = allValues();
    restore (huge);
    EXPECT_EQ (allValues(), moved);
}

TEST_F (SavedState, TextEndsAtItsFirstZeroByteAsTheFrameworkReadsIt)
{
    // What follows the zero counts for nothing, not even towards the size limit.
    juce::MemoryOutputStream text;
    // A juce::String would end at the zero byte, so the text is put together in a stream. The
    // 20000 repeats after it are 180000 bytes.
    text << paramsText ("Params", param ("width", "0.125"));
    text.writeByte (0);
    text << juce::String::repeatedString ("<garbage>", 20000);

    const auto block = makeStateBlock (text.getMemoryBlock());
    EXPECT_EQ (StateBlock::read (block.getData(), (int) block.getSize()).verdict, StateBlock::Verdict::accepted);
    restore (block);
    EXPECT_EQ (value ("width"), 0.125f);
}

// A restore adds what the text lacks, so the saved form can be larger than the text that was read.
// The completed form is held to the limits as well; without that the processor could write a block
// that it would then refuse to load.
TEST_F (SavedState, ABlockWhoseSavedFormWouldPassTheLimitsIsRefusedAndEveryTakenOneComesBack)
{
    struct Case
    {
        const char* what;
        juce::String text;
        bool taken;
    };

    const XmlTextCheck::Limits limits;
    const auto others = [] (int n)
    { return juce::String::repeatedString ("<Window/>", n); };

    // The root, the others and the 15 parameters that the completion appends.
    const auto withElements = [&] (int total)
    { return paramsText ("Params", others (total - 1 - 15)); };

    // Each element gains a "value" in the completion, and 14 parameters are appended with two each:
    // 4 n + 28 attributes.
    const auto idsWithoutValues = [] (int n)
    { return paramsText ("Params", juce::String::repeatedString ("<PARAM id=\"width\" a=\"\" b=\"\"/>", n)); };

    // For the attribute cases, 4 n + 28 gives 1024 with 249 elements and 1028 with 250, while the
    // text itself holds only 3 n, that is 750 for the larger one. In the last case each double
    // quote is written back as a six byte entity, so 12000 of them become 72000 bytes.
    const Case cases[] = {
        { "elements at the limit once completed", withElements (limits.maxElements), true },
        { "one element beyond once completed", withElements (limits.maxElements + 1), false },
        { "attributes at the limit once completed", idsWithoutValues (249), true },
        { "attributes beyond the limit once completed", idsWithoutValues (250), false },
        { "a value that grows six times as it is written", paramsText ("Params", "<Window title='" + juce::String::repeatedString ("\"", 12000) + "'/>"), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto block = makeStateBlock (c.text);
        // The refused cases pass this check too: they are within the limits as read and go beyond
        // them when completed.
        ASSERT_EQ (StateBlock::read (block.getData(), (int) block.getSize()).verdict, StateBlock::Verdict::accepted);

        moveEverything();
        const auto before = allValues();
        const auto blockBefore = save();
        restore (block);

        if (! c.taken)
        {
            EXPECT_EQ (allValues(), before);
            // The values alone would not show a changed tree; the saved block also covers order
            // and unknown content.
            EXPECT_EQ (save(), blockBefore);
            continue;
        }

        EXPECT_NE (allValues(), before);
        const auto saved = save();
        EXPECT_EQ (StateBlock::read (saved.getData(), (int) saved.getSize()).verdict, StateBlock::Verdict::accepted);

        // And once more with every value changed, so that its text changes length.
        moveEverything();
        const auto moved = allValues();
        const auto savedMoved = save();
        // This brings other values first, so that the moved ones can only return through
        // savedMoved.
        restore (saved);
        restore (savedMoved);
        EXPECT_EQ (allValues(), moved);
        EXPECT_EQ (save(), savedMoved);
    }
}

TEST_F (SavedState, AcceptedBlocksSetWhatTheyHoldAndDefaultsForTheRest)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        std::map<juce::String, float> expected; // the others take their defaults
    };

    const auto widthOnly = paramsText ("Params", param ("width", "0.125"));

    // Numbers outside 0 to 1 are clamped and infinities go to the nearer end, but nan or a missing
    // value leaves the default. 0.25e0000000000001 is 0.25 times 10, so 2.5, and is clamped to 1:
    // leading zeros in an exponent must not change it. With a length beyond the data, the bytes
    // that are there are read.
    const Case cases[] = {
        { "root Params", makeStateBlock (widthOnly), { { "width", 0.125f } } },
        { "root params", makeStateBlock (paramsText ("params", param ("width", "0.125"))), { { "width", 0.125f } } },
        { "root PARAMS", makeStateBlock (paramsText ("PARAMS", param ("stereoize", "0.25"))), { { "stereoize", 0.25f } } },
        { "length beyond the data", makeStateBlock (widthOnly, 100000), { { "width", 0.125f } } },
        { "no declaration", makeStateBlock (juce::String ("<Params>") + param ("bassMono", "1") + "</Params>"), { { "bassMono", 1.0f } } },
        { "above the range", makeStateBlock (paramsText ("Params", param ("width", "2") + param ("bypassAll", "7"))), { { "width", 1.0f }, { "bypassAll", 1.0f } } },
        { "below the range", makeStateBlock (paramsText ("Params", param ("noiseMidHighCut", "-3"))), { { "noiseMidHighCut", 0.0f } } },
        { "huge exponents", makeStateBlock (paramsText ("Params", param ("stereoize", "0.1e3900000000000") + param ("noiseMidRls", "5e-99999999999999") + param ("width", "0.25e0000000000001"))), { { "stereoize", 1.0f }, { "noiseMidRls", 0.0f }, { "width", 1.0f } } },
        { "infinite", makeStateBlock (paramsText ("Params", param ("stereoize", "inf") + param ("noiseMidRls", "-1e999"))), { { "stereoize", 1.0f }, { "noiseMidRls", 0.0f } } },
        { "not a number", makeStateBlock (paramsText ("Params", param ("width", "nan") + param ("stereoize", "0.5"))), { { "stereoize", 0.5f } } },
        { "no value attribute", makeStateBlock (paramsText ("Params", "<PARAM id=\"width\"/>" + param ("stereoize", "0.5"))), { { "stereoize", 0.5f } } },
        { "unknown elements and attributes", makeStateBlock (paramsText ("Params", "<Window size=\"3\"><Deep/></Window>" + param ("width", "0.125").replace ("/>", " colour=\"red\"/>") + param ("tilt", "0.9"))), { { "width", 0.125f } } },
        { "text and comments", makeStateBlock (paramsText ("Params", "hello <!-- a note -->" + param ("width", "0.125") + "<![CDATA[x]]>")), { { "width", 0.125f } } },
        { "empty root", makeStateBlock (juce::String ("<Params/>")), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Moved again for each case: a parameter that the block does not name must go back to its
        // default, not keep its value.
        moveEverything();
        EXPECT_EQ (StateBlock::read (c.block.getData(), (int) c.block.getSize()).verdict, StateBlock::Verdict::accepted);
        restore (c.block);

        for (auto* id : idsInTreeOrder)
        {
            const auto found = c.expected.find (id);
            EXPECT_EQ (value (id), found != c.expected.end() ? found->second : parameter (id).getDefaultValue()) << id;
        }
    }
}

TEST_F (SavedState, NextBlockKeepsTheRestoredOrderAndUnknownContentAndAppendsMissingParameters)
{
    const auto text = paramsText ("Params", "<Window size=\"3\"/>" + param ("width", "0.125") + param ("bassMono", "1.0"));
    restore (makeStateBlock (text));

    const auto xml = juce::parseXML (xmlText (save()));
    ASSERT_NE (xml, nullptr);
    // Window, width and bassMono fill places 0 to 2; the 13 parameters not named follow, which
    // makes 16.
    ASSERT_EQ (xml->getNumChildElements(), 16);

    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "Window");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("size"), "3");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("id"), "width");
    EXPECT_EQ (xml->getChildElement (1)->getDoubleAttribute ("value"), 0.125);
    EXPECT_EQ (xml->getChildElement (2)->getStringAttribute ("id"), "bassMono");

    juce::StringArray appended;

    for (int i = 3; i < 16; ++i)
    {
        const auto* child = xml->getChildElement (i);
        appended.add (child->getStringAttribute ("id"));
        // -1 is returned for a missing value and matches no default, so an absent attribute fails.
        EXPECT_EQ ((float) child->getDoubleAttribute ("value", -1.0), parameter (appended[appended.size() - 1]).getDefaultValue());
    }

    // The appended elements must already be in id order, so sorting a copy, with regard to case,
    // changes nothing.
    auto sorted = appended;
    sorted.sort (false);
    EXPECT_EQ (appended, sorted);
    EXPECT_EQ (appended.size(), 13);
    EXPECT_FALSE (appended.contains ("width"));
    EXPECT_FALSE (appended.contains ("bassMono"));
}

TEST_F (SavedState, TextTheFrameworkWritesIsAlwaysTaken)
{
    // Escaped and non-ASCII characters in content the processor keeps but does not use.
    const juce::String odd = juce::CharPointer_UTF8 ("a\"b&c<d>'e\n\tf \xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e");
    juce::XmlElement root ("Params");
    root.setAttribute ("note", odd);
    auto* child = root.createNewChildElement ("Window");
    child->setAttribute ("title", odd);
    // A PARAM inside another element is kept content, not a parameter of the state: the count at
    // the end is Window plus the fifteen.
    child->createNewChildElement ("PARAM")->setAttribute ("id", "nested");

    juce::MemoryBlock block;
    // Written by the framework, not by the test helper, so the check on reading must accept its
    // escapes for quotes, line breaks and tabs.
    juce::AudioProcessor::copyXmlToBinary (root, block);
    EXPECT_EQ (StateBlock::read (block.getData(), (int) block.getSize()).verdict, StateBlock::Verdict::accepted)
        << StateBlock::read (block.getData(), (int) block.getSize()).describe();

    restore (block);
    const auto xml = juce::parseXML (xmlText (save()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("note"), odd);
    ASSERT_NE (xml->getChildByName ("Window"), nullptr);
    EXPECT_EQ (xml->getChildByName ("Window")->getStringAttribute ("title"), odd);
    EXPECT_EQ (xml->getNumChildElements(), 16);
}

TEST_F (SavedState, ReadingTellsWhyABlockIsIgnored)
{
    const auto other = makeStateBlock (paramsText ("Other", {}));
    const auto reading = StateBlock::read (other.getData(), (int) other.getSize());

    EXPECT_EQ (reading.verdict, StateBlock::Verdict::otherRoot);
    // A refused reading carries no XML, so a caller must look at the verdict before using it.
    EXPECT_EQ (reading.xml, nullptr);
    EXPECT_EQ (reading.describe(), "the root element is \"Other\", not \"Params\"");

    // The length field decides here, although the text behind it would be accepted with its real
    // length.
    const auto zero = makeStateBlock (paramsText ("Params", {}), 0);
    EXPECT_EQ (StateBlock::read (zero.getData(), (int) zero.getSize()).describe(), "the length field is not positive (0)");
}
