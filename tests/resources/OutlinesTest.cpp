/*
 * Checks the stored icon and logo outlines from several sides: their byte layout and decoded
 * elements, their equality with what the drawing code builds, the committed source text against
 * the generator's output, and the areas they fill. Tests look an outline up by name with
 * entryNamed, decode it with load, then count, measure or hit-test the path. The expected counts,
 * bounds and probe points are literals here, so a deliberate change to a shape has to be repeated
 * in these tables.
 */
#include "resources/Outlines.h"
#include "host/OutlineSources.h"
#include "support/HostCommandRunner.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct ElementCounts
{
    int moves = 0, lines = 0, quadratics = 0, cubics = 0, closes = 0;
};

// Walks the path once and tallies by element type. The iterator's elementType holds a valid value
// just after next() has returned true, which is why next() is the loop condition.
ElementCounts countElements (const juce::Path& path)
{
    ElementCounts counts;

    for (juce::Path::Iterator i (path); i.next();)
    {
        switch (i.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                ++counts.moves;
                break;
            case juce::Path::Iterator::lineTo:
                ++counts.lines;
                break;
            case juce::Path::Iterator::quadraticTo:
                ++counts.quadratics;
                break;
            case juce::Path::Iterator::cubicTo:
                ++counts.cubics;
                break;
            case juce::Path::Iterator::closePath:
                ++counts.closes;
                break;
        }
    }

    return counts;
}

// Has no field for quadratics because the test expects zero of them in every outline.
struct StoredOutline
{
    const char* name;
    size_t size;
    int moves, lines, cubics, closes;
    float width, height; // bounds, control points included, as juce::Path measures them
};

// The sizes follow from the counts: a marker byte per element, plus 8 bytes of coordinates for a
// move or line and 24 for a cubic. For subMenuArrowData that is 1 winding + 9 move + 27 lines + 75
// cubics + 1 close + 1 end mark + 2 zeros = 116.
const StoredOutline storedOutlines[] = {
    { "powerIconData", 442, 2, 2, 16, 2, 30.8f, 31.3f },
    { "gearIconData", 1340, 2, 24, 44, 2, 24.3f, 24.2f },
    { "dropdownArrowData", 228, 2, 6, 6, 2, 11.8f, 12.5f },
    { "subMenuArrowData", 116, 1, 3, 3, 1, 5.2f, 8.7f },
    { "logoMarkData", 714, 1, 0, 28, 1, 125.6f, 34.5f },
    { "logoAccentData", 1234, 3, 0, 48, 3, 125.6f, 34.5f },
};

// Compares the characters, since equal names need not share a pointer. An unknown name throws, so
// callers get a valid entry without a null check.
const OutlineSources::Entry& entryNamed (const char* name)
{
    for (auto& e : OutlineSources::all())
        if (std::strcmp (e.name, name) == 0)
            return e;

    throw std::runtime_error (name);
}

juce::Path load (const OutlineSources::Entry& e)
{
    juce::Path path;
    path.loadPathFromData (e.stored, e.storedSize);
    return path;
}
} // namespace

TEST (StoredOutlines, HaveTheirSizeWindingElementsAndBounds)
{
    for (auto& expected : storedOutlines)
    {
        SCOPED_TRACE (expected.name);
        auto& entry = entryNamed (expected.name);
        // Must stop the test on a mismatch: the indexes below count back from expected.size and
        // could otherwise read outside the array.
        ASSERT_EQ (entry.storedSize, expected.size);

        // Winding byte first; the end mark and two zero bytes the reader never reaches last.
        EXPECT_EQ (entry.stored[0], 'n');
        // For the 116 bytes of subMenuArrowData the end mark is at index 113, followed by zeros at
        // 114 and 115.
        EXPECT_EQ (entry.stored[expected.size - 3], 'e');
        EXPECT_EQ (entry.stored[expected.size - 2], 0);
        EXPECT_EQ (entry.stored[expected.size - 1], 0);

        const auto path = load (entry);
        EXPECT_TRUE (path.isUsingNonZeroWinding());

        const auto counts = countElements (path);
        EXPECT_EQ (counts.moves, expected.moves);
        EXPECT_EQ (counts.lines, expected.lines);
        EXPECT_EQ (counts.quadratics, 0);
        EXPECT_EQ (counts.cubics, expected.cubics);
        EXPECT_EQ (counts.closes, expected.closes);

        const auto bounds = path.getBounds();
        // Outlines start at the origin, so the expected width and height are also the right and
        // bottom edges.
        EXPECT_NEAR (bounds.getX(), 0.0f, 0.01f);
        EXPECT_NEAR (bounds.getY(), 0.0f, 0.01f);
        EXPECT_NEAR (bounds.getWidth(), expected.width, 0.01f);
        EXPECT_NEAR (bounds.getHeight(), expected.height, 0.01f);
    }
}

TEST (StoredOutlines, AreExactlyWhatTheirSourcesBuild)
{
    for (auto& entry : OutlineSources::all())
    {
        SCOPED_TRACE (entry.name);
        const auto built = OutlineSources::toStoredBytes (entry.make());
        // The sizes have to agree before memcmp may read entry.storedSize bytes from both sides.
        ASSERT_EQ (built.getSize(), entry.storedSize);
        EXPECT_EQ (std::memcmp (built.getData(), entry.stored, entry.storedSize), 0);
    }
}

// The committed source is what `velk-host outlines <file>` writes today, byte for byte: no stale
// outline, and LF line endings whatever the framework's default for text files.
TEST (StoredOutlines, CommittedSourceIsWhatTheGeneratorWrites)
{
    const juce::TemporaryFile written (".cpp");
    const auto result = runHostCommand ({ "outlines", written.getFile().getFullPathName() });
    // The output file can be read back only if the command succeeded, so a failure ends the test
    // here with the command's own error text.
    ASSERT_EQ (result.exitCode, 0) << result.err;

    juce::MemoryBlock generated, committed;
    ASSERT_TRUE (written.getFile().loadFileAsData (generated));
    ASSERT_TRUE (juce::File (VELK_SOURCE_DIR).getChildFile ("resources/Outlines.cpp").loadFileAsData (committed));

    // A separate check, so that a line-ending problem is named as such and not just reported as
    // differing bytes.
    EXPECT_FALSE (generated.toString().containsChar ('\r'));
    EXPECT_EQ (generated, committed) << "regenerate it with `velk-host outlines resources/Outlines.cpp`";
    EXPECT_EQ (generated.toString(), OutlineSources::generateOutlinesSource());
}

TEST (StoredOutlines, FillTheirShapesUnderNonZeroWinding)
{
    struct Probe
    {
        const char* outline;
        float x, y;
        bool inside;
        const char* where;
    };

    // Coordinates are in outline units with y growing downwards. The gear is probed around its
    // centre (12.1, 12.1): the diagonal tooth lies 11 units out at 45 degrees, at about (19.88,
    // 4.32), and the gap lies 10.5 units out at 22.5 degrees from the top, at about (16.12, 2.40),
    // halfway between two teeth.
    const Probe probes[] = {
        { "powerIconData", 15.4f, 8.0f, true, "bar" },
        { "powerIconData", 15.4f, 28.8f, true, "bottom of the ring" },
        { "powerIconData", 2.5f, 15.9f, true, "left of the ring" },
        { "powerIconData", 15.4f, 22.0f, false, "inside the ring below the bar" },
        { "powerIconData", 9.5f, 4.0f, false, "opening between bar and ring" },
        { "gearIconData", 12.1f, 12.1f, false, "hole" },
        { "gearIconData", 12.1f, 6.5f, true, "body above the hole" },
        { "gearIconData", 12.1f, 0.6f, true, "top tooth" },
        { "gearIconData", 12.1f + 11.0f * 0.7071f, 12.1f - 11.0f * 0.7071f, true, "diagonal tooth" },
        { "gearIconData", 12.1f + 10.5f * 0.3827f, 12.1f - 10.5f * 0.9239f, false, "between two teeth" },
        { "dropdownArrowData", 5.9f, 3.5f, true, "upper triangle" },
        { "dropdownArrowData", 5.9f, 6.25f, false, "gap" },
        { "dropdownArrowData", 5.9f, 9.0f, true, "lower triangle" },
        { "subMenuArrowData", 2.0f, 4.35f, true, "triangle" },
        { "subMenuArrowData", 4.5f, 1.0f, false, "above the point" },
    };

    for (auto& p : probes)
    {
        SCOPED_TRACE (juce::String (p.outline) + ": " + p.where);
        // The path's own winding rule decides the answer. Under non-zero winding a hole stays
        // empty only if its contour runs against the surrounding one, so a reversed contour shows
        // up as a filled hole.
        EXPECT_EQ (load (entryNamed (p.outline)).contains (p.x, p.y), p.inside);
    }
}

TEST (StoredOutlines, LogoPartsShareOneBoxSoTheyStayInRegister)
{
    auto mark = load (entryNamed ("logoMarkData"));
    auto accent = load (entryNamed ("logoAccentData"));
    // Compared exactly, without a tolerance, because the transforms below are derived from these
    // bounds and must come out equal too.
    EXPECT_EQ (mark.getBounds(), accent.getBounds());
    EXPECT_NEAR (mark.getBounds().getWidth() / mark.getBounds().getHeight(), 3.64f, 0.01f);

    // Fitted into the same rectangle, both parts get the same transform.
    const juce::Rectangle<float> area (10.0f, 20.0f, 300.0f, 300.0f);
    // With proportions kept, the width is the limit: 300 / 125.6 gives a scale of about 2.39 for
    // both parts.
    EXPECT_EQ (mark.getTransformToScaleToFit (area, true), accent.getTransformToScaleToFit (area, true));
}
