#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// Not a header of the module's own: it needs the modules above included first.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "standalone/JackDefaults.h"

/** The framework's standalone window with the Standalone's own defaults: the JACK defaults on its
    audio devices, and a window that starts whole on the display's user area. The editor opens at
    its stored size; where the window would not fit, it is made smaller, within the editor's own
    constraints, as a user would drag it. */
class StandaloneWindow : public juce::StandaloneFilterWindow
{
public:
    /** `settings` is the application's settings file, where the framework keeps the audio setup,
        the plug-in's state and the window's position; it must outlive the window. */
    StandaloneWindow (const juce::String& title, juce::PropertySet& settings);
    ~StandaloneWindow() override;

private:
    void keepOnUserArea (bool positionWasSaved);

    std::unique_ptr<JackDefaults> jackDefaults;

    JUCE_DECLARE_NON_COPYABLE (StandaloneWindow)
};
