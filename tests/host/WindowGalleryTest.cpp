#include "support/HostCommandRunner.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

// The window's items build the plug-in's editor, whose settings store writes the user's settings
// file: the gallery runs them under a home of their own and leaves the user's untouched.
TEST (WindowGallery, RendersTheWindowWithoutTouchingTheUsersSettings)
{
    TempHome user;
    TempFolder output;
    // An earlier session's settings, which a window built here would read and rewrite.
    const auto settings = user.settingsFile ("VELK");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"width\" val=\"777\"/>\n</PROPERTIES>\n"));
    const auto before = settings.loadFileAsString();

    const auto result = runHostCommand ({ "gallery", output.folder.getFullPathName(), "--item=window-settings", "--theme=Mint" });

    EXPECT_EQ (result.exitCode, 0) << result.err;
    const auto image = juce::ImageFileFormat::loadFrom (output.getChildFile ("window-settings-mint.png"));
    EXPECT_EQ (image.getWidth(), 400);
    EXPECT_EQ (image.getHeight(), 400);

    EXPECT_EQ (settings.loadFileAsString(), before);
    EXPECT_EQ (user.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (juce::String (std::getenv ("HOME")), user.folder.getFullPathName());
}
