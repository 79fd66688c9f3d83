#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

/** The fifteen parameters as any host should list them: name, default stored value, its text. */
struct ExpectedParameter
{
    const char* name;
    float defaultValue;
    const char* textAtDefault;
};

inline constexpr ExpectedParameter expectedParameters[] = {
    { "Bypass All", 0.0f, "Off" },
    { "Width", 0.5f, "100%" },
    { "Width Auto Gain", 0.0f, "Off" },
    { "Stereoize", 0.0f, "0%" },
    { "Bass Mono", 0.0f, "Off" },
    { "Bypass Noise Mid", 0.0f, "Off" },
    { "Noise Mid Amount", 0.0f, "-inf" },
    { "Noise Mid Release", 0.5f, "50ms" },
    { "Noise Mid Low Cut", 0.0f, "20 Hz" },
    { "Noise Mid High Cut", 1.0f, "20 kHz" },
    { "Bypass Noise Side", 0.0f, "Off" },
    { "Noise Side Amount", 0.0f, "-inf" },
    { "Noise Side Release", 0.5f, "50ms" },
    { "Noise Side Low Cut", 0.0f, "20 Hz" },
    { "Noise Side High Cut", 1.0f, "20 kHz" },
};

enum class Order
{
    plugins,
    any
};
enum class Texts
{
    fromThePlugin,
    none
};

/** Checks the fifteen parameters of a hosted instance against the table: as its first fifteen
    in the plug-in's order, or (for a host that orders them itself) each found once by name.
    LV2 has no way to ask a plug-in for a value's text, so LV2 hosts show plain numbers. */
inline void expectTheFifteenParameters (juce::AudioPluginInstance& instance, Order order, Texts texts)
{
    const auto& params = instance.getParameters();
    ASSERT_GE (params.size(), (int) std::size (expectedParameters));

    for (int i = 0; i < (int) std::size (expectedParameters); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.name);

        auto* param = order == Order::plugins ? params[i] : nullptr;

        if (order == Order::any)
        {
            for (auto* p : params)
            {
                if (p->getName (128) == juce::String (expected.name))
                {
                    EXPECT_EQ (param, nullptr) << "listed twice";
                    param = p;
                }
            }
        }

        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getName (128), juce::String (expected.name));
        EXPECT_FLOAT_EQ (param->getDefaultValue(), expected.defaultValue);
        if (texts == Texts::fromThePlugin)
        {
            EXPECT_EQ (param->getText (param->getDefaultValue(), 128), juce::String (expected.textAtDefault));
            EXPECT_EQ (param->getCurrentValueAsText(), juce::String (expected.textAtDefault));
        }

        EXPECT_TRUE (param->isAutomatable());
    }
}
