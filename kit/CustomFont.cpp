#include "kit/CustomFont.h"

#include "VelkBinaryData.h"

#include <juce_events/juce_events.h>

namespace
{
// Holds the shared font until the framework shuts down. A plain function-local static would
// outlive the framework's leak detector and be reported as leaked at exit.
struct CustomFontHolder : public juce::DeletedAtShutdown
{
    CustomFontHolder()
#if JUCE_MAJOR_VERSION >= 8
        : font (juce::FontOptions (makeTypeface()))
#else
        : font (makeTypeface())
#endif
    {
    }

    ~CustomFontHolder() override
    {
        clearSingletonInstance();
    }

    static juce::Typeface::Ptr makeTypeface()
    {
        int size = 0;
        auto* data = BinaryData::getNamedResource ("days_one_ttf", size);
        jassert (data != nullptr);
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }

    juce::Font font;

    JUCE_DECLARE_SINGLETON (CustomFontHolder, false)
};

JUCE_IMPLEMENT_SINGLETON (CustomFontHolder)
} // namespace

juce::Font& getCustomFont (float height)
{
    auto& font = CustomFontHolder::getInstance()->font;
    font.setHeight (height);
    juce::Font::setDefaultMinimumHorizontalScaleFactor (1.0f);
    return font;
}
