#pragma once

#include "standalone/QuitSignals.h"
#include "standalone/StandaloneWindow.h"

/** The Standalone's application: the framework's standalone holder and window, with the
    Standalone's own defaults (StandaloneWindow) and its settings file where the framework keeps
    it (~/.config/VELK.settings on Linux). Every way of quitting (the close button, the desktop's
    quit, SIGINT and SIGTERM) saves the plug-in's state first. */
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp();

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<StandaloneWindow> mainWindow;
    std::unique_ptr<QuitSignals> quitSignals;
};
