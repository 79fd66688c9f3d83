#include "editor/StateChangeReporter.h"

StateChangeReporter::StateChangeReporter (juce::AudioProcessor& processorToReport) : processor (processorToReport)
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

StateChangeReporter::~StateChangeReporter()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

void StateChangeReporter::parameterValueChanged (int, float) {}

void StateChangeReporter::parameterGestureChanged (int, bool gestureIsStarting)
{
    // Once per gesture, not per value: a drag sends hundreds of values. The VST3 wrapper turns the same
    // report into setDirty, which its host already knows from the gesture.
    if (! gestureIsStarting)
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}
