#include "standalone/StandaloneApp.h"

StandaloneApp::StandaloneApp()
{
    // Where the framework's own standalone application keeps its settings, so that a user's
    // audio setup and saved state carry over.
    juce::PropertiesFile::Options options;
    options.applicationName = getApplicationName();
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
#endif
    appProperties.setStorageParameters (options);
}

const juce::String StandaloneApp::getApplicationName()
{
    return juce::CharPointer_UTF8 (JucePlugin_Name);
}

const juce::String StandaloneApp::getApplicationVersion()
{
    return JucePlugin_VersionString;
}

void StandaloneApp::initialise (const juce::String&)
{
    quitSignals = std::make_unique<QuitSignals> ([this]
                                                 { systemRequestedQuit(); });
    mainWindow = std::make_unique<StandaloneWindow> (getApplicationName(), *appProperties.getUserSettings());
    mainWindow->setVisible (true);
}

void StandaloneApp::shutdown()
{
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
    quitSignals = nullptr;
}

void StandaloneApp::systemRequestedQuit()
{
    // As the close button does: the plug-in's state first, then quit once no dialog is open.
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (100, [this]
                                     { systemRequestedQuit(); });
    }
    else
    {
        quit();
    }
}

// The framework's standalone entry point declares this and calls it to make the application.
juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}
