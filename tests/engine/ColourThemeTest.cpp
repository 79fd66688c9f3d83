/*
 * Checks the colour themes a new processor carries: their values, their order, where the table
 * sits in the object, and that two processors do not share it. Rows are reached through the
 * themeTable pointer, which leads to the themes member of the same processor, and currentTheme is
 * the index into them.
 */
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct ThemeRow
{
    const char* name;
    juce::uint32 background, text, dimmed, accent;
};

// Order matters as much as the colours, because currentTheme is an index: 0 must stay "Default"
// and 10 "Custom". Colours are 0xAARRGGBB, all opaque here.
const ThemeRow expectedRows[] = {
    { "Default", 0xFF222222, 0xFFDADDD8, 0xFF414141, 0xFF8FB339 },
    { "Refined", 0xFF2E2D4D, 0xFFF7F0F5, 0xFF23223B, 0xFFCB48B7 },
    { "Mint", 0xFFF8FFE5, 0xFF07393C, 0xFFDDE5C7, 0xFF06D6A0 },
    { "Coastal", 0xFFD3D4D9, 0xFF252627, 0xFFB4B5B8, 0xFF4B88A2 },
    { "Mellow", 0xFFFFFFFF, 0xFF424B54, 0xFFE5E5E5, 0xFFE2B4BD },
    { "Papaya", 0xFFE07A5F, 0xFFF4F1DE, 0xFFCC6F56, 0xFF3D405B },
    { "Field", 0xFFEDE580, 0xFF30332E, 0xFFD8D074, 0xFFA4AF69 },
    { "Nightsky", 0xFF000000, 0xFFF3EFE0, 0xFF1B1B1B, 0xFF746F72 },
    { "Cream", 0xFFFCECC9, 0xFF1C2321, 0xFFE4D5B5, 0xFFF93943 },
    { "Halvane", 0xFF292929, 0xFFF1F1F1, 0xFF5F5B57, 0xFFE3A74D },
    { "Custom", 0xFF000000, 0xFFFFFFFF, 0xFF474747, 0xFF999999 },
};
} // namespace

TEST (ColourTheme, NewProcessorHoldsTheElevenRowsInOrderWithDefaultCurrent)
{
    VELKAudioProcessor processor;

    EXPECT_EQ (processor.currentTheme, 0);
    ASSERT_EQ (processor.themeTable, &processor.themes);
    // Stops the test on a size mismatch, before the loop indexes the table by the expected rows.
    ASSERT_EQ (processor.themeTable->size(), std::size (expectedRows));

    for (size_t i = 0; i < std::size (expectedRows); ++i)
    {
        const auto& expected = expectedRows[i];
        const auto& row = (*processor.themeTable)[i];
        SCOPED_TRACE (expected.name);

        EXPECT_EQ (row.name, expected.name);
        EXPECT_EQ (row.background.getARGB(), expected.background);
        EXPECT_EQ (row.text.getARGB(), expected.text);
        EXPECT_EQ (row.dimmed.getARGB(), expected.dimmed);
        EXPECT_EQ (row.accent.getARGB(), expected.accent);
    }

    EXPECT_EQ ((*processor.themeTable)[(size_t) processor.currentTheme].name, "Default");
}

TEST (ColourTheme, TableIsBuiltBeforeTheOtherMembers)
{
    VELKAudioProcessor processor;
    const auto address = [] (const auto& member)
    { return reinterpret_cast<const char*> (&member); };

    // Members are constructed in declaration order, which is also the order of their addresses
    // when they share one access level, so comparing addresses shows what is built first. For
    // themeTable this is the address of the pointer itself, not of the table.
    EXPECT_LT (address (processor.currentTheme), address (processor.themes));
    EXPECT_LT (address (processor.themes), address (processor.themeTable));
    EXPECT_LT (address (processor.themeTable), address (processor.isPrepared));
}

TEST (ColourTheme, EachProcessorOwnsItsTableSoWritesStayLocal)
{
    VELKAudioProcessor first, second;

    first.currentTheme = 10;
    (*first.themeTable)[10].accent = juce::Colour (0xff12ab34);

    EXPECT_EQ (second.currentTheme, 0);
    EXPECT_EQ ((*second.themeTable)[10].accent.getARGB(), 0xFF999999u);
    EXPECT_EQ ((*first.themeTable)[10].name, "Custom");
}
