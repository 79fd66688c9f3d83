/*
 * Checks that a StateChangeReporter turns the end of a parameter gesture into one "non-parameter
 * state changed" report to the processor's listeners. The fixture attaches a counting listener and
 * a reporter to one processor; the tests then move parameters directly or through attached
 * controls and read the count. Values set without a gesture, and gestures made once the reporter
 * is gone, must leave it at 0.
 */
#include "editor/StateChangeReporter.h"
#include "engine/PluginProcessor.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** Counts the state-change reports a host's wrapper hears from the processor. */
struct HostSide : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    // One notification can carry several kinds of change; those without the state flag are not
    // counted.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }

    int stateChanges = 0;
};

class StateChangeReporterTest : public ::testing::Test
{
protected:
    // The body runs after the members are built, so the reporter already exists and the count
    // covers only what follows its construction.
    StateChangeReporterTest() { processor->addListener (&host); }
    ~StateChangeReporterTest() override
    {
        // The reporter goes while the processor is alive. Where a test has already reset it, this
        // does nothing.
        reporter.reset();
        processor->removeListener (&host);
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor->parameters.getParameter (id); }

    // Must stay above the reporter, whose initialiser dereferences it.
    std::unique_ptr<VELKAudioProcessor> processor = std::make_unique<VELKAudioProcessor>();
    HostSide host;
    std::unique_ptr<StateChangeReporter> reporter = std::make_unique<StateChangeReporter> (*processor);
};

TEST_F (StateChangeReporterTest, ReportsOnceWhenAGestureEndsNotAtItsStartOrForEachValue)
{
    auto& width = parameter ("width");
    width.beginChangeGesture();
    EXPECT_EQ (host.stateChanges, 0);

    // Twenty values from 0.025 to 0.5 inside one gesture, none of which may count.
    for (int i = 1; i <= 20; ++i)
        width.setValueNotifyingHost ((float) i / 40.0f);

    EXPECT_EQ (host.stateChanges, 0);
    width.endChangeGesture();
    EXPECT_EQ (host.stateChanges, 1);
}

TEST_F (StateChangeReporterTest, ReportsAGestureOnEveryOneOfTheFifteenParameters)
{
    const auto& parameters = processor->getParameters();
    ASSERT_EQ (parameters.size(), 15);

    for (int i = 0; i < parameters.size(); ++i)
    {
        SCOPED_TRACE (parameters[i]->getName (100).toStdString());
        parameters[i]->beginChangeGesture();
        // Mirrors the value inside 0 to 1, so 0 becomes 1 and the write stays in range for any
        // parameter.
        parameters[i]->setValueNotifyingHost (1.0f - parameters[i]->getValue());
        parameters[i]->endChangeGesture();
        // A running total: a missed report and a doubled one both fail at the parameter that
        // caused them.
        EXPECT_EQ (host.stateChanges, i + 1);
    }
}

TEST_F (StateChangeReporterTest, HostAutomationWithoutAGestureIsNotReported)
{
    // How the wrappers apply the host's own changes: values only, no gesture.
    parameter ("bypassAll").setValueNotifyingHost (1.0f);
    // setValue alone informs no listener, so the message is sent separately.
    parameter ("noiseSideRls").setValue (0.3f);
    parameter ("noiseSideRls").sendValueChangedMessageToListeners (0.3f);
    EXPECT_EQ (host.stateChanges, 0);
}

TEST_F (StateChangeReporterTest, GesturesAfterTheWindowClosedAreNotReported)
{
    reporter.reset();
    auto& stereoize = parameter ("stereoize");
    stereoize.beginChangeGesture();
    stereoize.setValueNotifyingHost (0.5f);
    stereoize.endChangeGesture();
    EXPECT_EQ (host.stateChanges, 0);
}

TEST_F (StateChangeReporterTest, ADragOnAnAttachedSliderAndAClickOnAnAttachedButtonReportOnceEach)
{
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    // Declared after the slider, so it detaches before the slider is destroyed. It opens the
    // gesture when the drag starts and closes it when the drag ends.
    juce::AudioProcessorValueTreeState::SliderAttachment sliderAttachment (processor->parameters, "width", slider);
    GuiHarness::layOut (slider, 200, 30);

    GuiHarness::pressOn (slider, { 100.0f, 15.0f });
    for (float x = 110.0f; x <= 180.0f; x += 10.0f)
        static_cast<juce::Component&> (slider).mouseDrag (GuiHarness::makeMouseEvent (slider, { x, 15.0f }));
    EXPECT_EQ (host.stateChanges, 0);
    GuiHarness::releaseOn (slider, { 180.0f, 15.0f });
    EXPECT_EQ (host.stateChanges, 1);
    // The drag ends at 180 of 200 pixels, well above 0.6 even allowing for the slider's margins.
    EXPECT_GT (parameter ("width").getValue(), 0.6f);

    juce::ToggleButton button;
    juce::AudioProcessorValueTreeState::ButtonAttachment buttonAttachment (processor->parameters, "bassMono", button);
    // triggerClick only posts the click, so the messages must be flushed before the parameter is
    // read.
    button.triggerClick();
    ASSERT_TRUE (GuiHarness::flushMessages());
    EXPECT_EQ (parameter ("bassMono").getValue(), 1.0f);
    // One from the slider's drag plus one from this click.
    EXPECT_EQ (host.stateChanges, 2);
}
} // namespace
