/*
 * Tests the phase correlation meter at the end of a real processor: audio goes through the chain,
 * the processor queues left/right pairs, and painting the meter drains them into its running sums.
 * The fixture's feed() drives this whole path and keeps the last image, which the tests compare
 * with the meter's value, its layout or its recorded drawing. Some tests call drainQueue()
 * themselves instead, to see the value before paint clamps it or to measure the drain alone.
 */
#include "editor/Correlometer.h"

#include "support/AllocationCounter.h"
#include "support/ChainFixture.h"
#include "support/DrawingRecorder.h"
#include "support/GuiHarness.h"
#include "support/ScopedLineThickness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using Fill = DrawingRecorder::Fill;

// A processor at 48 kHz with a meter of the default window's size on it (stroke 4).
struct MeterFixture
{
    explicit MeterFixture (int width = 400, int height = 31)
    {
        chain.prepare (48000.0);
        GuiHarness::layOut (meter, width, height);
    }

    const ColourTheme& theme() const { return (*chain.processor->themeTable)[(size_t) chain.processor->currentTheme]; }
    SpscBlockQueue& queue() { return chain.processor->leftRightQueue; }

    // n frames of a stereo input, processed in host blocks and drained by a paint after each
    // 4096 frames, so the queue never drops a pair.
    void feed (int n, const std::function<std::pair<float, float> (int)>& signal)
    {
        // For n = 20000 this makes four rounds of 4096 frames and one of 3616. The short last
        // round is painted too, so the image and the reading include the end of the signal.
        for (int start = 0; start < n; start += 4096)
        {
            const auto count = juce::jmin (4096, n - start);
            juce::AudioBuffer<float> buffer (2, count);

            for (int i = 0; i < count; ++i)
            {
                const auto [l, r] = signal (start + i);
                buffer.setSample (0, i, l);
                buffer.setSample (1, i, r);
            }

            chain.processInBlocks (buffer, { 512 });
            image = GuiHarness::render (meter);
        }
    }

    // Declared first so that the line thickness is set before the meter is built and laid out; the
    // meter follows the chain because it refers to the chain's processor.
    ScopedLineThickness strokes { 400.0f };
    ChainFixture chain;
    Correlometer meter { *chain.processor };
    juce::Image image;
};

// Only the left channel carries the sine and the right is silent; tests that want another pairing
// take .first and build the pair themselves.
std::pair<float, float> sine (int i, float amplitude, float hz = 220.0f)
{
    return { amplitude * std::sin (6.2831853f * hz * (float) i / 48000.0f), 0.0f };
}
} // namespace

TEST (Correlometer, LayoutSplitsLabelsBarFontAndCorner)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<float> left, right, bar;
        float font, corner;
    };

    // Each label takes 2/15 of the width and the bar the 11/15 between them; the bar starts at 2/7
    // of the height and is 3/7 high. The font is the height / 1.3 and the corner a fifth of the
    // bar's height. For 400 x 31: 53.333 and 293.333 across, 8.857 and 13.286 down, font 23.846,
    // corner 2.657.
    const Case cases[] = {
        { 400, 31, { 0.0f, 0.0f, 53.333f, 31.0f }, { 346.667f, 0.0f, 53.333f, 31.0f }, { 53.333f, 8.857f, 293.333f, 13.286f }, 23.846f, 2.657f },
        { 1500, 112, { 0.0f, 0.0f, 200.0f, 112.0f }, { 1300.0f, 0.0f, 200.0f, 112.0f }, { 200.0f, 32.0f, 1100.0f, 48.0f }, 86.154f, 9.6f },
        { 20, 2, { 0.0f, 0.0f, 2.667f, 2.0f }, { 17.333f, 0.0f, 2.667f, 2.0f }, { 2.667f, 0.571f, 14.667f, 0.857f }, 1.538f, 0.171f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        MeterFixture f (c.w, c.h);
        GuiHarness::expectRectNear (f.meter.leftLabelArea, c.left);
        GuiHarness::expectRectNear (f.meter.rightLabelArea, c.right);
        GuiHarness::expectRectNear (f.meter.barArea, c.bar);
        EXPECT_NEAR (f.meter.fontHeight, c.font, 1.0e-3f);
        EXPECT_NEAR (f.meter.cornerSize, c.corner, 1.0e-3f);
    }
}

TEST (Correlometer, ShowsThePhaseCorrelationOfTheOutput)
{
    struct Case
    {
        const char* name;
        std::function<std::pair<float, float> (int)> signal;
        float correlation, tolerance = 1.0e-3f;
    };

    // An amplitude of 0.003 peaks at about -50.5 dBFS, so that case reads 0 although its channels
    // are identical. At 375 Hz a cycle lasts 48000 / 375 = 128 samples, which makes the shift of
    // 32 a quarter cycle; the product of two such sines averages to zero only over whole half
    // cycles, and the case has a wider tolerance.
    const Case cases[] = {
        { "silence", [] (int)
          { return std::pair<float, float> { 0.0f, 0.0f }; },
          0.0f },
        { "below -50 dBFS", [] (int i)
          { auto s = sine (i, 0.003f); return std::pair<float, float> { s.first, s.first }; },
          0.0f },
        { "identical", [] (int i)
          { auto s = sine (i, 0.5f); return std::pair<float, float> { s.first, s.first }; },
          1.0f },
        { "inverted", [] (int i)
          { auto s = sine (i, 0.5f); return std::pair<float, float> { s.first, -s.first }; },
          -1.0f },
        { "right silent", [] (int i)
          { return sine (i, 0.5f); },
          0.0f },
        { "left silent", [] (int i)
          { auto s = sine (i, 0.5f); return std::pair<float, float> { 0.0f, s.first }; },
          0.0f },
        { "a quarter cycle apart", [] (int i)
          { return std::pair<float, float> { sine (i, 0.5f, 375.0f).first, sine (i + 32, 0.5f, 375.0f).first }; },
          0.0f, 1.0e-2f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MeterFixture f;
        f.feed (30000, c.signal);
        EXPECT_NEAR (f.meter.getCorrelation(), c.correlation, c.tolerance);
    }
}

TEST (Correlometer, BarFillsTheHalfOfItsSignFromTheCentre)
{
    struct Case
    {
        float sign;
        bool leftFilled, rightFilled;
    };

    // The sign multiplies the right channel: 1 gives identical channels, -1 inverted ones, and 0 a
    // silent right channel, whose correlation of 0 leaves both halves empty.
    for (auto c : { Case { 1.0f, false, true }, Case { -1.0f, true, false }, Case { 0.0f, false, false } })
    {
        SCOPED_TRACE (c.sign);
        MeterFixture f;
        f.feed (20000, [&] (int i)
                { auto s = sine (i, 0.5f); return std::pair<float, float> { s.first, c.sign * s.first }; });

        // Inside the outline, clear of the centre line's stroke.
        const auto inner = f.meter.barArea.reduced (6.0f, 3.0f).getSmallestIntegerContainer();
        const auto centre = (int) f.meter.barArea.getCentreX();
        // The centre line reaches 2 pixels to each side of the true centre, and the cast above may
        // drop a fraction of one more, so 3 pixels clear it on both sides.
        const auto left = inner.withRight (centre - 3), right = inner.withLeft (centre + 3);
        const auto accent = f.theme().accent;
        // Every pixel of a half must match or none, so a bar that stops short of its end fails as
        // surely as one on the wrong side.
        EXPECT_EQ (GuiHarness::countPixels (f.image, left, accent), c.leftFilled ? left.getWidth() * left.getHeight() : 0);
        EXPECT_EQ (GuiHarness::countPixels (f.image, right, accent), c.rightFilled ? right.getWidth() * right.getHeight() : 0);
        // The labels' strips never take the accent.
        EXPECT_EQ (GuiHarness::countPixels (f.image, f.meter.leftLabelArea.toNearestInt(), accent), 0);
        EXPECT_EQ (GuiHarness::countPixels (f.image, f.meter.rightLabelArea.toNearestInt(), accent), 0);
    }
}

TEST (Correlometer, DrawsLabelsCentreLineAndOutlineInTheTextColour)
{
    MeterFixture f;
    f.chain.processor->currentTheme = 9;
    f.feed (20000, [] (int i)
            { auto s = sine (i, 0.5f); return std::pair<float, float> { s.first, s.first }; });
    DrawingRecorder r (f.meter);

    const auto glyphs = r.ofKind (Fill::glyph);
    ASSERT_EQ (glyphs.size(), 3u); // "-", "1" and "1"

    for (auto& g : glyphs)
    {
        EXPECT_EQ (g.colour, f.theme().text);
        EXPECT_NEAR (g.fontHeight, 31.0f / 1.3f, 1.0e-3f);
    }

    // Glyphs come in drawing order: the first belongs to "-1" on the left, the last is the "1" on
    // the right.
    EXPECT_TRUE (f.meter.leftLabelArea.contains (glyphs[0].origin));
    EXPECT_TRUE (f.meter.rightLabelArea.contains (glyphs[2].origin));

    // The bar, then the centre line, then the outline.
    const auto bar = r.ofKind (Fill::rectangle);
    ASSERT_EQ (bar.size(), 1u);
    EXPECT_EQ (bar[0].colour, f.theme().accent);
    const auto& b = f.meter.barArea;
    // Full positive correlation fills from the centre to the bar's right end.
    GuiHarness::expectRectNear (bar[0].bounds, b.withLeft (b.getCentreX()));

    const auto paths = r.ofKind (Fill::path);
    ASSERT_EQ (paths.size(), 2u);
    EXPECT_EQ (paths[0].colour, f.theme().text);
    // Both strokes are 4 wide and centred on their path: the line covers 2 pixels on each side of
    // the centre, and the outline extends 2 pixels beyond the bar.
    GuiHarness::expectRectNear (paths[0].bounds, { b.getCentreX() - 2.0f, b.getY(), 4.0f, b.getHeight() });
    EXPECT_EQ (paths[1].colour, f.theme().text);
    GuiHarness::expectRectNear (paths[1].bounds, b.expanded (2.0f));
}

TEST (Correlometer, ValueRoundedPastFullCorrelationIsShownAsOne)
{
    // Nearly identical channels: the three running sums round independently, so now and then the
    // value computed from them comes out a hair above 1. Pair by pair until it does.
    MeterFixture f;
    // A fixed seed makes the search take the same path on each run; the loop's limit turns a
    // search without a result into a failure instead of a hang.
    juce::Random rng (11);
    juce::AudioBuffer<float> frame (2, 1);
    bool beyond = false;

    for (int i = 0; i < 200000 && ! beyond; ++i)
    {
        const auto l = rng.nextFloat() - 0.5f;
        frame.setSample (0, 0, l);
        // The factor is only a few float steps above 1, so the true correlation is 1 and whatever
        // exceeds it is rounding.
        frame.setSample (1, 0, l * 1.0000005f);
        f.chain.process (frame);
        f.meter.drainQueue(); // as paint does, before its clamp
        // Checked after each single pair, since the next one may bring the value back to 1 or
        // below.
        beyond = f.meter.getCorrelation() > 1.0f;
    }

    ASSERT_TRUE (beyond) << "no pair rounded past 1";
    DrawingRecorder r (f.meter);
    // Recording paints the meter, and the clamp in paint changes the stored value itself, so the
    // getter now gives exactly 1.
    EXPECT_EQ (f.meter.getCorrelation(), 1.0f);
    const auto& b = f.meter.barArea;
    GuiHarness::expectRectNear (r.ofKind (Fill::rectangle).at (0).bounds, b.withLeft (b.getCentreX()));
}

TEST (Correlometer, BarStaysWhileNoPairsArrive)
{
    MeterFixture f;
    f.feed (20000, [] (int i)
            { auto s = sine (i, 0.5f); return std::pair<float, float> { s.first, -s.first }; });
    const auto shown = f.image;

    f.chain.set ("bypassAll", 1.0f);
    // These identical channels would pull the reading towards +1 if their pairs reached the queue;
    // under bypass it must stay at the -1 of the inverted signal before.
    f.feed (20000, [] (int i)
            { auto s = sine (i, 0.5f); return std::pair<float, float> { s.first, s.first }; });
    EXPECT_EQ (f.meter.getCorrelation(), -1.0f);
    EXPECT_TRUE (GuiHarness::boundsOfDifference (shown, f.image).isEmpty());
}

TEST (Correlometer, DrainStopsAtEveryHundredThousandthPairAcrossPaints)
{
    MeterFixture f;
    long drained = 0;

    for (int paint = 0; paint < 30; ++paint)
    {
        juce::AudioBuffer<float> buffer (2, 4096);
        buffer.clear();
        f.chain.processInBlocks (buffer, { 512 });
        const auto queued = (long) f.queue().sizeApprox();
        GuiHarness::render (f.meter);
        const auto left = (long) f.queue().sizeApprox();
        // The next multiple of 100000 above what has been drained so far. After 24 paints 98304
        // pairs are gone; the 25th could reach 102400, so it stops at 100000 and leaves 2400. The
        // 26th starts with 2400 + 4096 = 6496 and takes them all.
        const auto next = (drained / 100000 + 1) * 100000;
        ASSERT_EQ (left, drained + queued >= next ? drained + queued - next : 0) << "paint " << paint;
        drained += queued - left;
    }

    // Makes sure the boundary was really crossed: 30 paints bring 30 x 4096 = 122880 pairs, and
    // with fewer than 100000 the loop would have tested no stop.
    EXPECT_GE (drained, 100000);
}

TEST (Correlometer, DrainAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation hooks are off in sanitizer builds";

    MeterFixture f;
    // Past the windows' length, so every window wraps around while counted.
    for (int round = 0; round < 3; ++round)
    {
        juce::AudioBuffer<float> buffer (2, 8000);
        for (int i = 0; i < 8000; ++i)
        {
            buffer.setSample (0, i, sine (i, 0.5f).first);
            buffer.setSample (1, i, sine (i, 0.3f, 330.0f).first);
        }
        f.chain.processInBlocks (buffer, { 512 });

        // Opened after the audio is processed, so that only the drain is counted.
        AllocationCounter::Scope allocations;
        f.meter.drainQueue();
        EXPECT_EQ (allocations.count(), 0);
    }

    // An empty queue shows that the drain did its work, and that the count of zero does not come
    // from a drain that took nothing.
    EXPECT_EQ (f.queue().sizeApprox(), 0u);
}

// A block whose output overflowed (a huge input widened by 20 dB) puts infinite pairs in the queue.
// They must not stay in the running sums: the meter reads the correlation of what follows.
TEST (Correlometer, InfiniteOutputPairsDoNotStayInTheReading)
{
    MeterFixture f;
    f.chain.set ("width", 1.0f);
    // 3.0e38 still fits in a float, whose largest value is about 3.4e38, but 20 dB is a factor of
    // 10 and takes it to infinity. The other frames of the block are ordinary.
    f.feed (512, [] (int i)
            { return std::pair<float, float> { i == 100 ? 3.0e38f : 0.1f, i == 100 ? -3.0e38f : -0.1f }; });

    // Infinity minus infinity is NaN, so a running sum that had taken in such a pair could not get
    // rid of it by subtracting it later, however much ordinary signal followed.
    f.feed (30000, [] (int i)
            { auto s = sine (i, 0.05f); return std::pair<float, float> { s.first, -s.first }; });
    EXPECT_EQ (f.meter.getCorrelation(), -1.0f);

    const auto& b = f.meter.barArea;
    DrawingRecorder r (f.meter);
    GuiHarness::expectRectNear (r.ofKind (Fill::rectangle).at (0).bounds, b.withRight (b.getCentreX()));
}
