#include "host/DemoMix.h"
#include "host/Gallery.h"
#include "host/HeadlessWindow.h"

#include "editor/BassMonoButtonLook.h"
#include "editor/Correlometer.h"
#include "editor/LetterButtonLook.h"
#include "editor/LineThickness.h"
#include "editor/NoiseAmountSlidersLook.h"
#include "editor/RotarySlidersLook.h"
#include "editor/SideSettings.h"
#include "editor/Vectorscope.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"
#include "kit/CustomFont.h"

#include <array>
#include <memory>

// Gallery items of the meters and the product's control looks, drawn by a real processor in the
// item's theme: the meters show the demo mix processed and drained through the processor's queues.
namespace
{
// A processor whose current theme is the item's.
struct ThemedItem : public GalleryBackdrop
{
    explicit ThemedItem (const ColourTheme& t) : GalleryBackdrop (t)
    {
        for (size_t row = 0; row < processor.themes.size(); ++row)
            if (processor.themes[row].name == t.name)
                processor.currentTheme = (int) row;
    }

    // The stroke widths the editor's layout sets for a window of this side.
    static void strokesForWindow (float side)
    {
        lineThickness = side / 100.0f;
        halfLineThickness = lineThickness * 0.5f;
    }

    void setParameter (const char* id, const juce::String& text)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->getValueForText (text));
    }

    VELKAudioProcessor processor;
};

//==============================================================================
// The demo mix with the render's demo setting less its automatic gain (so the picture keeps the
// mix's own level), processed in host blocks up to a moment just after a bass note, each block's
// pairs drained as the window's timer would.
struct MetersItem : public ThemedItem
{
    explicit MetersItem (const ColourTheme& t) : ThemedItem (t)
    {
        setParameter (ParameterIds::width, "+6 dB");
        setParameter (ParameterIds::stereoize, "25%");
        setParameter (ParameterIds::noiseSide.amount, "-24 dB");
        setParameter (ParameterIds::noiseSide.lowCut, "2k");
        setParameter (ParameterIds::noiseSide.highCut, "12k");
        setParameter (ParameterIds::bassMono, "On");
        processor.setRateAndBufferSizeDetails (demoMixSampleRate, 512);
        processor.prepareToPlay (demoMixSampleRate, 512);
        processor.random.setSeed (1);
        scope.setRefreshRate (60);

        auto mix = makeDemoMix();
        const auto end = (int) (2.1 * demoMixSampleRate);

        for (int start = 0; start < end; start += 512)
        {
            juce::AudioBuffer<float> block (mix.getArrayOfWritePointers(), 2, start, juce::jmin (512, end - start));
            juce::MidiBuffer midi;
            processor.processBlock (block, midi);
            scope.drainQueue();
            meter.drainQueue();
        }
    }

    Vectorscope scope { processor };
    Correlometer meter { processor };
};

// The scope at its size in a window: 247 pixels at the default 400, 926 at the largest, 1500.
struct VectorscopeItem : public MetersItem
{
    explicit VectorscopeItem (const ColourTheme& t) : MetersItem (t) { addAndMakeVisible (scope); }

    void resized() override
    {
        strokesForWindow ((float) getHeight() * 400.0f / 247.0f);
        scope.setBounds (getLocalBounds());
    }
};

// The correlation meter spans the window's width.
struct CorrelometerItem : public MetersItem
{
    explicit CorrelometerItem (const ColourTheme& t) : MetersItem (t) { addAndMakeVisible (meter); }

    void resized() override
    {
        strokesForWindow ((float) getWidth());
        meter.setBounds (getLocalBounds());
    }
};

//==============================================================================
// A toggle look off and on, each toggle of its size in a 400-pixel window with a margin around.
template <typename Look>
struct ToggleStatesItem : public ThemedItem
{
    ToggleStatesItem (const ColourTheme& t, const juce::String& id, int w, int h, int m)
        : ThemedItem (t), width (w), height (h), margin (m)
    {
        for (auto& b : toggles)
        {
            b.setComponentID (id);
            b.setLookAndFeel (&look);
            addAndMakeVisible (b);
        }

        toggles[1].setToggleState (true, juce::dontSendNotification);
    }

    ~ToggleStatesItem() override
    {
        for (auto& b : toggles)
            b.setLookAndFeel (nullptr);
    }

    void resized() override
    {
        const auto scale = (float) getHeight() / (float) (height + 2 * margin);
        strokesForWindow (400.0f * scale);
        const juce::Rectangle<int> size ((int) ((float) width * scale), (int) ((float) height * scale));
        const auto cell = getWidth() / 2;

        for (int i = 0; i < 2; ++i)
            toggles[(size_t) i].setBounds (size.withCentre ({ cell * i + cell / 2, getHeight() / 2 }));
    }

    const int width, height, margin;
    Look look { processor };
    std::array<juce::ToggleButton, 2> toggles;
};

//==============================================================================
// The three knobs of a column at 0, 0.5 and 1 with their idle captions, and a fourth as while
// hovered, showing its value text the way the column does.
struct RotaryKnobsItem : public ThemedItem
{
    struct Knob
    {
        juce::String id, idle;
        float value;
        bool hovered;
    };

    explicit RotaryKnobsItem (const ColourTheme& t) : ThemedItem (t)
    {
        const Knob knobs[] = {
            { ParameterIds::noiseMid.release, "Rls", 0.0f, false },
            { ParameterIds::noiseMid.lowCut, "HP", 0.5f, false },
            { ParameterIds::noiseMid.highCut, "LP", 1.0f, false },
            { ParameterIds::noiseSide.release, "Rls", 0.35f, true },
        };

        for (size_t i = 0; i < looks.size(); ++i)
        {
            auto knob = knobs[i];
            auto* parameter = processor.parameters.getParameter (knob.id);
            parameter->setValueNotifyingHost (knob.value);
            looks[i] = std::make_unique<RotarySlidersLook> (processor);
            looks[i]->labelCallback = [knob, parameter] (juce::String& text)
            { text = knob.hovered ? parameter->getText (parameter->getValue(), 128) : knob.idle; };

            auto& slider = sliders[i];
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            slider.setLookAndFeel (looks[i].get());
            attachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, knob.id, slider);
            addAndMakeVisible (slider);
        }
    }

    ~RotaryKnobsItem() override
    {
        for (auto& s : sliders)
            s.setLookAndFeel (nullptr);
    }

    void resized() override
    {
        const auto scale = (float) getHeight() / 65.0f; // 49 x 57 knobs, 4 pixels around
        strokesForWindow (400.0f * scale);
        const auto knob = juce::Rectangle<int> ((int) (49.0f * scale), (int) (57.0f * scale));
        const auto cell = getWidth() / (int) sliders.size();

        for (int i = 0; i < (int) sliders.size(); ++i)
            sliders[(size_t) i].setBounds (knob.withCentre ({ cell * i + cell / 2, getHeight() / 2 }));
    }

    std::array<std::unique_ptr<RotarySlidersLook>, 4> looks;
    std::array<juce::Slider, 4> sliders;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 4> attachments;
};

//==============================================================================
// Noise rows of the Mid column (left-aligned, the bar's left two thirds) and of the Side column
// (right-aligned, its right two thirds): Mid at half, as hovered (the label reads the value), and
// bypassed (faded fill, dimmed label); Side at 0, at 1, and bypassed at a quarter. Each row has its
// invisible bypass toggle over half of its label. The bypassed rows read their bypass from a second
// processor, whose noise paths are both off.
struct NoiseAmountItem : public ThemedItem
{
    struct Row
    {
        Row (VELKAudioProcessor& p, bool isMid, bool isBypassed, float value) : mid (isMid), bypassed (isBypassed), look (p, &label)
        {
            slider.setComponentID (mid ? ParameterIds::noiseMid.amount : ParameterIds::noiseSide.amount);
            slider.setSliderStyle (juce::Slider::LinearHorizontal);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            slider.setRange (0.0, 1.0);
            slider.setValue (value, juce::dontSendNotification);
            slider.setLookAndFeel (&look);
            label.setJustificationType (mid ? juce::Justification::left : juce::Justification::right);
            label.setBorderSize ({});
            bypassToggle.setLookAndFeel (&bypassLook);
            bypassToggle.setToggleState (bypassed, juce::dontSendNotification);
        }

        ~Row()
        {
            slider.setLookAndFeel (nullptr);
            bypassToggle.setLookAndFeel (nullptr);
        }

        bool mid, bypassed;
        juce::Label label;
        NoiseAmountSlidersLook look;
        juce::Slider slider;
        SideSettings::BassMonoButtonLook bypassLook;
        juce::ToggleButton bypassToggle;
    };

    explicit NoiseAmountItem (const ColourTheme& t) : ThemedItem (t)
    {
        bypassedProcessor.currentTheme = processor.currentTheme;
        bypassedProcessor.parameters.getParameter (ParameterIds::noiseMid.bypass)->setValueNotifyingHost (1.0f);
        bypassedProcessor.parameters.getParameter (ParameterIds::noiseSide.bypass)->setValueNotifyingHost (1.0f);
        processor.parameters.getParameter (ParameterIds::noiseMid.amount)->setValueNotifyingHost (0.5f); // the hovered row's text

        const float values[] = { 0.5f, 0.5f, 0.5f, 0.0f, 1.0f, 0.25f };

        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto bypassed = i % 3 == 2;
            rows[i] = std::make_unique<Row> (bypassed ? bypassedProcessor : processor, i < 3, bypassed, values[i]);

            // The bar first: its look writes the label's text before the label is drawn.
            addAndMakeVisible (rows[i]->slider);
            addAndMakeVisible (rows[i]->label);
            addAndMakeVisible (rows[i]->bypassToggle); // over half of the label, drawing nothing
        }

        // On an in-memory desktop, so the framework's mouse source can stand over the hovered bar.
        setVisible (true);
        addToDesktop (0);
    }

    ~NoiseAmountItem() override { removeFromDesktop(); }

    void resized() override
    {
        const auto scale = (float) getHeight() / 130.0f; // three rows of 18 + 16, with gaps
        strokesForWindow (400.0f * scale);
        const auto width = (int) (147.0f * scale), labelHeight = (int) (18.0f * scale);
        const auto barHeight = (int) (16.0f * scale), cut = (int) ((float) width / 3.0f);
        const auto margin = (getWidth() - 2 * width) / 3;

        for (size_t i = 0; i < rows.size(); ++i)
        {
            auto& row = *rows[i];
            const auto x = row.mid ? margin : getWidth() - margin - width;
            const auto y = (int) ((4.0f + 42.0f * (float) (i % 3)) * scale);
            row.label.setBounds (x, y, width, labelHeight);
            const auto half = (int) ((float) width * 0.5f);
            row.bypassToggle.setBounds (row.mid ? row.label.getBounds().withTrimmedRight (half) : row.label.getBounds().withTrimmedLeft (half));
            row.label.setFont (getCustomFont ((float) labelHeight / 1.1f));
            const juce::Rectangle<int> bar (x, y + labelHeight + (int) (2.0f * scale), width, barHeight);
            row.slider.setBounds (row.mid ? bar.withTrimmedRight (cut) : bar.withTrimmedLeft (cut));
        }

        if (auto* peer = getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, rows[1]->slider.getBounds().getCentre().toFloat(), {},
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
    }

    void paint (juce::Graphics& g) override
    {
        ThemedItem::paint (g);

        for (auto& row : rows)
            row->label.setColour (juce::Label::textColourId, row->bypassed ? theme.text.withAlpha ((juce::uint8) 0x33) : theme.text);
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new InMemoryPeer (*this, styleFlags); }

    VELKAudioProcessor bypassedProcessor;
    std::array<std::unique_ptr<Row>, 6> rows;
};
} // namespace

std::vector<GalleryItem> meterGalleryItems()
{
    return {
        { "vectorscope", 247, 247, makeGalleryItem<VectorscopeItem> },
        { "vectorscope-large", 926, 926, makeGalleryItem<VectorscopeItem> },
        { "correlometer", 400, 31, makeGalleryItem<CorrelometerItem> },
        { "correlometer-large", 1500, 112, makeGalleryItem<CorrelometerItem> },
        // The bass-mono switch, 68 x 40, and the auto-gain toggle "A", 24 x 24 (struck through while off).
        { "bass-mono-button", 360, 120, [] (const ColourTheme& t)
          { return std::make_unique<ToggleStatesItem<BassMonoButtonLook>> (t, "", 68, 40, 10); } },
        { "letter-button", 240, 120, [] (const ColourTheme& t)
          { return std::make_unique<ToggleStatesItem<LetterButtonLook>> (t, "A", 24, 24, 8); } },
        { "rotary-knobs", 480, 130, makeGalleryItem<RotaryKnobsItem> },
        { "noise-amount", 720, 260, makeGalleryItem<NoiseAmountItem> },
    };
}
