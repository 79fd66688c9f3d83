#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Tells the host, once at the end of every change gesture on any of the processor's parameters, that
    the plug-in's state has changed. The framework's LV2 wrapper passes parameter edits to the host only
    as patch messages, which a host such as Ardour does not count as a change to the session; this
    report reaches it as a state change, so the session is marked modified. The editor owns one, so
    only gestures made while the window is open (the window's own) are reported. Message thread. */
class StateChangeReporter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit StateChangeReporter (juce::AudioProcessor& processorToReport);
    ~StateChangeReporter() override;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    juce::AudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (StateChangeReporter)
};
