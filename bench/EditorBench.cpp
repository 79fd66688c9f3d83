// The window: opening it with its first full paint, and one tick of its timer, each at the window
// sides 400 and 1500, into software images. The settings file is a temporary home's.
#include "editor/LineThickness.h"
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

#include "support/GuiHarness.h"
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
} // namespace

BENCHMARK (editorOpenAndFirstPaint)->ArgName ("window")->Arg (400)->Arg (1500)->Unit (benchmark::kMicrosecond);
BENCHMARK (editorTick)->ArgName ("window")->Arg (400)->Arg (1500)->Unit (benchmark::kMicrosecond);
