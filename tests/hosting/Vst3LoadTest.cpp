#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

TEST (Vst3Hosting, LoadsTheBuiltBundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, VELK_VST3_BUNDLE);
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "VELK");
}
