#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (PluginProcessor, ReportsItsIdentity)
{
    VELKAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "VELK");
    EXPECT_EQ (processor.getParameters().size(), 15);
}
