#include "host/Commands.h"
#include "host/HeadlessWindow.h"

#include "engine/ColourTheme.h"

#include "kit/CustomFont.h"
#include "kit/CustomThemeMenu.h"
#include "kit/OverlayPanel.h"
#include "kit/QelLogo.h"
#include "kit/SimpleDropdownLook.h"
#include "kit/SimplePathButtonLook.h"
#include "resources/OutlineSources.h"
#include "resources/Outlines.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The gallery renders every interface component of the kit to PNG files, at a chosen size and
// in a choice of colour themes, so that their looks can be reviewed without a host.
namespace
{
juce::Path loadOutline (const unsigned char* data, size_t size)
{
    juce::Path path;
    path.loadPathFromData (data, size);
    return path;
}

// Paints the theme's background under whatever the item puts on it.
struct Backdrop : public juce::Component
{
    explicit Backdrop (const ColourTheme& t) : theme (t) {}
    void paint (juce::Graphics& g) override { g.fillAll (theme.background); }
    const ColourTheme theme;
};

// Icon buttons: power toggles off and on and a gear in style 0, then a gear in style 1
// and a power icon in style 2.
struct IconButtonsItem : public Backdrop
{
    explicit IconButtonsItem (const ColourTheme& t) : Backdrop (t)
    {
        const auto power = loadOutline (Outlines::powerIconData, sizeof (Outlines::powerIconData));
        const auto gear = loadOutline (Outlines::gearIconData, sizeof (Outlines::gearIconData));
        const juce::Path* icons[] = { &power, &power, &gear, &gear, &power };

        for (int i = 0; i < numButtons; ++i)
        {
            auto& look = looks[i];
            look.path = *icons[i];
            look.iconColour = t.text;
            look.iconOnColour = t.accent;
            look.outlineColour = t.text;
            look.backgroundColour = t.dimmed;
            look.backgroundOnColour = t.accent;
            look.style = i < 3 ? 0 : i - 2;

            buttons[i].setLookAndFeel (&look);
            buttons[i].setClickingTogglesState (true);
            addAndMakeVisible (buttons[i]);
        }

        looks[4].iconColour = t.background; // style 2: a filled icon with a thin stroke in the text colour
        looks[4].strokeDivisor = 16.0f;
        buttons[1].setToggleState (true, juce::dontSendNotification);
    }

    ~IconButtonsItem() override
    {
        for (auto& b : buttons)
            b.setLookAndFeel (nullptr);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (getHeight() / 6);
        const auto cell = area.getWidth() / numButtons;

        for (auto& b : buttons)
            b.setBounds (area.removeFromLeft (cell).reduced (cell / 8));
    }

    static constexpr int numButtons = 5;
    Qel::SimplePathButtonLook looks[numButtons];
    juce::ToggleButton buttons[numButtons];
};

// The dropdown box with a theme list, as the settings panel uses it.
struct DropdownItem : public Backdrop
{
    explicit DropdownItem (const ColourTheme& t) : Backdrop (t), look (juce::Justification::left)
    {
        int id = 1;
        for (auto& listed : ColourTheme::createTable())
            box.addItem (listed.name, id++);

        box.setSelectedId (1, juce::dontSendNotification);
        box.setLookAndFeel (&look);
        addAndMakeVisible (box);
    }

    ~DropdownItem() override { box.setLookAndFeel (nullptr); }

    void resized() override
    {
        look.arrowWidthDivisor = 3.0f;
        look.arrowHeightDivisor = 1.0f;
        look.arrowSlotDivisor = 4.2f;
        look.textInsetDivisor = 15.0f;
        look.popupTextInsetDivisor = 15.0f;
        box.setBounds (getLocalBounds().reduced (getWidth() / 12, getHeight() / 4));
        look.comboFont = getCustomFont ((float) box.getHeight() * 0.55f);
        look.popupFont = look.comboFont;
        box.resized();
    }

    void paint (juce::Graphics& g) override
    {
        Backdrop::paint (g);
        look.textColour = theme.text;
        look.fillColour = theme.background;
    }

    Qel::SimpleDropdownLook look;
    juce::ComboBox box;
};

// The dropdown's popup, drawn through the look's own item and background operations (a real
// popup needs a desktop window).
struct DropdownPopupItem : public Backdrop
{
    explicit DropdownPopupItem (const ColourTheme& t) : Backdrop (t), look (juce::Justification::left) {}

    void paint (juce::Graphics& g) override
    {
        Backdrop::paint (g);
        look.textColour = theme.text;
        look.fillColour = theme.dimmed;
        look.outlineThickness = (float) getHeight() / 80.0f;
        look.popupTextInset = getWidth() / 15;
        look.popupFont = getCustomFont ((float) getHeight() / 10.0f);

        const char* names[] = { "Default", "Refined", "Mint", "A rather long theme name that does not fit", "Submenu" };
        const auto margin = getHeight() / 20;
        const auto itemHeight = (getHeight() - 2 * margin) / 5;
        look.drawPopupMenuBackground (g, getWidth(), getHeight());

        for (int i = 0; i < 5; ++i)
            look.drawPopupMenuItem (g, { 0, margin + i * itemHeight, getWidth(), itemHeight },
                                    false, true, i == 1, i == 0, i == 4, names[i], {}, nullptr, nullptr);
    }

    Qel::SimpleDropdownLook look;
};

// The overlay over a busy backdrop, to show the veil.
struct OverlayItem : public Backdrop
{
    explicit OverlayItem (const ColourTheme& t) : Backdrop (t), overlay (6.0f, 6.0f)
    {
        addAndMakeVisible (overlay);
    }

    void resized() override
    {
        overlay.setBounds (getLocalBounds());
        overlay.setCornerAndOutline ((float) getHeight() / 40.0f, (float) getHeight() / 200.0f);
    }

    void paint (juce::Graphics& g) override
    {
        Backdrop::paint (g);
        g.setColour (theme.accent);
        g.setFont (getCustomFont ((float) getHeight() / 8.0f));
        g.drawText ("VELK", getLocalBounds().removeFromTop (getHeight() / 6), juce::Justification::centred);
        overlay.setColours (theme.background, theme.text);
    }

    Qel::OverlayPanel overlay;
};

// Every stored outline, fitted into equal cells, and the logo's two parts in register.
struct OutlinesItem : public Backdrop
{
    using Backdrop::Backdrop;

    void paint (juce::Graphics& g) override
    {
        Backdrop::paint (g);
        auto area = getLocalBounds().toFloat().reduced ((float) getHeight() / 16.0f);
        auto top = area.removeFromTop (area.getHeight() / 2.0f);
        const auto cell = top.getWidth() / 4.0f;

        const juce::MemoryBlock icons[] = {
            { Outlines::powerIconData, sizeof (Outlines::powerIconData) },
            { Outlines::gearIconData, sizeof (Outlines::gearIconData) },
            { Outlines::dropdownArrowData, sizeof (Outlines::dropdownArrowData) },
            { Outlines::subMenuArrowData, sizeof (Outlines::subMenuArrowData) },
        };

        g.setColour (theme.text);

        for (auto& data : icons)
        {
            auto path = loadOutline (static_cast<const unsigned char*> (data.getData()), data.getSize());
            const auto r = top.removeFromLeft (cell).reduced (cell / 6.0f);
            path.scaleToFit (r.getX(), r.getY(), r.getWidth(), r.getHeight(), true);
            g.fillPath (path);
        }

        auto accent = loadOutline (Outlines::logoAccentData, sizeof (Outlines::logoAccentData));
        auto mark = loadOutline (Outlines::logoMarkData, sizeof (Outlines::logoMarkData));
        const auto logo = area.reduced (area.getWidth() / 12.0f, area.getHeight() / 8.0f);
        accent.scaleToFit (logo.getX(), logo.getY(), logo.getWidth(), logo.getHeight(), true);
        mark.scaleToFit (logo.getX(), logo.getY(), logo.getWidth(), logo.getHeight(), true);
        g.setColour (theme.accent);
        g.fillPath (accent);
        g.setColour (theme.text);
        g.fillPath (mark);
    }
};

// The custom theme menu over the settings panel's backdrop, set up as the settings panel does,
// showing the theme's own colours as the custom ones. Variants: a field being edited, and the
// three-row layout without "Dimmed".
struct CustomThemeMenuItem : public Backdrop
{
    enum class Variant { closed, editing, threeRows };

    CustomThemeMenuItem (const ColourTheme& t, Variant v)
        : Backdrop (t), variant (v), menu (6.0f, 6.0f, 40.0f, 60.0f, &settings, [] {})
    {
        menu.font = getCustomFont (20.0f);
        menu.showDimmedRow = variant != Variant::threeRows;
        menu.setCustomColours ({ t.background, t.text, t.dimmed, t.accent });
        menu.themeColours = { t.background, t.text, t.dimmed, t.accent };
        addAndMakeVisible (menu);

        if (variant == Variant::editing)
        {
            setVisible (true);
            addToDesktop (0);
        }
    }

    ~CustomThemeMenuItem() override
    {
        removeFromDesktop();
    }

    void resized() override
    {
        menu.insetWidthDivisor = 10.0f;
        menu.insetHeightDivisor = 5.7f;
        menu.rowGapDivisor = 2.0f;
        menu.setBounds (getLocalBounds());

        if (variant == Variant::editing && isOnDesktop()) // addToDesktop resizes before the window exists
        {
            // The rows hand their colours to the field when they paint, which a user sees before clicking.
            menu.createComponentSnapshot (menu.getLocalBounds());
            menu.textColourEditor.label.showEditor();

            if (auto* editor = menu.textColourEditor.label.getCurrentTextEditor())
                editor->setCaretVisible (false); // a still picture has no blinking caret
        }
    }

    void paint (juce::Graphics& g) override
    {
        Backdrop::paint (g);
        g.setColour (theme.text);
        g.setFont (getCustomFont ((float) getHeight() / 12.0f));
        g.drawText ("v1.0.1", getLocalBounds().removeFromTop (getHeight() / 6), juce::Justification::centred);
        menu.themeColours = { theme.background, theme.text, theme.dimmed, theme.accent };
        menu.setColours (theme.background, theme.dimmed);
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
    {
        return new InMemoryPeer (*this, styleFlags);
    }

    Variant variant;
    Qel::SettingsStore settings { "VELK-gallery" }; // lent to the menu; nothing is edited, so nothing is written
    Qel::CustomThemeMenu menu;
};

// One colour row on the panel's fill, twice the size of the menu's rows at a 400-pixel window.
struct ColourEditorItem : public Backdrop
{
    explicit ColourEditorItem (const ColourTheme& t)
        : Backdrop (t),
          colour (t.accent),
          row ("Accent", Qel::CustomThemeMenu::defaultAccentHex, &colours, &font, &colour, [] {})
    {
        colours = { t.background, t.text, t.dimmed, t.accent };
        row.setColourText (juce::String::toHexString (colour.getARGB()));
        addAndMakeVisible (row);
    }

    void resized() override
    {
        font = getCustomFont (20.0f);
        row.setBounds (getLocalBounds().withSizeKeepingCentre (getWidth() * 9 / 10, getWidth() * 9 / 10 * 22 / 216));
    }

    std::array<juce::Colour, 4> colours;
    juce::Font font;
    juce::Colour colour;
    Qel::CustomThemeMenu::ColourEditor row;
};

// The logo block with its links, as the settings panel places it (twice its size at a 400-pixel window).
struct LogoItem : public Backdrop
{
    explicit LogoItem (const ColourTheme& t)
        : Backdrop (t), logo (VELK_WEBSITE "plugin-version-check/?product-tag=Plugin-VELK&product-version=" VELK_VERSION_STRING,
                              VELK_WEBSITE)
    {
        addAndMakeVisible (logo);
    }

    void resized() override
    {
        logo.updateWidthDivisor = 2.5f;
        logo.barInsetDivisor = 6.5f;
        logo.setBounds (getLocalBounds());
    }

    void paint (juce::Graphics& g) override
    {
        Backdrop::paint (g);
        logo.textColour = theme.text;
        logo.accentColour = theme.accent;
    }

    Qel::QelLogo logo;
};

// One row per component: its file name, default size and how to build it for a theme.
// Append rows here for new components.
struct GalleryItem
{
    const char* name;
    int width, height;
    std::function<std::unique_ptr<juce::Component> (const ColourTheme&)> make;
};

template <typename ItemType>
std::unique_ptr<juce::Component> makeItem (const ColourTheme& theme)
{
    return std::make_unique<ItemType> (theme);
}

const GalleryItem galleryItems[] = {
    { "icon-buttons",   500, 100, makeItem<IconButtonsItem> },
    { "dropdown",       360,  80, makeItem<DropdownItem> },
    { "dropdown-popup", 300, 220, makeItem<DropdownPopupItem> },
    { "overlay",        400, 400, makeItem<OverlayItem> },
    { "outlines",       480, 240, makeItem<OutlinesItem> },
    { "custom-theme-menu",            400, 400, [] (const ColourTheme& t) { return std::make_unique<CustomThemeMenuItem> (t, CustomThemeMenuItem::Variant::closed); } },
    { "custom-theme-menu-editing",    400, 400, [] (const ColourTheme& t) { return std::make_unique<CustomThemeMenuItem> (t, CustomThemeMenuItem::Variant::editing); } },
    { "custom-theme-menu-three-rows", 400, 400, [] (const ColourTheme& t) { return std::make_unique<CustomThemeMenuItem> (t, CustomThemeMenuItem::Variant::threeRows); } },
    { "colour-editor",                480,  80, makeItem<ColourEditorItem> },
    { "logo",                         404, 182, makeItem<LogoItem> },
};

bool parseSize (const juce::String& text, int& width, int& height)
{
    const auto w = text.upToFirstOccurrenceOf ("x", false, true).getIntValue();
    const auto h = text.fromFirstOccurrenceOf ("x", false, true).getIntValue();

    if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return false;

    width = w;
    height = h;
    return true;
}

// The themes named by --theme (case aside), all of them for "all", or a dark and a light one.
std::vector<ColourTheme> selectThemes (const juce::String& name)
{
    auto table = ColourTheme::createTable();

    if (name.equalsIgnoreCase ("all"))
        return table;

    const auto wanted = name.isEmpty() ? juce::StringArray { "Default", "Cream" } : juce::StringArray { name };

    std::vector<ColourTheme> themes;
    juce::StringArray names;

    for (auto& theme : table)
    {
        names.add (theme.name);

        if (wanted.contains (theme.name, true))
            themes.push_back (theme);
    }

    if (themes.empty())
        juce::ConsoleApplication::fail ("gallery: no theme \"" + name + "\" (the themes are " + names.joinIntoString (", ") + ", or all)", 2);

    return themes;
}

void runGallery (const juce::ArgumentList& args)
{
    if (args.size() < 2)
        juce::ConsoleApplication::fail ("gallery: give an output folder", 2);

    const auto folder = args[1].resolveAsFile();

    if (! folder.createDirectory())
        juce::ConsoleApplication::fail ("gallery: cannot create " + folder.getFullPathName(), 2);

    const auto themes = selectThemes (args.getValueForOption ("--theme"));
    const auto itemName = args.getValueForOption ("--item");
    const auto sizeText = args.getValueForOption ("--size");
    int forcedWidth = 0, forcedHeight = 0;

    if (sizeText.isNotEmpty() && ! parseSize (sizeText, forcedWidth, forcedHeight))
        juce::ConsoleApplication::fail ("gallery: --size takes WIDTHxHEIGHT, e.g. 400x300", 2);

    int written = 0;

    for (auto& item : galleryItems)
    {
        if (itemName.isNotEmpty() && itemName != item.name)
            continue;

        for (auto& theme : themes)
        {
            auto component = item.make (theme);
            component->setBounds (0, 0, forcedWidth > 0 ? forcedWidth : item.width,
                                  forcedHeight > 0 ? forcedHeight : item.height);
            component->setVisible (true);

            const auto image = component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f);
            const auto file = folder.getChildFile (juce::String (item.name) + "-" + theme.name.toLowerCase() + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;

            if (! out.openedOk() || ! png.writeImageToStream (image, out))
                juce::ConsoleApplication::fail ("gallery: cannot write " + file.getFullPathName(), 2);

            std::cout << file.getFullPathName() << std::endl;
            ++written;
        }
    }

    if (written == 0)
        juce::ConsoleApplication::fail ("gallery: no item or theme matches", 2);
}

void runOutlines (const juce::ArgumentList& args)
{
    const auto source = OutlineSources::generateOutlinesSource();

    if (args.size() < 2)
    {
        std::cout << source;
        return;
    }

    const auto file = args[1].resolveAsFile();

    if (! file.replaceWithText (source))
        juce::ConsoleApplication::fail ("outlines: cannot write " + file.getFullPathName(), 2);
}
} // namespace

void addGalleryCommands (juce::ConsoleApplication& app)
{
    app.addCommand ({ "gallery",
                      "gallery <folder> [--item=<name>] [--theme=<name>|all] [--size=<w>x<h>]",
                      "Renders the interface components to PNG files, one per item and theme.",
                      "Items: icon-buttons, dropdown, dropdown-popup, overlay, outlines, custom-theme-menu, custom-theme-menu-editing, "
                      "custom-theme-menu-three-rows, colour-editor, logo. Themes: any of the product's themes by name, or all; "
                      "Default and Cream when none is given.",
                      runGallery });

    app.addCommand ({ "outlines",
                      "outlines [file]",
                      "Writes the C++ source of the stored outlines (resources/Outlines.cpp) as the generator builds them.",
                      {},
                      runOutlines });
}
