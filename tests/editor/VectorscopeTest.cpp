#include "editor/Vectorscope.h"

#include "support/AllocationCounter.h"
#include "support/ChainFixture.h"
#include "support/DrawingRecorder.h"
#include "support/GuiHarness.h"
#include "support/ScopedLineThickness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Fill = DrawingRecorder::Fill;

// A processor at a host rate with a scope of the default window's size on it (stroke 4, half 2).
struct ScopeFixture
{
    explicit ScopeFixture (double rate = 48000.0, int side = 247)
    {
        chain.prepare (rate);
        GuiHarness::layOut (scope, side, side);
    }

    const ColourTheme& theme() const { return (*chain.processor->themeTable)[(size_t) chain.processor->currentTheme]; }
    SpscBlockQueue& queue() { return chain.processor->midSideQueue; }

    // n output frames of a constant stereo input, processed in host blocks.
    void feed (int n, float left, float right)
    {
        juce::AudioBuffer<float> buffer (2, n);
        for (int i = 0; i < n; ++i)
        {
            buffer.setSample (0, i, left);
            buffer.setSample (1, i, right);
        }
        chain.processInBlocks (buffer, { 512 });
    }

    // The input whose output pair is (mid, side) through the default setting, which passes audio as it is.
    void feedPoint (int n, float mid, float side)
    {
        const auto root = std::sqrt (2.0f);
        feed (n, (mid + side) / root, (mid - side) / root);
    }

    std::vector<Fill> dots()
    {
        DrawingRecorder r (scope);
        auto fills = r.ofKind (Fill::path);
        EXPECT_FALSE (fills.empty());
        fills.pop_back(); // the circle comes last
        return fills;
    }

    ScopedLineThickness strokes { 400.0f };
    ChainFixture chain;
    Vectorscope scope { *chain.processor };
};

// Every dot of the frame on screen sits at the mapped point of (mid, side).
void expectFrameAt (ScopeFixture& f, float mid, float side)
{
    const auto dots = f.dots();
    ASSERT_EQ ((int) dots.size(), f.scope.getPointsPerFrame());
    const juce::Rectangle<float> expected (f.scope.mapX (side), f.scope.mapY (mid), f.scope.getDotSize(), f.scope.getDotSize());

    for (auto& d : dots)
        GuiHarness::expectRectNear (d.bounds, expected, 2.0e-3f);
}
} // namespace

TEST (Vectorscope, PlotLeavesHalfAStrokeOnEverySideAndSizesTheDots)
{
    struct Case
    {
        int side;
        float windowHeight;
        juce::Rectangle<float> plot;
        float dot;
    };

    const Case cases[] = {
        { 247, 400.0f, { 2.0f, 2.0f, 243.0f, 243.0f }, 1.215f }, // the default window
        { 926, 1500.0f, { 7.5f, 7.5f, 911.0f, 911.0f }, 4.555f }, // the largest window
        { 3, 400.0f, { 2.0f, 2.0f, 0.0f, 0.0f }, 0.0f }, // smaller than the stroke: nothing left to plot
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.side);
        ScopedLineThickness strokes (c.windowHeight);
        ChainFixture chain;
        Vectorscope scope (*chain.processor);
        GuiHarness::layOut (scope, c.side, c.side);
        GuiHarness::expectRectNear (scope.plot, c.plot);
        EXPECT_NEAR (scope.getDotSize(), c.dot, 1.0e-5f);
    }
}

TEST (Vectorscope, MappingsPutSideAcrossThePlotAndMidDownFromTheTopEdge)
{
    ScopeFixture f;
    const auto& p = f.scope.plot;

    struct Case
    {
        float mid, side, x, y;
    };

    const Case cases[] = {
        { 0.5f, 0.0f, p.getX() + p.getWidth() / 2.0f, 0.75f * p.getHeight() },
        { 0.0f, -0.5f, p.getX() + p.getWidth() / 4.0f, p.getHeight() / 2.0f },
        { -1.0f, -1.0f, p.getX(), 0.0f }, // mid -1 at the component's top edge, not the plot's
        { 1.0f, 1.0f, p.getRight(), p.getHeight() },
        { -7.0f, 3.0f, p.getRight(), 0.0f }, // held to the plot
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mid) + ", " + juce::String (c.side));
        EXPECT_FLOAT_EQ (f.scope.mapX (c.side), c.x);
        EXPECT_FLOAT_EQ (f.scope.mapY (c.mid), c.y);
    }
}

TEST (Vectorscope, FrameHoldsOneOutputSecondDividedByTheFrameRate)
{
    struct Case
    {
        double rate;
        int fps, points;
    };

    const Case cases[] = {
        { 44100.0, 30, 1470 },
        { 44100.0, 60, 735 },
        { 44100.0, 144, 306 },
        { 48000.0, 30, 1600 },
        { 48000.0, 60, 800 },
        { 48000.0, 144, 333 },
        { 96000.0, 30, 3200 },
        { 96000.0, 60, 1600 },
        { 96000.0, 144, 666 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz at " + juce::String (c.fps) + " fps");
        ScopeFixture f (c.rate);
        f.scope.setRefreshRate (c.fps);
        EXPECT_EQ (f.scope.getPointsPerFrame(), c.points);

        // One pair short of a frame changes nothing; the last one completes it.
        f.feedPoint (c.points - 1, 0.5f, 0.25f);
        expectFrameAt (f, 0.0f, 0.0f);
        f.feedPoint (1, 0.5f, 0.25f);
        expectFrameAt (f, 0.5f, 0.25f);
    }
}

// Outside the editor's 30, 60 and 144 fps and host sample rates: never a division by zero and
// never an empty frame; a rate below 1 counts as 1 frame per second.
TEST (Vectorscope, RatesOutsideTheEditorsStillGiveAtLeastOnePointPerFrame)
{
    struct Case
    {
        float sampleRate;
        int fps, points;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { 48000.0f, 0, 48000 },
        { 48000.0f, -30, 48000 },
        { 20.0f, 30, 1 },
        { 0.0f, 60, 1 },
        { -48000.0f, 60, 1 },
        { nan, 60, 1 },
        { inf, 1, Vectorscope::maxPointsPerFrame },
        { 768000.0f, 0, 768000 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz at " + juce::String (c.fps) + " fps");
        ScopeFixture f;
        f.chain.processor->guiSampleRate = c.sampleRate;
        f.scope.setRefreshRate (c.fps);
        EXPECT_EQ (f.scope.getPointsPerFrame(), c.points);
    }

    ScopeFixture f;
    f.chain.processor->guiSampleRate = 20.0f;
    f.scope.setRefreshRate (30);
    f.feedPoint (1, -0.5f, 0.5f);
    expectFrameAt (f, -0.5f, 0.5f);
}

TEST (Vectorscope, BeforeTheFirstRefreshRateOnlyTheCircleIsDrawnAndTheQueueIsLeftAlone)
{
    ScopeFixture f;
    f.feedPoint (1000, 0.5f, 0.0f);
    DrawingRecorder r (f.scope);

    ASSERT_EQ (r.fills.size(), 1u);
    EXPECT_EQ (r.fills[0].colour, f.theme().text);
    // drawEllipse strokes the plot's outline: half the stroke each side of it.
    GuiHarness::expectRectNear (r.fills[0].bounds, f.scope.plot.expanded (2.0f));
    EXPECT_EQ (f.queue().sizeApprox(), 1000u);
}

TEST (Vectorscope, AfterSetRefreshRateEveryPointIsTheCentreDotInTheAccentColour)
{
    for (int themeRow : { 0, 7 })
    {
        SCOPED_TRACE (themeRow);
        ScopeFixture f;
        f.chain.processor->currentTheme = themeRow;
        f.scope.setRefreshRate (60);
        DrawingRecorder r (f.scope);

        ASSERT_EQ ((int) r.fills.size(), 800 + 1);
        const auto& p = f.scope.plot;
        const juce::Rectangle<float> centreDot (p.getX() + p.getWidth() / 2.0f, p.getHeight() / 2.0f, 1.215f, 1.215f);

        for (size_t i = 0; i < 800; ++i)
        {
            GuiHarness::expectRectNear (r.fills[i].bounds, centreDot);
            ASSERT_EQ (r.fills[i].colour, f.theme().accent);
        }

        EXPECT_EQ (r.fills.back().colour, f.theme().text);
    }
}

TEST (Vectorscope, PartialFrameLeavesThePictureAndSeveralFramesShowOnlyTheLast)
{
    ScopeFixture f;
    f.scope.setRefreshRate (60); // 800 points
    f.feedPoint (800, 0.5f, 0.0f);
    expectFrameAt (f, 0.5f, 0.0f);

    const auto before = GuiHarness::render (f.scope);
    f.feedPoint (799, -0.5f, 0.0f);
    EXPECT_TRUE (GuiHarness::boundsOfDifference (before, GuiHarness::render (f.scope)).isEmpty());

    // That frame completes with its first pair, then two more follow and half of a third.
    f.feedPoint (1, -0.5f, 0.0f);
    f.feedPoint (800, 0.0f, 0.5f);
    f.feedPoint (800, 0.0f, -0.5f);
    f.feedPoint (400, 0.25f, 0.25f);
    expectFrameAt (f, 0.0f, -0.5f);
}

TEST (Vectorscope, PictureStaysWhileNoPairsArrive)
{
    ScopeFixture f;
    f.scope.setRefreshRate (60);
    f.feedPoint (1200, 0.3f, -0.2f);
    const auto shown = GuiHarness::render (f.scope);

    // No audio at all, then blocks with "Bypass All" on: the processor feeds the queue nothing.
    EXPECT_TRUE (GuiHarness::boundsOfDifference (shown, GuiHarness::render (f.scope)).isEmpty());
    f.chain.set ("bypassAll", 1.0f);
    f.feedPoint (2000, -0.3f, 0.2f);
    EXPECT_EQ (f.queue().sizeApprox(), 0u);
    EXPECT_TRUE (GuiHarness::boundsOfDifference (shown, GuiHarness::render (f.scope)).isEmpty());
}

TEST (Vectorscope, DotsOnlyStrictlyInsideTheUnitCircle)
{
    struct Case
    {
        float left, right;
        bool drawn;
    };

    const Case cases[] = {
        { 1.0f, 1.0f, false }, // full scale in phase: mid 1.414
        { 1.0f, -1.0f, false }, // full scale out of phase: side 1.414
        { 0.7f, 0.7f, true }, // mid 0.99
        { 0.5f, 0.5f, true },
        { 0.6f, -0.9f, false }, // mid -0.21, side 1.06
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.left) + ", " + juce::String (c.right));
        ScopeFixture f;
        f.scope.setRefreshRate (144);
        f.feed (333, c.left, c.right);
        EXPECT_EQ (f.dots().size(), c.drawn ? 333u : 0u);
    }
}

// Each dot is filled under a clip of its own pixels; the picture must be that of plain ellipse
// fills, at the window's scale and at display scales.
TEST (Vectorscope, DotsLookExactlyLikePlainEllipseFillsAtAnyScale)
{
    ScopeFixture f;
    ChainFixture shadow; // the same audio through a second processor gives the same pairs
    shadow.prepare (48000.0);
    f.scope.setRefreshRate (60);
    auto signal = ChainFixture::makeSignal (2, 2000, 48000.0);
    auto copy = signal;
    f.chain.processInBlocks (signal, { 512 });
    shadow.processInBlocks (copy, { 512 });
    const auto pairs = ChainFixture::drain (shadow.processor->midSideQueue);
    ASSERT_EQ (pairs.size(), 2000u);

    struct PlainFills : public juce::Component
    {
        PlainFills (Vectorscope& s, const std::vector<std::pair<float, float>>& p, juce::Colour a, juce::Colour t)
            : scope (s), pairs (p), accent (a), text (t)
        {
        }

        void paint (juce::Graphics& g) override
        {
            g.setColour (accent);

            for (size_t i = 800; i < 1600; ++i) // the second frame is the last complete one
                if (pairs[i].first * pairs[i].first + pairs[i].second * pairs[i].second < 1.0f)
                    g.fillEllipse (scope.mapX (pairs[i].second), scope.mapY (pairs[i].first), scope.getDotSize(), scope.getDotSize());

            g.setColour (text);
            g.drawEllipse (scope.plot, 4.0f);
        }

        Vectorscope& scope;
        const std::vector<std::pair<float, float>>& pairs;
        juce::Colour accent, text;
    } plain { f.scope, pairs, f.theme().accent, f.theme().text };
    plain.setBounds (f.scope.getBounds());

    for (float scale : { 1.0f, 1.25f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        auto draw = [scale] (juce::Component& c)
        {
            const auto side = (int) std::ceil (247.0f * scale);
            juce::Image image (juce::Image::ARGB, side, side, true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            c.paintEntireComponent (g, false);
            return image;
        };

        const auto expected = draw (plain);
        // Dots there are, away from the circle's stroke.
        const auto inner = expected.getClippedImage (expected.getBounds().reduced ((int) (10 * scale)));
        EXPECT_GT (inner.getWidth() * inner.getHeight() - GuiHarness::countPixels (inner, inner.getBounds(), juce::Colours::transparentBlack), 100);
        EXPECT_TRUE (GuiHarness::boundsOfDifference (expected, draw (f.scope)).isEmpty());
    }
}

TEST (Vectorscope, SampleRateChangeReachesTheFrameOnlyAtTheNextSetRefreshRate)
{
    ScopeFixture f (48000.0);
    f.scope.setRefreshRate (60);
    f.chain.prepare (96000.0);
    EXPECT_EQ (f.scope.getPointsPerFrame(), 800);
    f.scope.setRefreshRate (60);
    EXPECT_EQ (f.scope.getPointsPerFrame(), 1600);
}

// The stop falls on every 100000th pair over the scope's life, whatever each paint found queued;
// what is left waits for the next paint.
TEST (Vectorscope, DrainStopsAtEveryHundredThousandthPairAcrossPaints)
{
    ScopeFixture f;
    f.scope.setRefreshRate (60);
    long drained = 0;

    for (int paint = 0; paint < 60; ++paint)
    {
        f.feedPoint (4096, 0.1f, 0.1f);
        const auto queued = (long) f.queue().sizeApprox();
        GuiHarness::render (f.scope);
        const auto left = (long) f.queue().sizeApprox();
        const auto next = (drained / 100000 + 1) * 100000;

        if (drained + queued >= next)
            ASSERT_EQ (left, drained + queued - next) << "paint " << paint;
        else
            ASSERT_EQ (left, 0) << "paint " << paint;

        drained += queued - left;
    }

    EXPECT_GE (drained, 200000);
}

TEST (Vectorscope, DrainAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation hooks are off in sanitizer builds";

    ScopeFixture f (96000.0);
    f.scope.setRefreshRate (30); // 3200 points: a frame completes and the buffers swap
    f.feedPoint (8000, 0.2f, -0.1f);

    AllocationCounter::Scope allocations;
    f.scope.drainQueue();
    EXPECT_EQ (allocations.count(), 0);
    EXPECT_EQ (f.queue().sizeApprox(), 0u);
}
