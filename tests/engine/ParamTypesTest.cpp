/*
 * Checks how the plug-in's parameters turn stored proportions from 0 to 1 into display text and
 * typed text back into proportions, and how the logarithmic frequency range maps. Parameters are
 * built fresh in each test that needs them, and table-driven cases reach them through selector
 * functions returning the common base class. Texts are checked first in each direction, then at
 * the ends of the range, and then as a full round trip. The last tests leave parameters aside and
 * check the frequency mapping directly, which the expected frequency texts depend on.
 */
#include "engine/ParamTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Qel::ParamTypes;

namespace
{
// Stored values are proportions, not dB, ms or Hz. The display ends are given to each parameter
// separately, so a default of 0.5 for release means 50 ms on its 0 to 100 scale.
const juce::NormalisableRange<float> storedRange (0.0f, 1.0f, 1e-7f, 1.0f);

// Only minText is set, so the bottom reads "-inf" while the top still reads as a number, "+10 dB".
// The space belongs to the suffix; nothing else separates the number from the unit.
GenericRange::Options amountOptions()
{
    GenericRange::Options o;
    o.decimals = 0;
    o.appendSuffix = true;
    o.showPlusSign = true;
    o.suffix = " dB";
    o.minText = "-inf";
    return o;
}

// With neither a plus sign nor a minText, the bottom shows as the plain number "0ms".
GenericRange::Options releaseOptions()
{
    GenericRange::Options o;
    o.decimals = 0;
    o.appendSuffix = true;
    o.suffix = "ms";
    return o;
}

// The five kinds of float parameter as the plug-in builds them.
struct Params
{
    // The last two arguments are the displayed ends, so a proportion p shows as -50 + 60 * p: 0.25
    // gives -35 dB and 0.5 gives -20 dB.
    LinearRange amount { juce::ParameterID ("amount", 0), "Amount", storedRange, 0.0f, amountOptions(), -50.0f, 10.0f };
    LinearRange release { juce::ParameterID ("release", 0), "Release", storedRange, 0.5f, releaseOptions(), 0.0f, 100.0f };
    Precentage percentage { juce::ParameterID ("percentage", 0), "Percentage", storedRange, 0.0f };
    FullFrequencyRange frequency { juce::ParameterID ("frequency", 0), "Frequency", storedRange, 0.0f };
    Qel::MetaParameter<juce::AudioParameterBool> toggle { juce::ParameterID ("toggle", 0), "Toggle", false };
};

// Gives the stored proportion for a frequency, so that the table can name rounding limits such as
// 999.6 Hz directly.
float hz (float frequency) { return Qel::fullFrequencyRange.convertTo0to1 (frequency); }

// One row of the table: the parameter to ask, the stored proportion, and the exact text expected.
// The selector takes the Params of the running test, so rows hold no parameter of their own.
struct TextCase
{
    const char* what;
    std::function<const juce::AudioProcessorParameter&(const Params&)> parameter;
    float stored;
    const char* text;
};

// The return type has to be written out: a deduced one would drop the reference and try to return
// the parameter by value.
const auto amount = [] (const Params& p) -> const juce::AudioProcessorParameter&
{ return p.amount; };
const auto release = [] (const Params& p) -> const juce::AudioProcessorParameter&
{ return p.release; };
const auto percentage = [] (const Params& p) -> const juce::AudioProcessorParameter&
{ return p.percentage; };
const auto frequency = [] (const Params& p) -> const juce::AudioProcessorParameter&
{ return p.frequency; };
} // namespace

TEST (ParamTypes, StoredValuesShowTheirTexts)
{
    const Params params;

    // Halves round away from zero: 0.825 is -0.5 dB and shows "-1 dB", and 0.125 is 12.5 ms and
    // shows "13ms". The sign survives rounding, so 0.83, which is -0.2 dB, shows "-0 dB".
    // Frequencies are rounded to whole hertz before the unit is chosen, so 999.6 Hz becomes "1
    // kHz". From there one decimal is kept unless it is zero: 1049 Hz shows "1 kHz" but 1050 Hz
    // shows "1.1 kHz".
    const TextCase cases[] = {
        { "amount", amount, 0.0f, "-inf" },
        { "amount", amount, 1e-7f, "-50 dB" },
        { "amount", amount, 0.25f, "-35 dB" },
        { "amount", amount, 0.5f, "-20 dB" },
        { "amount", amount, 0.825f, "-1 dB" },
        { "amount", amount, 0.83f, "-0 dB" },
        { "amount", amount, 0.8333333f, "+0 dB" },
        { "amount", amount, 0.99f, "+9 dB" },
        { "amount", amount, 1.0f, "+10 dB" },
        { "release", release, 0.0f, "0ms" },
        { "release", release, 0.005f, "1ms" },
        { "release", release, 0.125f, "13ms" },
        { "release", release, 0.5f, "50ms" },
        { "release", release, 1.0f, "100ms" },
        { "percentage", percentage, 0.004f, "0%" },
        { "percentage", percentage, 0.005f, "1%" },
        { "percentage", percentage, 0.255f, "26%" },
        { "percentage", percentage, 0.996f, "100%" },
        { "frequency", frequency, 0.0f, "20 Hz" },
        { "frequency", frequency, 0.25f, "112 Hz" },
        { "frequency", frequency, 0.5f, "632 Hz" },
        { "frequency", frequency, hz (999.4f), "999 Hz" },
        { "frequency", frequency, hz (999.6f), "1 kHz" },
        { "frequency", frequency, hz (1049.0f), "1 kHz" },
        { "frequency", frequency, hz (1050.0f), "1.1 kHz" },
        { "frequency", frequency, 0.6f, "1.3 kHz" },
        { "frequency", frequency, 0.95f, "14.2 kHz" },
        { "frequency", frequency, 1.0f, "20 kHz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (c.stored, 9));
        EXPECT_EQ (c.parameter (params).getText (c.stored, 1024), juce::String (c.text));
    }
}

TEST (ParamTypes, TypedTextsGiveStoredValues)
{
    const Params params;

    struct Case
    {
        const char* what;
        std::function<const juce::AudioProcessorParameter&(const Params&)> parameter;
        const char* typed;
        float stored;
    };

    // Numbers are clamped to the displayed ends before they become proportions: "20" dB is held at
    // 10 and gives 1. "+5" gives 55 / 60 = 0.9166667. Text without a number counts as 0, which for
    // amount is 0 dB, or 50 / 60 = 0.8333333, and not the bottom. For frequency, 0 lies below 20
    // Hz and so gives 0. A "k" multiplies by 1000 whatever its case, and "1k" gives log(1000 / 20)
    // / log(1000) = 0.5663234.
    const Case cases[] = {
        { "amount", amount, "-inf", 0.0f },
        { "amount", amount, "-INF", 0.0f },
        { "amount", amount, "  -Inf \t", 0.0f },
        { "amount", amount, "-20 dB", 0.5f },
        { "amount", amount, "+5", 0.9166667f },
        { "amount", amount, "20", 1.0f },
        { "amount", amount, "-100", 0.0f },
        { "amount", amount, "abc", 0.8333333f },
        { "amount", amount, "1e3", 1.0f },
        { "release", release, "50ms", 0.5f },
        { "release", release, "250", 1.0f },
        { "release", release, "-3", 0.0f },
        { "percentage", percentage, "50%", 0.5f },
        { "percentage", percentage, "50 %", 0.5f },
        { "percentage", percentage, "5e1", 0.5f },
        { "percentage", percentage, "150", 1.0f },
        { "percentage", percentage, "-5", 0.0f },
        { "percentage", percentage, "abc", 0.0f },
        { "frequency", frequency, "1k", 0.5663234f },
        { "frequency", frequency, "1000", 0.5663234f },
        { "frequency", frequency, "1.5 kHz", 0.6250204f },
        { "frequency", frequency, "440", 0.4474743f },
        { "frequency", frequency, "440hz", 0.4474743f },
        { "frequency", frequency, "  2 KHZ  ", 0.6666667f },
        { "frequency", frequency, "10", 0.0f },
        { "frequency", frequency, "abc", 0.0f },
        { "frequency", frequency, "30k", 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.what) + " typed \"" + c.typed + "\"");
        // The tolerance is two of storedRange's 1e-7 steps, since the expected values are rounded
        // decimals.
        EXPECT_NEAR (c.parameter (params).getValueForText (c.typed), c.stored, 2e-7f);
    }
}

TEST (ParamTypes, EmptyMinAndMaxTextsAreNeverMatchedByTypedText)
{
    // An empty entry reads as the number 0, like any text without a number: 0 dB and 0ms.
    const Params params;

    for (const auto* typed : { "", "   " })
    {
        SCOPED_TRACE (juce::String ("typed \"") + typed + "\"");
        // Blank text must not be taken for minText, which would give 0 here.
        EXPECT_NEAR (params.amount.getValueForText (typed), 0.8333333f, 2e-7f);
        EXPECT_EQ (params.release.getValueForText (typed), 0.0f);
    }
}

TEST (ParamTypes, NotANumberTextsReadAsTheBottomOfTheRange)
{
    const Params params;

    // A NaN passes through ordinary comparisons as false, so clamping alone may let it through;
    // these texts must end at exactly 0, with or without a unit.
    for (const auto* typed : { "nan", "NaN", "-nan", "nan kHz", "nan%" })
    {
        SCOPED_TRACE (typed);
        EXPECT_EQ (params.percentage.getValueForText (typed), 0.0f);
        EXPECT_EQ (params.frequency.getValueForText (typed), 0.0f);
    }

    // Infinities are ordinary numbers beyond the ends and are clamped.
    EXPECT_EQ (params.percentage.getValueForText ("inf"), 1.0f);
    EXPECT_EQ (params.percentage.getValueForText ("-inf"), 0.0f);
    // This allows a few units in the last place, because the top proportion comes from a
    // logarithm, while the percentage above must hit 1 exactly.
    EXPECT_FLOAT_EQ (params.frequency.getValueForText ("inf"), 1.0f);
    EXPECT_EQ (params.frequency.getValueForText ("-inf"), 0.0f);
}

TEST (ParamTypes, MinAndMaxTextsAreShownOnlyAtTheEnds)
{
    GenericRange::Options o = amountOptions();
    o.maxText = "max";
    const LinearRange both { juce::ParameterID ("both", 0), "Both", storedRange, 0.0f, o, -50.0f, 10.0f };

    // The end texts cover a tiny margin, not just the exact ends. At the bottom it reaches the
    // smallest normal float but not twice that. At the top it reaches 0.99999988, one float
    // epsilon below 1, but not 0.99999982, the next float down.
    EXPECT_EQ (both.getText (0.0f, 1024), "-inf");
    EXPECT_EQ (both.getText (std::numeric_limits<float>::min(), 1024), "-inf");
    EXPECT_EQ (both.getText (std::numeric_limits<float>::min() * 2.0f, 1024), "-50 dB");
    EXPECT_EQ (both.getText (1.0f, 1024), "max");
    EXPECT_EQ (both.getText (0.99999988f, 1024), "max");
    EXPECT_EQ (both.getText (0.99999982f, 1024), "+10 dB");

    // Matching an end text ignores case and surrounding spaces, as it does for "-inf".
    EXPECT_EQ (both.getValueForText (" MAX "), 1.0f);
    EXPECT_EQ (both.getValueForText ("-inf"), 0.0f);
}

TEST (ParamTypes, FormatValuePadsDecimalsSignsAndSuffix)
{
    GenericRange::Options o;
    o.decimals = 2;
    o.showPlusSign = true;
    o.appendSuffix = true;
    o.suffix = " x";
    const GenericRange generic { juce::ParameterID ("generic", 0), "Generic",
                                 juce::NormalisableRange<float> (-10.0f, 10.0f), 0.0f, o };

    // The second argument stays at 0.5 while the first changes, so the number shown must follow
    // the first.
    EXPECT_EQ (generic.formatValue (1.0f, 0.5f), "+1.00 x");
    EXPECT_EQ (generic.formatValue (1.5f, 0.5f), "+1.5 x"); // a text with a point is not padded further
    EXPECT_EQ (generic.formatValue (1.234f, 0.5f), "+1.23 x");
    EXPECT_EQ (generic.formatValue (-2.25f, 0.5f), "-2.25 x");
    EXPECT_EQ (generic.formatValue (-0.001f, 0.5f), "-0.00 x");

    // GenericRange maps through its own range both ways.
    EXPECT_EQ (generic.getText (0.75f, 1024), "+5.00 x");
    // The range runs from -10 to 10, so 5 lies at 15 / 20 = 0.75. "-20" is clamped to -10 and
    // gives 0, and "abc" counts as 0, the middle.
    EXPECT_FLOAT_EQ (generic.getValueForText ("+5.00 x"), 0.75f);
    EXPECT_FLOAT_EQ (generic.getValueForText ("-20"), 0.0f);
    EXPECT_FLOAT_EQ (generic.getValueForText ("abc"), 0.5f);
}

TEST (ParamTypes, ReadingBackAShownTextShowsItAgain)
{
    const Params params;

    const std::pair<const char*, const juce::AudioProcessorParameter*> classes[] = {
        { "amount", &params.amount },
        { "release", &params.release },
        { "percentage", &params.percentage },
        { "frequency", &params.frequency },
    };

    // The steps of 1/2000 are finer than the whole dB, ms and percent shown, so many proportions
    // share a text. The proportion may therefore change on reading back, but the text may not,
    // apart from the two cases below.
    for (const auto& [what, parameter] : classes)
    {
        for (int i = 0; i <= 2000; ++i)
        {
            const float stored = (float) i / 2000.0f;
            const auto shown = parameter->getText (stored, 1024);
            const auto again = parameter->getText (parameter->getValueForText (shown), 1024);

            SCOPED_TRACE (juce::String (what) + " at " + juce::String (stored, 9) + " shows " + shown);

            // "-0 dB" reads back as zero, which shows with a plus sign. "-50 dB" reads back as
            // proportion 0, where minText replaces the number: 0.0005 is -49.97 dB, shows "-50 dB"
            // and comes back as "-inf".
            if (shown == "-0 dB")
                EXPECT_EQ (again, "+0 dB");
            else if (shown == "-50 dB")
                EXPECT_EQ (again, "-inf");
            else
                EXPECT_EQ (again, shown);
        }
    }
}

TEST (ParamTypes, TextIgnoresTheMaximumLength)
{
    const Params params;

    const std::pair<const juce::AudioProcessorParameter*, float> shown[] = {
        { &params.amount, 0.99f },
        { &params.release, 1.0f },
        { &params.percentage, 0.996f },
        { &params.frequency, 0.95f },
    };

    for (const auto& [parameter, stored] : shown)
    {
        const auto full = parameter->getText (stored, 1024);
        SCOPED_TRACE (full);
        // Texts of at least four characters make sure that a limit of 0 would visibly cut them.
        // The limit of 4 adds a check for those that are longer, such as "14.2 kHz".
        EXPECT_GE (full.length(), 4);
        EXPECT_EQ (parameter->getText (stored, 0), full);
        EXPECT_EQ (parameter->getText (stored, 4), full);
    }
}

TEST (ParamTypes, EveryClassIsAMetaParameter)
{
    const Params params;
    // The two general classes are built here because Params holds only the more specific ones.
    const GenericRange generic { juce::ParameterID ("generic", 0), "Generic", storedRange, 0.0f, amountOptions() };
    const Qel::MetaParameter<juce::AudioParameterFloat> plain { juce::ParameterID ("plain", 0), "Plain", storedRange, 0.0f };

    EXPECT_TRUE (params.amount.isMetaParameter());
    EXPECT_TRUE (params.release.isMetaParameter());
    EXPECT_TRUE (params.percentage.isMetaParameter());
    EXPECT_TRUE (params.frequency.isMetaParameter());
    EXPECT_TRUE (params.toggle.isMetaParameter());
    EXPECT_TRUE (generic.isMetaParameter());
    EXPECT_TRUE (plain.isMetaParameter());
}

TEST (ParamTypes, BooleanKeepsTheFrameworksTexts)
{
    const Params params;
    // Calls go through the base class, so the virtual overrides answer. The text switches at 0.5,
    // which already counts as "On".
    const juce::AudioProcessorParameter& toggle = params.toggle;
    EXPECT_EQ (toggle.getText (0.0f, 1024), "Off");
    EXPECT_EQ (toggle.getText (0.49f, 1024), "Off");
    EXPECT_EQ (toggle.getText (0.5f, 1024), "On");
    EXPECT_EQ (toggle.getText (1.0f, 1024), "On");
    EXPECT_EQ (toggle.getValueForText ("On"), 1.0f);
    EXPECT_EQ (toggle.getValueForText ("off"), 0.0f);
}

//==============================================================================
TEST (LogRange, MapsProportionsOntoFrequencies)
{
    const auto range = Qel::makeLogRange (20.0f, 20000.0f);

    // With skew 1 and no conversion functions a range would be linear and give 10010 Hz at 0.5.
    // The logarithmic curve therefore has to come from the range's own functions.
    EXPECT_EQ (range.start, 20.0f);
    EXPECT_EQ (range.end, 20000.0f);
    EXPECT_EQ (range.interval, 0.0f);
    EXPECT_EQ (range.skew, 1.0f);

    // The mapping is 20 * 1000^p, so 0.5 gives the geometric mean of the ends, sqrt(20 * 20000) =
    // 632.46 Hz.
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.0f), 20.0f);
    EXPECT_NEAR (range.convertFrom0to1 (0.25f), 112.47f, 0.005f);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 632.46f, 0.005f);
    EXPECT_NEAR (range.convertFrom0to1 (1.0f), 20000.0f, 0.02f);
    // Rounding may leave the top slightly short of 20000 Hz but must not carry it past the end.
    EXPECT_LE (range.convertFrom0to1 (1.0f), 20000.0f);

    // The inverse is log(f / 20) / log(1000); for 100 Hz that is 0.69897 / 3 = 0.23299 in base 10.
    EXPECT_NEAR (range.convertTo0to1 (100.0f), 0.23299f, 5e-6f);
    EXPECT_NEAR (range.convertTo0to1 (1000.0f), 0.56632f, 5e-6f);
    EXPECT_NEAR (range.convertTo0to1 (10000.0f), 0.89966f, 5e-6f);
    EXPECT_EQ (range.convertTo0to1 (20.0f), 0.0f);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (20000.0f), 1.0f);
}

TEST (LogRange, ClampsEverythingOutsideItsEnds)
{
    const auto range = Qel::makeLogRange (20.0f, 20000.0f);

#if ! JUCE_DEBUG
    // Debug builds of the framework assert on a proportion outside 0..1 before clamping it.
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (-0.5f), 20.0f);
    // Compared with the range's own result at 1, which need not be exactly 20000.
    EXPECT_EQ (range.convertFrom0to1 (1.5f), range.convertFrom0to1 (1.0f));
#endif
    EXPECT_EQ (range.convertTo0to1 (10.0f), 0.0f);
    EXPECT_EQ (range.convertTo0to1 (30000.0f), 1.0f);
    EXPECT_EQ (range.snapToLegalValue (5.0f), 20.0f);
    EXPECT_EQ (range.snapToLegalValue (30000.0f), 20000.0f);
    EXPECT_EQ (range.snapToLegalValue (1234.567f), 1234.567f); // no steps
}

TEST (LogRange, RoundTripsAProportion)
{
    const auto range = Qel::makeLogRange (20.0f, 20000.0f);

    for (int i = 0; i <= 1000; ++i)
    {
        const float p = (float) i / 1000.0f;
        SCOPED_TRACE (p);
        // The tolerance absorbs the float rounding of a power followed by a logarithm.
        EXPECT_NEAR (range.convertTo0to1 (range.convertFrom0to1 (p)), p, 1e-6f);
    }
}

TEST (LogRange, SharedFrequencyRangeIsTwentyHertzToTwentyKilohertz)
{
    // Exact equality is expected because both ranges should run the same calculation from the same
    // ends.
    const auto fresh = Qel::makeLogRange (20.0f, 20000.0f);

    for (const float p : { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f })
        EXPECT_EQ (Qel::fullFrequencyRange.convertFrom0to1 (p), fresh.convertFrom0to1 (p));
}
