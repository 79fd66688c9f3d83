#include "editor/SettingsPanel.h"

#include "engine/PluginProcessor.h"
#include "kit/CustomFont.h"
#include "resources/Outlines.h"

namespace
{
// The maker's version-check page for this product and its version, both fixed by the build.
const char* const updateUrl = VELK_WEBSITE "plugin-version-check/?product-tag=Plugin-VELK&product-version=" VELK_VERSION_STRING;

// A stored choice id, or the default when the file holds one that names no item (edited by hand:
// 0, out of range or not a number), so that the theme index and the frame rate stay in their tables.
int storedChoice (Qel::SettingsStore& settings, const juce::String& key, int defaultId, int numItems)
{
    const auto* user = settings.getUserSettings();
    const auto id = user != nullptr ? user->getIntValue (key, defaultId) : defaultId;
    return id >= 1 && id <= numItems ? id : defaultId;
}
} // namespace

SettingsPanel::SettingsPanel (VELKAudioProcessor& processorToUse, Qel::SettingsStore& settingsToUse, std::function<void()> onCustomThemeChanged)
    : Qel::OverlayPanel (6.0f, 6.0f),
      customThemeMenu (6.0f, 6.0f, 40.0f, 60.0f, &settingsToUse, onCustomThemeChanged),
      processor (processorToUse),
      settings (settingsToUse),
      logo (updateUrl, VELK_WEBSITE)
{
    const auto setUpLabel = [this] (juce::Label& label, const juce::String& text, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, processor.currentThemeRow().text);
        label.setJustificationType (justification);
        addAndMakeVisible (label);
    };

    // The saved choice is selected with an asynchronous notification: its handler runs from the
    // message loop once the window stands, applies the choice and writes it back.
    const auto setUpBox = [this] (juce::ComboBox& box, Qel::SimpleDropdownLook& look, const juce::StringArray& items,
                                  const char* key, int defaultId, std::function<void()> onSelected)
    {
        box.addItemList (items, 1);
        box.setLookAndFeel (&look);
        box.onChange = std::move (onSelected);
        box.setSelectedId (storedChoice (settings, key, defaultId, box.getNumItems()), juce::sendNotificationAsync);
        addAndMakeVisible (box);
    };

    juce::StringArray themeNames, rateNames;

    for (auto& theme : *processor.themeTable)
        themeNames.add (theme.name);

    for (auto rate : refreshRates)
        rateNames.add (juce::String (rate));

    setUpLabel (versionLabel, "v" VELK_VERSION_STRING, juce::Justification::centred);
    setUpBox (themeBox, themeLook, themeNames, "theme", 1, [this]
              { onThemeSelected(); });
    setUpLabel (guiLabel, "GUI", juce::Justification::centredLeft);
    setUpBox (fpsBox, fpsLook, rateNames, "fps", 2, [this]
              { onFpsSelected(); });
    setUpLabel (fpsLabel, "FPS", juce::Justification::centredLeft);

    customThemeButtonLook.path.loadPathFromData (Outlines::gearIconData, sizeof (Outlines::gearIconData));
    customThemeButton.setLookAndFeel (&customThemeButtonLook);
    customThemeButton.onClick = [this]
    { onEditCustomThemeClicked(); };
    addAndMakeVisible (customThemeButton);
    customThemeButton.setVisible (false);
    customThemeButton.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (logo);

    customThemeMenu.font = getCustomFont (20.0f);
    addAndMakeVisible (customThemeMenu);
    customThemeMenu.setVisible (false);
    customThemeMenu.setInterceptsMouseClicks (false, false);
}

// The boxes and the button are declared after their looks, so they go first.
SettingsPanel::~SettingsPanel() = default;

int SettingsPanel::customThemeId() const { return (int) processor.themeTable->size(); }

void SettingsPanel::onThemeSelected()
{
    const auto id = themeBox.getSelectedId();

    // No item selected: keep the current theme rather than index outside the table.
    if (id < 1 || id > customThemeId())
        return;

    settings.setIntValue ("theme", id);
    processor.currentTheme = id - 1;

    const auto custom = id == customThemeId();
    // The gear takes the place of the arrow while the custom theme is chosen.
    themeLook.showArrow = ! custom;
    customThemeButton.setVisible (custom);
    customThemeButton.setInterceptsMouseClicks (custom, custom);

    repaint();

    if (onThemeChanged != nullptr)
        onThemeChanged();
}

void SettingsPanel::onFpsSelected()
{
    const auto id = fpsBox.getSelectedId();

    if (id < 1 || id > (int) refreshRates.size())
        return;

    settings.setIntValue ("fps", id);
    refreshRate = refreshRates[(size_t) id - 1];
}

void SettingsPanel::onEditCustomThemeClicked()
{
    customThemeMenu.setVisible (true);
    customThemeMenu.setInterceptsMouseClicks (true, true);
}

void SettingsPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    cornerSize = (float) h / 40.0f;
    outlineThickness = (float) h / 60.0f;
    Qel::OverlayPanel::resized();
    const auto panel = area;

    customThemeMenu.insetWidthDivisor = 10.0f;
    customThemeMenu.insetHeightDivisor = 5.7f;
    customThemeMenu.rowGapDivisor = 2.0f;

    for (auto* editor : { &customThemeMenu.bgColourEditor, &customThemeMenu.textColourEditor,
                          &customThemeMenu.dimmedColourEditor, &customThemeMenu.accentColourEditor })
        editor->labelFontDivisor = 1.2f;

    // Set after the factors: the menu lays itself out only when its size changes.
    customThemeMenu.setBounds (0, 0, w, h);

    auto rows = panel;
    const auto vh = juce::jmin (rows.getHeight(), (int) ((float) rows.getHeight() * 0.25f));
    versionArea = rows.removeFromTop (vh);
    versionLabel.setFont (getCustomFont ((float) vh * 0.5f));

    const auto indent = (int) ((float) panel.getWidth() / 12.0f);

    const auto gh = juce::jmin (rows.getHeight(), (int) ((float) rows.getHeight() / 5.2f));
    auto guiRow = rows.removeFromTop (gh);
    const auto lw = juce::jmin (guiRow.getWidth(), (int) ((float) guiRow.getWidth() / 3.5f));
    guiLabelArea = { guiRow.getX() + indent, guiRow.getY(), lw, gh };
    const auto rest = guiRow.withTrimmedLeft (lw);
    themeBoxArea = rest.withTrimmedRight (juce::jmin (rest.getWidth(), (int) ((float) rest.getWidth() / 20.0f)));

    const auto rowFont = getCustomFont ((float) gh / 1.55f);
    guiLabel.setFont (rowFont);
    fpsLabel.setFont (rowFont);

    const auto fh = juce::jmin (rows.getHeight(), gh);
    auto fpsRow = rows.removeFromTop (fh);
    const auto fl = juce::jmin (fpsRow.getWidth(), guiLabelArea.getWidth());
    fpsLabelArea = { fpsRow.getX() + indent, fpsRow.getY(), fl, fh };
    const auto fpsRest = fpsRow.withTrimmedLeft (fl);
    fpsBoxArea = fpsRest.withTrimmedRight (juce::jmin (fpsRest.getWidth(), (int) ((float) fpsRest.getWidth() / 20.0f)));

    logoArea = rows.reduced ((int) ((float) panel.getWidth() * 0.125f), (int) ((float) rows.getHeight() / 7.0f));
    logo.updateWidthDivisor = 2.5f;
    logo.barInsetDivisor = 6.5f;

    const auto shrinkBox = [] (juce::Rectangle<int> box)
    {
        return box.reduced ((int) ((float) box.getWidth() / 10.0f), (int) ((float) box.getHeight() / 9.0f));
    };
    themeBoxArea = shrinkBox (themeBoxArea);
    fpsBoxArea = shrinkBox (fpsBoxArea);

    // A square of the row's height at the right end of the row, computed as rest / (rest / gh) in
    // single precision: where that rounds below gh the gear is one pixel narrower than high.
    // A panel without width has no gear (and 0 / 0 must not reach the conversion).
    const auto restW = (float) rest.getWidth();
    const auto s = rest.getWidth() > 0 ? juce::jmin (rest.getWidth(), (int) (restW / (restW / (float) gh))) : 0;
    const auto k = (int) ((float) s / 3.5f);
    customThemeButtonArea = juce::Rectangle<int> (rest.getRight() - s, guiRow.getY(), s, gh)
                                .translated (-(int) (restW / 7.5f), 0)
                                .reduced (k);

    setupDropdownLook (themeLook);
    setupDropdownLook (fpsLook);

    versionLabel.setBounds (versionArea);
    guiLabel.setBounds (guiLabelArea);
    themeBox.setBounds (themeBoxArea);
    customThemeButton.setBounds (customThemeButtonArea);
    fpsLabel.setBounds (fpsLabelArea);
    fpsBox.setBounds (fpsBoxArea);
    logo.setBounds (logoArea);
}

void SettingsPanel::setupDropdownLook (Qel::SimpleDropdownLook& look)
{
    look.outlineDivisor = 8.0f;
    look.cornerDivisor = 5.0f;
    look.textInsetDivisor = 15.0f;
    look.popupTextInsetDivisor = 15.0f;
    look.arrowSlotDivisor = 4.2f;
    look.arrowWidthDivisor = 3.0f;
    look.arrowHeightDivisor = 1.0f;
    look.comboFont = getCustomFont ((float) themeBoxArea.getHeight() / 1.3f);
    look.popupFont = look.comboFont;
}

void SettingsPanel::paint (juce::Graphics& g)
{
    const auto& theme = processor.currentThemeRow();

    panelColour = theme.background;
    outlineColour = theme.dimmed;
    Qel::OverlayPanel::paint (g);

    // The children draw after this with the colours set here.
    versionLabel.setColour (juce::Label::textColourId, theme.dimmed);
    guiLabel.setColour (juce::Label::textColourId, theme.text);
    fpsLabel.setColour (juce::Label::textColourId, theme.text);

    logo.textColour = theme.text;
    logo.accentColour = theme.accent;

    for (auto* look : { &fpsLook, &themeLook })
    {
        look->fillColour = theme.background;
        look->textColour = theme.text;
    }

    customThemeMenu.themeColours = { theme.background, theme.text, theme.dimmed, theme.accent };
    customThemeMenu.panelColour = theme.background;
    customThemeMenu.outlineColour = theme.dimmed;

    customThemeButtonLook.iconColour = theme.text;
    customThemeButtonLook.iconOnColour = theme.accent;
    customThemeButtonLook.outlineColour = juce::Colour (0xff292929);
    customThemeButtonLook.backgroundColour = juce::Colour (0xffbebebe);
    customThemeButtonLook.backgroundOnColour = juce::Colour (0xfff24f4f);
}
