/*
 * Pins down the parameters a newly built processor shows to a host: order, ids, names, classes,
 * defaults and texts, and how a written value is stored. The table is the shared reference, read
 * by index beside the processor's own list, so a row's place in it is checked too. GoogleTest
 * builds a new fixture, and with it a new processor, for each test, so values written in one test
 * do not reach the next. The later tests look parameters up by id to check display ranges,
 * snapping to the step and the on/off threshold.
 */
#include "engine/PluginProcessor.h"
#include "engine/WidthParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <typeinfo>

using namespace Qel::ParamTypes;
using BoolParam = Qel::MetaParameter<juce::AudioParameterBool>;

namespace
{
enum class Kind
{
    boolean,
    width,
    percentage,
    amount,
    release,
    frequency
};

// One row of the expected layout. The default is the normalised value a host sees, not the
// displayed one: width has 0.5 and shows "100%".
struct Expected
{
    const char* id;
    const char* name;
    Kind kind;
    float defaultValue;
    const char* textAtDefault;
};

// Rows stand in host order, and row i is compared with the parameter at index i. Moving a row, or
// adding a parameter to the processor without a row at the same place, makes the layout test fail.
const Expected layout[] = {
    { "bypassAll", "Bypass All", Kind::boolean, 0.0f, "Off" },
    { "width", "Width", Kind::width, 0.5f, "100%" },
    { "widthAutoGain", "Width Auto Gain", Kind::boolean, 0.0f, "Off" },
    { "stereoize", "Stereoize", Kind::percentage, 0.0f, "0%" },
    { "bassMono", "Bass Mono", Kind::boolean, 0.0f, "Off" },
    { "bypassNoiseMid", "Bypass Noise Mid", Kind::boolean, 0.0f, "Off" },
    { "noiseMidAmt", "Noise Mid Amount", Kind::amount, 0.0f, "-inf" },
    { "noiseMidRls", "Noise Mid Release", Kind::release, 0.5f, "50ms" },
    { "noiseMidLowCut", "Noise Mid Low Cut", Kind::frequency, 0.0f, "20 Hz" },
    { "noiseMidHighCut", "Noise Mid High Cut", Kind::frequency, 1.0f, "20 kHz" },
    { "bypassNoiseSide", "Bypass Noise Side", Kind::boolean, 0.0f, "Off" },
    { "noiseSideAmt", "Noise Side Amount", Kind::amount, 0.0f, "-inf" },
    { "noiseSideRls", "Noise Side Release", Kind::release, 0.5f, "50ms" },
    { "noiseSideLowCut", "Noise Side Low Cut", Kind::frequency, 0.0f, "20 Hz" },
    { "noiseSideHighCut", "Noise Side High Cut", Kind::frequency, 1.0f, "20 kHz" },
};

// Gives the exact class expected for a kind. Amount and release share LinearRange and differ in
// their display range and options, which the noise path test checks.
const std::type_info& classOf (Kind kind)
{
    switch (kind)
    {
        case Kind::boolean:
            return typeid (BoolParam);
        case Kind::width:
            return typeid (WidthParam);
        case Kind::percentage:
            return typeid (Precentage);
        case Kind::amount:
        case Kind::release:
            return typeid (LinearRange);
        case Kind::frequency:
            return typeid (FullFrequencyRange);
    }
    // Reached by a kind without a case above. No object has the type void, so the comparison fails
    // instead of passing by accident.
    return typeid (void);
}

struct ParameterLayoutTest : public ::testing::Test
{
    VELKAudioProcessor processor;
    // Refers to the processor's own list, so it must be declared after the processor: members are
    // built in order of declaration.
    const juce::Array<juce::AudioProcessorParameter*>& params = processor.getParameters();

    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }
};
} // namespace

TEST_F (ParameterLayoutTest, HoldsFifteenParametersInHostOrder)
{
    ASSERT_EQ (params.size(), (int) std::size (layout));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& expected = layout[i];
        SCOPED_TRACE (expected.id);

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterIndex(), i);
        EXPECT_EQ (ranged->getParameterID(), juce::String (expected.id));
        EXPECT_EQ (ranged->getName (1024), juce::String (expected.name));
        EXPECT_EQ (ranged->getVersionHint(), 0);
        // typeid of the dereferenced pointer gives the class the object was created as, so a class
        // derived from the expected one fails too, where a dynamic_cast would let it pass.
        EXPECT_TRUE (typeid (*ranged) == classOf (expected.kind)) << typeid (*ranged).name();
        EXPECT_EQ (processor.parameters.getParameter (expected.id), ranged);
    }
}

TEST_F (ParameterLayoutTest, EveryIdIsUnique)
{
    std::set<juce::String> ids;

    for (auto* p : params)
        ids.insert (dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID());

    EXPECT_EQ (ids.size(), (size_t) params.size());
}

TEST_F (ParameterLayoutTest, DefaultsAndTheirTextsAreWhatAHostReads)
{
    for (int i = 0; i < params.size(); ++i)
    {
        const auto& expected = layout[i];
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (params[i]->getDefaultValue(), expected.defaultValue);
        EXPECT_EQ (params[i]->getValue(), expected.defaultValue);
        EXPECT_EQ (params[i]->getCurrentValueAsText(), juce::String (expected.textAtDefault));
        EXPECT_EQ (params[i]->getText (params[i]->getDefaultValue(), 0), juce::String (expected.textAtDefault));
        // The raw value is in the parameter's own range, not normalised. It equals the default
        // here because the ranges run from 0 to 1.
        EXPECT_EQ (processor.parameters.getRawParameterValue (expected.id)->load(), expected.defaultValue);
    }
}

TEST_F (ParameterLayoutTest, EveryParameterHasTheDefaultAttributesAndIsMeta)
{
    for (auto* p : params)
    {
        SCOPED_TRACE (p->getName (1024));
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (p->getLabel(), juce::String());
        EXPECT_TRUE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
    }
}

TEST_F (ParameterLayoutTest, FloatParametersShareThePlainStoredRange)
{
    for (int i = 0; i < params.size(); ++i)
    {
        if (layout[i].kind == Kind::boolean)
            continue;

        SCOPED_TRACE (layout[i].id);
        const auto& range = dynamic_cast<juce::RangedAudioParameter*> (params[i])->getNormalisableRange();
        EXPECT_EQ (range.start, 0.0f);
        EXPECT_EQ (range.end, 1.0f);
        EXPECT_EQ (range.interval, 1e-7f);
        // The float nearest to 1e-7, written out as a double; it pins the stored step to the bit.
        EXPECT_EQ ((double) range.interval, 1.0000000116860974e-07);
        EXPECT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);
    }
}

TEST_F (ParameterLayoutTest, NoisePathsCarryTheirDisplayRangesAndOptions)
{
    for (const juce::String word : { "Mid", "Side" })
    {
        SCOPED_TRACE (word);
        // The word completes the ids, so "noise" + "Mid" + "Amt" finds "noiseMidAmt". The joined
        // string is a temporary that lives until the end of the statement, long enough for the
        // lookup.
        auto* amount = dynamic_cast<LinearRange*> (&param (("noise" + word + "Amt").toRawUTF8()));
        auto* release = dynamic_cast<LinearRange*> (&param (("noise" + word + "Rls").toRawUTF8()));
        ASSERT_NE (amount, nullptr);
        ASSERT_NE (release, nullptr);

        EXPECT_EQ (amount->displayMin, -50.0f);
        EXPECT_EQ (amount->displayMax, 10.0f);
        EXPECT_EQ (amount->options.decimals, 0);
        EXPECT_TRUE (amount->options.appendSuffix);
        EXPECT_TRUE (amount->options.showPlusSign);
        EXPECT_EQ (amount->options.suffix, " dB");
        EXPECT_EQ (amount->options.minText, "-inf");
        EXPECT_EQ (amount->options.maxText, "");

        EXPECT_EQ (release->displayMin, 0.0f);
        EXPECT_EQ (release->displayMax, 100.0f);
        EXPECT_EQ (release->options.decimals, 0);
        EXPECT_TRUE (release->options.appendSuffix);
        EXPECT_FALSE (release->options.showPlusSign);
        EXPECT_EQ (release->options.suffix, "ms");
        EXPECT_EQ (release->options.minText, "");
        EXPECT_EQ (release->options.maxText, "");

        EXPECT_NE (dynamic_cast<BoolParam*> (&param (("bypassNoise" + word).toRawUTF8())), nullptr);
        EXPECT_NE (dynamic_cast<FullFrequencyRange*> (&param (("noise" + word + "LowCut").toRawUTF8())), nullptr);
        EXPECT_NE (dynamic_cast<FullFrequencyRange*> (&param (("noise" + word + "HighCut").toRawUTF8())), nullptr);
    }

    EXPECT_EQ (dynamic_cast<WidthParam&> (param ("width")).maxDb, 20.0f);
}

TEST_F (ParameterLayoutTest, FloatValuesSnapToTheNearestStep)
{
    const float step = 1e-7f;

    for (const float raw : { 0.123456789f, 0.33333334f, 0.7071068f, 3.3e-7f })
    {
        SCOPED_TRACE (juce::String (raw, 10));
        auto& width = param ("width");
        width.setValueNotifyingHost (raw);

        const float stored = width.getValue();
        // Rounding moves a value by half a step at most; the extra 1e-8 leaves room for float
        // error. 3.3e-7 is 3.3 steps and is stored as 3e-7, a move of 3e-8.
        EXPECT_NEAR (stored, raw, step / 2.0f + 1e-8f);
        EXPECT_NEAR (std::round (stored / step) * step, stored, 1e-12f);
        EXPECT_EQ (processor.parameters.getRawParameterValue ("width")->load(), stored);
    }

    // The texts see the stored value: less than half a step above 0 is stored as 0 and shows -inf.
    auto& amount = param ("noiseMidAmt");
    amount.setValueNotifyingHost (4e-8f);
    EXPECT_EQ (amount.getValue(), 0.0f);
    EXPECT_EQ (amount.getCurrentValueAsText(), "-inf");

    amount.setValueNotifyingHost (6e-8f);
    // 0.6 of a step rounds up to one step. On the scale from -50 to 10 dB that is about
    // -49.999994, shown as -50 without decimals; "-inf" belongs to the stored 0 alone.
    EXPECT_EQ (amount.getValue(), step);
    EXPECT_EQ (amount.getCurrentValueAsText(), "-50 dB");
}

TEST_F (ParameterLayoutTest, BooleansStoreZeroOrOne)
{
    auto& bypass = param ("bypassAll");

    // 0.5 itself already counts as on.
    const std::pair<float, float> cases[] = { { 0.49f, 0.0f }, { 0.5f, 1.0f }, { 0.7f, 1.0f }, { 0.2f, 0.0f } };

    for (const auto& [raw, stored] : cases)
    {
        SCOPED_TRACE (raw);
        bypass.setValueNotifyingHost (raw);
        EXPECT_EQ (processor.parameters.getRawParameterValue ("bypassAll")->load(), stored);
        EXPECT_EQ (bypass.getCurrentValueAsText(), stored > 0.5f ? "On" : "Off");
    }
}
