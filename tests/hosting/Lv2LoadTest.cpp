#include "ExpectedParameters.h"

namespace
{
juce::File lv2Bundle() { return juce::File (VELK_LV2_BUNDLE); }
} // namespace

TEST (Lv2Bundle, ManifestAndDescriptionCarryTheConfiguredUriAndEmail)
{
    const juce::String subject = "<" VELK_LV2_URI ">";

    const auto manifest = lv2Bundle().getChildFile ("manifest.ttl").loadFileAsString();
    ASSERT_TRUE (manifest.isNotEmpty()) << lv2Bundle().getFullPathName();
    EXPECT_TRUE (manifest.contains (subject + "\n\ta lv2:Plugin")) << manifest;
    EXPECT_FALSE (manifest.contains ("<VELK>"));

    const auto description = lv2Bundle().getChildFile ("dsp.ttl").loadFileAsString();
    EXPECT_TRUE (description.contains (subject)) << description.substring (0, 2000);
    EXPECT_FALSE (description.contains ("<VELK>"));

    // The maintainer's address as a mailto URI; an empty one reads as the description file itself.
    EXPECT_TRUE (description.contains ("foaf:mbox <mailto:" VELK_COMPANY_EMAIL "> ;"));
    EXPECT_FALSE (description.contains ("foaf:mbox <>"));
}

TEST (Lv2Hosting, HostFindsThePluginByItsUriWithTheFifteenParameters)
{
    juce::LV2PluginFormat format;

    // Only the build's LV2 folder: an installed copy elsewhere must not stand in for it.
    const auto uris = format.searchPathsForPlugins (juce::FileSearchPath (lv2Bundle().getParentDirectory().getFullPathName()), false, false);
    EXPECT_TRUE (uris.contains (VELK_LV2_URI)) << uris.joinIntoString (", ");

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, VELK_LV2_URI);
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "VELK");
    EXPECT_EQ (found[0]->fileOrIdentifier, VELK_LV2_URI);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 44100.0, 1024, error);
    ASSERT_NE (instance, nullptr) << error;

    EXPECT_EQ (instance->getName(), "VELK");
    expectTheFifteenParameters (*instance, Order::any, Texts::none);

    // Besides them only the host's bypass (the bundle's lv2:enabled port).
    EXPECT_EQ (instance->getParameters().size(), 16);
    EXPECT_NE (instance->getBypassParameter(), nullptr);
}
