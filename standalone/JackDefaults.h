#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

/** The Standalone's defaults under JACK, where the user routes explicitly and the framework's
    choices would leave it silent: when JACK becomes the device type with no ports chosen (the
    framework then opens nothing), the JACK server's own ports ("system") are chosen, so that the
    Standalone's ports come up connected to them; and the input is not muted. Every other device
    type keeps the framework's feedback protection: choosing one mutes the input again.

    A mute setting the user saved is kept at start-up; a change of device type while running
    applies that type's default. */
class JackDefaults : private juce::ChangeListener
{
public:
    /** Applies the defaults to the device manager's current state at once, then to every change of
        device type. `inputMuted` is the holder's mute value; `muteWasSaved` tells whether it came
        from the user's settings rather than the framework's default. */
    JackDefaults (juce::AudioDeviceManager& deviceManager, juce::Value inputMuted, bool muteWasSaved);
    ~JackDefaults() override;

    /** The device type whose defaults these are, as the framework names it. */
    static constexpr const char* typeName = "JACK";

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void apply (bool startingUp);
    void openServerPorts();

    juce::AudioDeviceManager& devices;
    juce::Value muted;
    bool keepSavedMute;
    juce::String lastType;
    bool portsTried = false;

    JUCE_DECLARE_NON_COPYABLE (JackDefaults)
};
