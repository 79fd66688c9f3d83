/*
 * Builds the theme table, turning packed ARGB numbers into juce::Colour objects row by row.
 */
#include "engine/ColourTheme.h"

// Each call builds a new vector, so a caller may overwrite rows of its copy without affecting
// later calls.
std::vector<ColourTheme> ColourTheme::createTable()
{
    // The arguments follow the member order of ColourTheme, which the braces below rely on:
    // swapping two colours would still compile but exchange their roles. The top byte is alpha, so
    // 0xFF222222 is opaque.
    const auto row = [] (const char* rowName, juce::uint32 backgroundArgb, juce::uint32 textArgb, juce::uint32 dimmedArgb, juce::uint32 accentArgb)
    {
        return ColourTheme { rowName, juce::Colour (backgroundArgb), juce::Colour (textArgb), juce::Colour (dimmedArgb), juce::Colour (accentArgb) };
    };

    return {
        row ("Default", 0xFF222222, 0xFFDADDD8, 0xFF414141, 0xFF8FB339),
        row ("Refined", 0xFF2E2D4D, 0xFFF7F0F5, 0xFF23223B, 0xFFCB48B7),
        row ("Mint", 0xFFF8FFE5, 0xFF07393C, 0xFFDDE5C7, 0xFF06D6A0),
        row ("Coastal", 0xFFD3D4D9, 0xFF252627, 0xFFB4B5B8, 0xFF4B88A2),
        row ("Mellow", 0xFFFFFFFF, 0xFF424B54, 0xFFE5E5E5, 0xFFE2B4BD),
        row ("Papaya", 0xFFE07A5F, 0xFFF4F1DE, 0xFFCC6F56, 0xFF3D405B),
        row ("Field", 0xFFEDE580, 0xFF30332E, 0xFFD8D074, 0xFFA4AF69),
        row ("Nightsky", 0xFF000000, 0xFFF3EFE0, 0xFF1B1B1B, 0xFF746F72),
        row ("Cream", 0xFFFCECC9, 0xFF1C2321, 0xFFE4D5B5, 0xFFF93943),
        row ("Halvane", 0xFF292929, 0xFFF1F1F1, 0xFF5F5B57, 0xFFE3A74D),
        // Until the editor loads the saved custom colours; equal to the settings' defaults.
        row ("Custom", 0xFF000000, 0xFFFFFFFF, 0xFF474747, 0xFF999999),
    };
}
