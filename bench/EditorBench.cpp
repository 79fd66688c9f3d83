// The window: opening it with its first full paint, and one tick of its timer, each at the window
// sides 400 and 1500, into software images; and a tick as a window on screen pays for it. The
// settings file is a temporary home's.
#include "editor/LineThickness.h"
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

#include "host/DemoMix.h"
#include "support/GuiHarness.h"
#include "support/RepaintingWindow.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Settings an earlier session left: the window's side and a frame rate (id 3 is 144 per second).
void saveSettings (int side, int fpsId)
{
    Qel::SettingsStore settings ("VELK");
    settings.setIntValue ("width", side);
    settings.setIntValue ("fps", fpsId);
}

juce::Image imageOfSide (int side)
{
    return { juce::Image::ARGB, side, side, true, juce::SoftwareImageType() };
}

// Construction, the first layout at the stored side, and a paint of the whole window, as a host
// opening the window shows it; the panel's saved choices are delivered and the window closed
// outside the timing.
void editorOpenAndFirstPaint (benchmark::State& state)
{
    const TempHome home;
    const auto side = (int) state.range (0);
    saveSettings (side, 2);
    VELKAudioProcessor processor;
    auto image = imageOfSide (side);

    for (auto _ : state)
    {
        auto editor = std::make_unique<VELKAudioProcessorEditor> (processor);

        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }

        state.PauseTiming();
        GuiHarness::flushMessages();
        editor.reset();
        state.ResumeTiming();
    }
}

// One tick of the timer at 144 frames per second: a frame of output (333 points at 48 kHz) is
// processed outside the timing, then the tick and the paint it asks for, which covers the two
// meters and whatever lies over them (the columns overlap the scope).
void editorTick (benchmark::State& state)
{
    const TempHome home;
    const auto side = (int) state.range (0);
    saveSettings (side, 3);
    auto processor = std::make_unique<VELKAudioProcessor>();
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    VELKAudioProcessorEditor editor (*processor);
    GuiHarness::flushMessages();
    editor.timerCallback();

    auto image = imageOfSide (side);
    juce::RectangleList<int> repainted (editor.vectorscope.getBounds());
    repainted.add (editor.correlometer.getBounds());
    juce::Random random (7);
    juce::AudioBuffer<float> frame (2, editor.vectorscope.getPointsPerFrame());
    juce::MidiBuffer midi;

    // A wide, partly correlated signal, most of its points inside the scope's circle.
    auto processFrame = [&]
    {
        for (int i = 0; i < frame.getNumSamples(); ++i)
        {
            const auto common = 0.35f * (random.nextFloat() - 0.5f), apart = 0.25f * (random.nextFloat() - 0.5f);
            frame.setSample (0, i, common + apart);
            frame.setSample (1, i, common - apart);
        }

        processor->processBlock (frame, midi);
    };

    // Past the scope's first frames and the correlation meter's first window.
    for (int i = 0; i < 40; ++i)
    {
        processFrame();
        editor.vectorscope.drainQueue();
        editor.correlometer.drainQueue();
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        processFrame();
        state.ResumeTiming();

        editor.timerCallback();
        juce::Graphics g (image);
        g.reduceClipRegion (repainted);
        editor.paintEntireComponent (g, true);
    }

    state.counters["points"] = editor.vectorscope.getPointsPerFrame();
    state.counters["interval_ms"] = editor.getTimerInterval();
}

// One tick at 60 frames per second as a window on screen pays for it: a frame of the demo mix (800
// points at 48 kHz) processed outside the timing, then the tick and the paint of the dirty region it
// leaves through the window's peer, as the framework's Linux window paints at each refresh: the
// region cleared, then the window's own background, the editor and every child over the region, each
// painted unless something opaque covers it. Without audio the queues stay empty and the same frame
// is painted again, as an open window of a stopped host does.
void editorTickInWindow (benchmark::State& state)
{
    const TempHome home;
    const auto side = (int) state.range (0);
    const auto withAudio = state.range (1) != 0;
    saveSettings (side, 2);
    auto processor = std::make_unique<VELKAudioProcessor>();
    processor->setRateAndBufferSizeDetails (demoMixSampleRate, 512);
    processor->prepareToPlay (demoMixSampleRate, 512);
    VELKAudioProcessorEditor editor (*processor);
    GuiHarness::flushMessages();
    editor.timerCallback();

    // The standalone window's background under the framework's default look.
    RepaintingWindow window (editor, juce::Colour (0xff323e44));
    const auto mix = makeDemoMix();
    const auto points = editor.vectorscope.getPointsPerFrame();
    int position = 0;
    juce::MidiBuffer midi;

    auto processFrame = [&]
    {
        if (position + points > mix.getNumSamples())
            position = 0;

        juce::AudioBuffer<float> frame (2, points);
        frame.copyFrom (0, 0, mix, 0, position, points);
        frame.copyFrom (1, 0, mix, 1, position, points);
        processor->processBlock (frame, midi);
        position += points;
    };

    // Past the scope's first frames and the correlation meter's first window, then one whole paint.
    for (int i = 0; i < 40; ++i)
    {
        processFrame();
        editor.timerCallback();
        window.paintDirtyRegion();
    }

    window.repaint();
    window.paintDirtyRegion();

    for (auto _ : state)
    {
        if (withAudio)
        {
            state.PauseTiming();
            processFrame();
            state.ResumeTiming();
        }

        editor.timerCallback();
        window.paintDirtyRegion();
    }

    state.counters["points"] = points;
}
} // namespace

BENCHMARK (editorOpenAndFirstPaint)->ArgName ("window")->Arg (400)->Arg (1500)->Unit (benchmark::kMicrosecond);
BENCHMARK (editorTick)->ArgName ("window")->Arg (400)->Arg (1500)->Unit (benchmark::kMicrosecond);
BENCHMARK (editorTickInWindow)->ArgNames ({ "window", "audio" })->ArgsProduct ({ { 400, 1500 }, { 1, 0 } })->Unit (benchmark::kMicrosecond);
