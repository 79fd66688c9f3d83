#pragma once

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <memory>

/** One JUCE runtime per test process, without a display: message manager and all, set up before
    the first test and torn down after the last. */
struct JuceTestEnvironment : public ::testing::Environment
{
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

/** The body of a test executable's main(). */
inline int runTestsWithJuce (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceTestEnvironment());
    return RUN_ALL_TESTS();
}
