// The window as a real window paints it: through its peer's dirty region, cleared first, with the
// window it sits in painting under whatever is not opaque. Painting less must not change a pixel.
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

#include "host/Gallery.h"
#include "support/GuiHarness.h"
#include "support/RepaintingWindow.h"
#include "support/ScopedLineThickness.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
// The standalone window's own background under the framework's default look.
const juce::Colour windowBackground (0xff323e44);

constexpr juce::uint64 checksumStart = 0xcbf29ce484222325ull;

// FNV-1a over the image's bytes, row by row as the software renderer stores them, going on from hash.
juce::uint64 checksum (const juce::Image& image, juce::uint64 hash = checksumStart)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < pixels.height; ++y)
    {
        const auto* row = pixels.getLinePointer (y);

        for (int i = 0; i < pixels.width * pixels.pixelStride; ++i)
            hash = (hash ^ row[i]) * 0x100000001b3ull;
    }

    return hash;
}

VELKAudioProcessorEditor& editorOf (juce::Component& item)
{
    for (auto* child : item.getChildren())
        if (auto* editor = dynamic_cast<VELKAudioProcessorEditor*> (child))
            return *editor;

    throw std::logic_error ("a window item without its editor");
}

const GalleryItem& galleryItem (const std::vector<GalleryItem>& items, const juce::String& name)
{
    for (auto& item : items)
        if (name == item.name)
            return item;

    throw std::logic_error ("no gallery item " + name.toStdString());
}
} // namespace

// The checksums are of the window as it painted before its children were made opaque and its dots
// drawn another way, each over the pictures of three themes in turn (a dark one, a light one and the
// custom one): after a paint of the whole window, and after a repaint of the two meters as a tick with
// new pairs makes it, which must paint them and nothing else. (The gallery's pictures cover every theme.)
TEST (PluginEditorPaint, EveryWindowStatePaintsTheSamePixelsAndATickRepaintsOnlyItsMeters)
{
    struct Case
    {
        const char* item;
        int side;
        const char *whole, *afterTick;
    };

    const Case cases[] = {
        { "window", 200, "3272dc7420fe9c3b", "76c64e368502f416" },
        { "window", 400, "643676a6a0ea0885", "00bcc66ce8ad577c" },
        { "window", 600, "09f9a07f5997b62e", "ad420d21cf7a80e2" },
        { "window", 1500, "b3ced7f3ae8cbe33", "10678fb3e3241b71" },
        { "window-bypassed", 200, "159005593ed28bee", "8f1be145216d62ea" },
        { "window-bypassed", 400, "b1e9ba981a0fc414", "49929d8b3e6fd432" },
        { "window-bypassed", 1500, "de7c9ede20659ee3", "cc2d884981cf946b" },
        { "window-settings", 200, "bfaef27c0b30fba5", "bfaef27c0b30fba5" },
        { "window-settings", 400, "e0c21fae3688770b", "2b49426208e2ecfa" },
        { "window-settings", 1500, "acb4b8b60f988646", "acb4b8b60f988646" },
        { "window-custom-menu", 200, "07eac3a8ec038b28", "07eac3a8ec038b28" },
        { "window-custom-menu", 400, "63c3b6f6b2808bec", "915359018cee81fd" },
        { "window-custom-menu", 1500, "c3a155887b70d56e", "c3a155887b70d56e" },
        { "window-idle", 200, "bcbee1e86003c62c", "1f03bffaf7027b1d" },
        { "window-idle", 400, "c29393c1de312a10", "bbfc144d9bdcb07d" },
        { "window-idle", 1500, "b29a6031718ecd6d", "b69a7c8a2775abc1" },
    };

    const auto items = windowGalleryItems();
    const auto table = ColourTheme::createTable();
    const ColourTheme* themes[] = { &table[0], &table[8], &table.back() };
    ScopedLineThickness restoreStrokes (100.0f);

    // Per case: the checksums over the themes so far, of the whole window and after its tick.
    std::map<std::pair<juce::String, int>, std::pair<juce::uint64, juce::uint64>> sums;

    for (auto* theme : themes)
    {
        SCOPED_TRACE (theme->name);
        juce::String lastItem;
        std::unique_ptr<juce::Component> item;
        std::unique_ptr<RepaintingWindow> window;

        // One window per state and theme, resized through the cases' sides.
        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.item) + " at " + juce::String (c.side));

            if (lastItem != c.item)
            {
                window.reset();
                item = galleryItem (items, c.item).make (*theme);
                item->setSize (c.side, c.side);
                window = std::make_unique<RepaintingWindow> (*item, windowBackground);
                lastItem = c.item;
            }

            window->setSize (c.side, c.side);
            auto& editor = editorOf (*item);
            auto& sum = sums.try_emplace ({ c.item, c.side }, checksumStart, checksumStart).first->second;

            window->repaint();
            window->paintDirtyRegion();
            sum.first = checksum (window->getImage(), sum.first);

            // Nothing new arrived since that paint: a tick leaves the window as it is.
            editor.timerCallback();
            EXPECT_TRUE (window->paintDirtyRegion().isEmpty());

            // What a tick repaints when new pairs have come.
            editor.vectorscope.repaint();
            editor.correlometer.repaint();
            juce::RectangleList<int> meters (editor.vectorscope.getBounds());
            meters.add (editor.correlometer.getBounds());
            const auto painted = window->paintDirtyRegion();
            auto beyond = painted, missed = meters;
            beyond.subtract (meters);
            missed.subtract (painted);
            EXPECT_TRUE (beyond.isEmpty() && missed.isEmpty()) << painted.getBounds().toString();
            sum.second = checksum (window->getImage(), sum.second);
        }
    }

    // As a row of the table, so that a failure shows the row it found.
    const auto row = [] (const char* item, int side, const juce::String& whole, const juce::String& afterTick)
    { return juce::String ("{ \"") + item + "\", " + juce::String (side) + ", \"" + whole + "\", \"" + afterTick + "\" },"; };
    const auto hex = [] (juce::uint64 sum)
    { return juce::String::toHexString ((juce::int64) sum).paddedLeft ('0', 16); };

    for (auto& c : cases)
    {
        const auto& sum = sums.at ({ c.item, c.side });
        EXPECT_EQ (row (c.item, c.side, hex (sum.first), hex (sum.second)), row (c.item, c.side, c.whole, c.afterTick));
    }
}

// A custom background that is not opaque shows the window under the editor, which then must not
// claim to cover it; an opaque theme chosen later covers it again, and the translucent one returns.
TEST (PluginEditorPaint, ATranslucentCustomBackgroundShowsTheWindowUnderIt)
{
    TempHome home;
    ScopedLineThickness restoreStrokes (100.0f);
    const juce::Colour translucent (0x80336699);
    juce::StringPairArray saved;
    saved.set ("theme", "11");
    saved.set ("custom_theme_background", "80336699");
    ASSERT_TRUE (home.writeSettings ("VELK", saved));

    VELKAudioProcessor processor;
    VELKAudioProcessorEditor editor (processor);
    ASSERT_TRUE (GuiHarness::flushMessages());
    RepaintingWindow window (editor, windowBackground);

    juce::Image expectedBlend (juce::Image::ARGB, 1, 1, true);
    {
        juce::Graphics g (expectedBlend);
        g.fillAll (windowBackground);
        g.fillAll (translucent);
    }

    const auto corner = [&]
    {
        window.repaint();
        window.paintDirtyRegion();
        return window.getImage().getPixelAt (3, 64); // between the top bar and the Mid column
    };

    EXPECT_EQ (corner(), expectedBlend.getPixelAt (0, 0));
    EXPECT_FALSE (editor.isOpaque());

    // Opaque, the window spares the framework painting what lies under it.
    editor.settingsPanel.themeBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (corner(), ColourTheme::createTable()[0].background);
    EXPECT_TRUE (editor.isOpaque());

    editor.settingsPanel.themeBox.setSelectedId (11, juce::sendNotificationSync);
    EXPECT_EQ (corner(), expectedBlend.getPixelAt (0, 0));
    EXPECT_FALSE (editor.isOpaque());
}

// With no audio coming, repainting the meters at the frame rate would draw the same pixels again: a
// tick repaints a meter while pairs are queued and once more after a paint that took some, and stops
// once the meter has been painted whole with nothing new. A paint of part of a meter that took pairs
// leaves the rest of it showing older pairs, so the next tick repaints it.
TEST (PluginEditorPaint, ATickRepaintsAMeterOnlyWhileItHasSomethingNewToShow)
{
    TempHome home;
    ScopedLineThickness restoreStrokes (100.0f);
    VELKAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    VELKAudioProcessorEditor editor (processor);
    ASSERT_TRUE (GuiHarness::flushMessages());
    RepaintingWindow window (editor, windowBackground);

    const juce::RectangleList<int> scope (editor.vectorscope.getBounds()), correlometer (editor.correlometer.getBounds());
    auto bothMeters = scope;
    bothMeters.add (correlometer);

    juce::Random random (1);
    const auto playOneBlock = [&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, random.nextFloat() - 0.5f);

        processor.processBlock (buffer, midi);
    };

    // The areas one tick paints, as the names of the meters they make up.
    const auto tick = [&]
    {
        editor.timerCallback();
        const auto painted = window.paintDirtyRegion();
        const auto is = [&painted] (const juce::RectangleList<int>& area)
        {
            auto beyond = painted, missed = area;
            beyond.subtract (area);
            missed.subtract (painted);
            return beyond.isEmpty() && missed.isEmpty();
        };

        if (painted.isEmpty())
            return "nothing";

        return is (scope) ? "scope" : is (correlometer) ? "correlation meter"
                                  : is (bothMeters)     ? "both meters"
                                                        : "other";
    };

    window.repaint();
    window.paintDirtyRegion();
    // The scope's first frames, sized at the first tick, are new.
    EXPECT_STREQ (tick(), "scope");
    EXPECT_STREQ (tick(), "nothing");
    EXPECT_STREQ (tick(), "nothing");

    playOneBlock();
    EXPECT_STREQ (tick(), "both meters");
    EXPECT_STREQ (tick(), "both meters");
    EXPECT_STREQ (tick(), "nothing");

    playOneBlock();
    editor.vectorscope.repaint (0, 0, 4, 4);
    window.paintDirtyRegion();
    // The partial paint took the scope's pairs; the correlation meter's were still queued.
    EXPECT_STREQ (tick(), "both meters");
    EXPECT_STREQ (tick(), "correlation meter");
    EXPECT_STREQ (tick(), "nothing");
}
