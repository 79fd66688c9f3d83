#include "support/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

// The built VST3 with its window open in a real top-level X window, as a host shows it: audio runs on
// a thread of its own while the message loop (and with it the plug-in's timers) turns. These tests need
// an X server: ctest runs them through with-xvfb.sh.
namespace
{
/** Where the window settles when the host asks for a square of `side` pixels: the product's window
    is square, at most 1500 wide and at least 201 high, so the smallest square it takes is 201. */
void expectSettledSize (juce::Rectangle<int> settled, int side)
{
    SCOPED_TRACE ("asked for " + std::to_string (side));
    const auto expected = juce::jlimit (201, 1500, side);
    EXPECT_EQ (settled.getWidth(), expected);
    EXPECT_EQ (settled.getHeight(), expected);
}

constexpr int sidesAsked[] = { 200, 400, 1500, 100, 3000 };

/** Runs the message loop in short turns until the condition holds or the time runs out. */
template <typename Condition>
bool pumpUntil (Condition&& condition, int timeoutMs = 30000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;

    return nullptr;
}

/** The host's audio thread: processes blocks of a fixed stereo signal until stopped. On request it
    automates a parameter at the start of a block, as a host's automation does: the new value, then the
    host-side notification. It records whether the last block came back unchanged. */
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& p, int blockSizeToUse) : plugin (p), blockSize (blockSizeToUse)
    {
        input.setSize (2, blockSize);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (ch, i, 0.3f * std::sin (0.05f * (float) i * (float) (ch + 1)));

        thread = std::thread ([this]
                              { run(); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    /** Sets the parameter from the audio thread before the next block. */
    void automate (juce::AudioProcessorParameter& parameter, float value)
    {
        pendingValue = value;
        pendingParameter = &parameter;
    }

    std::atomic<int> blocks { 0 };
    std::atomic<int> blocksUnchanged { 0 };
    std::atomic<bool> lastBlockUnchanged { false };
    std::atomic<bool> nonFinite { false };
    std::atomic<bool> automationHandled { false };

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        while (running)
        {
            if (auto* parameter = pendingParameter.exchange (nullptr))
            {
                parameter->setValue (pendingValue);
                parameter->sendValueChangedMessageToListeners (pendingValue);
                automationHandled = true;
            }

            buffer.makeCopyOf (input, true);
            midi.clear();
            plugin.processBlock (buffer, midi);

            bool unchanged = true;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto out = buffer.getSample (ch, i);
                    unchanged = unchanged && out == input.getSample (ch, i);
                    nonFinite = nonFinite || ! std::isfinite (out);
                }

            lastBlockUnchanged = unchanged;
            blocksUnchanged += unchanged ? 1 : 0;
            ++blocks;

            // Roughly real time, so the message thread gets its share.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    juce::AudioPluginInstance& plugin;
    const int blockSize;
    juce::AudioBuffer<float> input;
    std::atomic<bool> running { true };
    std::atomic<juce::AudioProcessorParameter*> pendingParameter { nullptr };
    std::atomic<float> pendingValue { 0.0f };
    std::thread thread;
};

const juce::Colour hostBackground { 0xff102030 };

/** A host's top-level window around the plug-in's editor. */
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& editor)
        : juce::DocumentWindow ("VELK", hostBackground, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (false);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (20, 20);
        setVisible (true);
    }

    ~HostWindow() override { clearContentComponent(); }

    void closeButtonPressed() override {}
};

/** The window's pixels as the X server holds them, the plug-in's own child window included, taken
    with the X tools a person would use (and kept as a PNG file). */
juce::Image windowOnScreen (juce::Component& window, const juce::File& png)
{
    juce::ChildProcess shot;
    const auto id = juce::String ((juce::pointer_sized_uint) window.getWindowHandle());

    // A window that changes while xwd reads it makes xwd fail; pipefail keeps convert from then
    // writing a picture of what xwd managed to send (which the PNG reader may not survive).
    if (! shot.start (juce::StringArray { "bash", "-o", "pipefail", "-c", "xwd -silent -id \"$0\" | convert xwd:- \"$1\"", id, png.getFullPathName() })
        || ! shot.waitForProcessToFinish (30000) || shot.getExitCode() != 0)
        return {};

    return juce::ImageFileFormat::loadFrom (png);
}

/** Number of distinct colours in an area of the image. */
int countColours (const juce::Image& image, juce::Rectangle<int> area)
{
    std::set<juce::uint32> colours;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB() | 0xff000000u);

    return (int) colours.size();
}

/** The colours at these points (from `origin`) of the image, as "aarrggbb" words with full alpha. */
juce::String coloursAt (const juce::Image& image, juce::Point<int> origin, const std::vector<juce::Point<int>>& points)
{
    juce::StringArray words;

    for (const auto point : points)
    {
        const auto at = origin + point;
        words.add (juce::String::toHexString ((int) (image.getPixelAt (at.x, at.y).getARGB() | 0xff000000u)));
    }

    return words.joinIntoString (" ");
}

class Vst3Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
            << "no X display: run through tests/hosting/with-xvfb.sh";

        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, VELK_VST3_BUNDLE);
        ASSERT_EQ (found.size(), 1) << VELK_VST3_BUNDLE;

        juce::String error;
        plugin = format.createInstanceFromDescription (*found[0], rate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;

        // A wider image than the input, so that a block that comes back unchanged means bypassed.
        auto* width = findParameter (*plugin, "Width");
        ASSERT_NE (width, nullptr);
        width->setValue (0.8f);

        plugin->setRateAndBufferSizeDetails (rate, blockSize);
        plugin->prepareToPlay (rate, blockSize);
        audio = std::make_unique<AudioThread> (*plugin, blockSize);
    }

    void TearDown() override
    {
        window.reset();
        deliverPendingMessages();
        editor.reset();

        if (audio != nullptr)
        {
            audio->stop();
            EXPECT_FALSE (audio->nonFinite);
        }

        if (plugin != nullptr)
            plugin->releaseResources();

        // The plug-in's last messages (its window's teardown) are delivered before it is unloaded.
        pumpUntil ([]
                   { return false; },
                   200);
    }

    void openWindow()
    {
        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<HostWindow> (*editor);

        ASSERT_TRUE (pumpUntil ([this]
                                { return window->isShowing() && editor->isShowing() && editor->getWidth() > 0; }));
    }

    /** Waits until the audio thread has processed this many more blocks, so that the window's timers
        and its painting have run alongside the audio. */
    void keepProcessing (int moreBlocks)
    {
        const auto target = audio->blocks + moreBlocks;
        EXPECT_TRUE (pumpUntil ([this, target]
                                { return audio->blocks >= target; }));
    }

    /** The window as it is on screen, kept in the build tree as vst3-window-<name>.png. */
    juce::Image screenshot (const juce::String& name)
    {
        return windowOnScreen (*window, juce::File (VELK_SCREENSHOT_DIR).getChildFile ("vst3-window-" + name + ".png"));
    }

    void closeWindow()
    {
        window.reset();
        deliverPendingMessages();
        editor.reset();
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    }

    /** The framework's X11 embedding (inside the host-side editor) answers each resize of the plug-in's
        window with a message to itself that it does not cancel when it is deleted: those messages must
        run while the editor still lives. They follow X events that may still be on their way, hence
        the short turn of the loop before the marker that comes after them all. */
    static void deliverPendingMessages()
    {
        pumpUntil ([]
                   { return false; },
                   100);
        auto delivered = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([delivered]
                                         { *delivered = true; });
        pumpUntil ([delivered]
                   { return delivered->load(); });
    }

    const double rate = 48000.0;
    const int blockSize = 256;
    TempHome home; // the window's settings file goes here, not into the user's home
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<AudioThread> audio;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
};

TEST_F (Vst3Window, OpensPaintsResizesAndClosesWhileAudioRuns)
{
    // Twice: every opening builds a fresh window, the first at the default side, the second at the
    // side the first was left at (asked for 3000, it settled at 1500; the settings file keeps it).
    for (const auto openingSide : { 400, 1500 })
    {
        SCOPED_TRACE ("opening at " + std::to_string (openingSide));
        openWindow();
        keepProcessing (20);
        EXPECT_EQ (editor->getWidth(), openingSide);
        EXPECT_EQ (editor->getHeight(), openingSide);

        // The plug-in has drawn into its part of the X window, not left it blank, and it is the
        // product's window: the Default theme's background beside the Mid column.
        EXPECT_TRUE (pumpUntil ([this]
                                { return countColours (screenshot ("open"), editor->getBounds()) > 2; }));
        const auto beside = editor->getPosition() + juce::Point<int> (2, openingSide / 2);
        EXPECT_EQ (screenshot ("open").getPixelAt (beside.x, beside.y).getARGB() | 0xff000000u, 0xff222222u);

        for (const auto side : sidesAsked)
        {
            window->setContentComponentSize (side, side);
            keepProcessing (10);
            expectSettledSize (editor->getBounds(), side);
            // The host's window follows the editor.
            EXPECT_EQ (window->getContentComponentBorder().subtractedFrom (window->getLocalBounds()), editor->getBounds());
            // The plug-in's own window follows too: once the paint has settled, the theme's background
            // shows in the margins along the new right and bottom edges, where a window left at the
            // old size would show the host's background or nothing painted at all.
            const auto settled = editor->getWidth();
            const std::vector<juce::Point<int>> margins { { 2, settled / 2 }, { settled - 3, settled * 3 / 4 }, { settled / 2, settled - 2 } };
            juce::String seen;
            EXPECT_TRUE (pumpUntil ([&]
                                    {
                                        seen = coloursAt (screenshot (juce::String (side)), editor->getPosition(), margins);
                                        return seen == "ff222222 ff222222 ff222222"; },
                                    10000))
                << "the plug-in did not paint its window at " << side << ": " << seen;
        }

        closeWindow();
        keepProcessing (10);
    }

    EXPECT_EQ (audio->blocksUnchanged, 0);
}

TEST_F (Vst3Window, BypassAllAutomatedFromTheAudioThreadReachesThePluginWithItsWindowOpen)
{
    auto* bypass = findParameter (*plugin, "Bypass All");
    ASSERT_NE (bypass, nullptr);

    struct Listener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float value) override { last = value; }
        void parameterGestureChanged (int, bool) override {}
        std::atomic<float> last { -1.0f };
    } listener;

    bypass->addListener (&listener);

    openWindow();
    keepProcessing (10);
    EXPECT_FALSE (audio->lastBlockUnchanged);

    audio->automate (*bypass, 1.0f);
    EXPECT_TRUE (pumpUntil ([this]
                            { return audio->lastBlockUnchanged.load(); }))
        << "the audio never came back unchanged";
    EXPECT_EQ (listener.last, 1.0f);
    keepProcessing (10);
    EXPECT_TRUE (audio->lastBlockUnchanged);
    EXPECT_EQ (bypass->getCurrentValueAsText(), "On");

    audio->automate (*bypass, 0.0f);
    EXPECT_TRUE (pumpUntil ([this]
                            { return ! audio->lastBlockUnchanged; }));
    EXPECT_EQ (listener.last, 0.0f);

    closeWindow();
    bypass->removeListener (&listener);
}
} // namespace
