#include "standalone/JackDefaults.h"

JackDefaults::JackDefaults (juce::AudioDeviceManager& deviceManager, juce::Value inputMuted, bool muteWasSaved)
    : devices (deviceManager), muted (inputMuted), keepSavedMute (muteWasSaved)
{
    apply (true);
    devices.addChangeListener (this);
}

JackDefaults::~JackDefaults()
{
    devices.removeChangeListener (this);
}

void JackDefaults::changeListenerCallback (juce::ChangeBroadcaster*)
{
    apply (false);
}

void JackDefaults::apply (bool startingUp)
{
    const auto type = devices.getCurrentAudioDeviceType();

    if (type == lastType)
        return;

    lastType = type;
    portsTried = false;

    const auto underJack = type == typeName;

    if (! (startingUp && keepSavedMute))
        muted.setValue (! underJack);

    if (underJack)
        openServerPorts();
}

void JackDefaults::openServerPorts()
{
    auto* type = devices.getCurrentDeviceTypeObject();

    // Once per switch to JACK: a server without such ports stays as the framework leaves it.
    if (portsTried || type == nullptr || devices.getCurrentAudioDevice() != nullptr)
        return;

    portsTried = true;

    auto setup = devices.getAudioDeviceSetup();

    if (setup.inputDeviceName.isNotEmpty() || setup.outputDeviceName.isNotEmpty())
        return; // the user's own choice, which the framework could not open: leave it

    // The framework lists JACK's clients only when asked; choosing the type does not ask.
    type->scanForDevices();

    const auto pick = [type] (bool input)
    {
        const auto names = type->getDeviceNames (input);
        return names.contains ("system") ? juce::String ("system") : names[type->getDefaultDeviceIndex (input)];
    };

    setup.inputDeviceName = pick (true);
    setup.outputDeviceName = pick (false);
    setup.useDefaultInputChannels = true;
    setup.useDefaultOutputChannels = true;

    if (setup.inputDeviceName.isNotEmpty() || setup.outputDeviceName.isNotEmpty())
        devices.setAudioDeviceSetup (setup, true);
}
