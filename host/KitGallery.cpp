/*
 * Builds small components that show the interface kit's controls in a given theme, and lists them
 * with names and default sizes for the gallery. The gallery makes an item for one theme, sets its
 * bounds, and takes a snapshot, so layout happens in resized() and drawing in paint(). Several
 * items pass colours to their child control from their own paint(), which works because a parent
 * paints before its children. Looks, settings and colours lent to a control are members of the
 * same item and must outlive that control's use of them.
 */
#include "host/Gallery.h"
#include "host/HeadlessWindow.h"

#include "kit/CustomFont.h"
#include "kit/CustomThemeMenu.h"
#include "kit/OverlayPanel.h"
#include "kit/QelLogo.h"
#include "kit/SimpleDropdownLook.h"
#include "kit/SimplePathButtonLook.h"
#include "resources/Outlines.h"

// Gallery items of the interface kit, each in the themes' colours as its owner would set them.
namespace
{
using Backdrop = GalleryBackdrop;

// Icon buttons: power toggles off and on and a gear in style 0, then a gear in style 1
// and a power icon in style 2.
struct IconButtonsItem : public Backdrop
{
    explicit IconButtonsItem (const ColourTheme& t) : Backdrop (t)
    {
        const auto power = loadGalleryOutline (Outlines::powerIconData, sizeof (Outlines::powerIconData));
        const auto gear = loadGalleryOutline (Outlines::gearIconData, sizeof (Outlines::gearIconData));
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
            // Buttons 0 to 2 get style 0, button 3 gets 3 - 2 = 1 and button 4 gets 4 - 2 = 2.
            look.style = i < 3 ? 0 : i - 2;

            buttons[i].setLookAndFeel (&look);
            buttons[i].setClickingTogglesState (true);
            addAndMakeVisible (buttons[i]);
        }

        looks[4].iconColour = t.background; // style 2: a filled icon with a thin stroke in the text colour
        looks[4].strokeDivisor = 16.0f;
        // The second power button shows the on state beside the first one's off state. Toggling is
        // enabled on all five, but a still picture only shows what is set here.
        buttons[1].setToggleState (true, juce::dontSendNotification);
    }

    ~IconButtonsItem() override
    {
        // A component does not own its look, so each button lets go of it before the arrays are
        // destroyed.
        for (auto& b : buttons)
            b.setLookAndFeel (nullptr);
    }

    void resized() override
    {
        // At 500 by 100 the margin is 16, leaving 468 by 68. Each cell is 468 / 5 = 93 wide, and
        // its inset of 11 gives a button of 71 by 46. The integer division leaves the last 3
        // pixels unused at the right.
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
        // IDs start at 1 because a ComboBox uses 0 for "nothing selected". The first theme of the
        // table is therefore the one selected below.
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
        // The box is placed first because the font is derived from its height. At 360 by 80 the
        // insets are 30 and 20, so the box is 300 by 40 and the font height is 22.
        box.setBounds (getLocalBounds().reduced (getWidth() / 12, getHeight() / 4));
        look.comboFont = getCustomFont ((float) box.getHeight() * 0.55f);
        look.popupFont = look.comboFont;
        // setBounds may already have laid out the box's text with the previous font, so the layout
        // is run again now that the look has its final one.
        box.resized();
    }

    void paint (juce::Graphics& g) override
    {
        // The box is a child and paints after this, so it picks up the colours set here in the
        // same pass.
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
        // No ComboBox exists in this item to prepare the look, so everything the drawing calls
        // need is set by hand, scaled from the item's size.
        look.popupTextInset = getWidth() / 15;
        look.popupFont = getCustomFont ((float) getHeight() / 10.0f);

        const char* names[] = { "Default", "Refined", "Mint", "A rather long theme name that does not fit", "Submenu" };
        // At a height of 220 the margin is 11 and each row is (220 - 22) / 5 = 39 high, so the
        // rows start at 11, 50, 89, 128 and 167.
        const auto margin = getHeight() / 20;
        const auto itemHeight = (getHeight() - 2 * margin) / 5;
        look.drawPopupMenuBackground (g, getWidth(), getHeight());

        // The flags are, in order, separator, active, highlighted, ticked and submenu. The first
        // row therefore shows the tick, the second the highlight and the last the submenu arrow,
        // while the fourth shows how an overlong name is handled.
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
        // Both values follow the height, so the proportions hold at any --size: at 400 they are 10
        // and 2.
        overlay.setCornerAndOutline ((float) getHeight() / 40.0f, (float) getHeight() / 200.0f);
    }

    void paint (juce::Graphics& g) override
    {
        Backdrop::paint (g);
        g.setColour (theme.accent);
        g.setFont (getCustomFont ((float) getHeight() / 8.0f));
        g.drawText ("VELK", getLocalBounds().removeFromTop (getHeight() / 6), juce::Justification::centred);
        // The overlay paints after this method, on top of the text just drawn, and so already has
        // the theme's colours.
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
        // At 480 by 240 the margin is 15, leaving 450 by 210. The icons take the upper 105 pixels
        // in four cells of 112.5, and the inset of 18.75 leaves each icon 75 by 67.5. The logo is
        // fitted into the lower half.
        auto area = getLocalBounds().toFloat().reduced ((float) getHeight() / 16.0f);
        auto top = area.removeFromTop (area.getHeight() / 2.0f);
        const auto cell = top.getWidth() / 4.0f;

        // Each block keeps its data together with its size, which has to be taken here: sizeof
        // gives the byte count only while the array itself is named, not through a pointer to it.
        const juce::MemoryBlock icons[] = {
            { Outlines::powerIconData, sizeof (Outlines::powerIconData) },
            { Outlines::gearIconData, sizeof (Outlines::gearIconData) },
            { Outlines::dropdownArrowData, sizeof (Outlines::dropdownArrowData) },
            { Outlines::subMenuArrowData, sizeof (Outlines::subMenuArrowData) },
        };

        g.setColour (theme.text);

        for (auto& data : icons)
        {
            auto path = loadGalleryOutline (static_cast<const unsigned char*> (data.getData()), data.getSize());
            const auto r = top.removeFromLeft (cell).reduced (cell / 6.0f);
            path.scaleToFit (r.getX(), r.getY(), r.getWidth(), r.getHeight(), true);
            g.fillPath (path);
        }

        auto accent = loadGalleryOutline (Outlines::logoAccentData, sizeof (Outlines::logoAccentData));
        auto mark = loadGalleryOutline (Outlines::logoMarkData, sizeof (Outlines::logoMarkData));
        const auto logo = area.reduced (area.getWidth() / 12.0f, area.getHeight() / 8.0f);
        // scaleToFit works from each path's own bounds. Both parts are given the same rectangle,
        // so they line up only while the two outlines span the same bounds; changing one of them
        // alone would shift or scale it against the other.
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
    enum class Variant
    {
        closed,
        editing,
        threeRows
    };

    CustomThemeMenuItem (const ColourTheme& t, Variant v)
        : Backdrop (t), variant (v), menu (6.0f, 6.0f, 40.0f, 60.0f, &settings, [] {})
    {
        menu.font = getCustomFont (20.0f);
        menu.showDimmedRow = variant != Variant::threeRows;
        menu.setCustomColours ({ t.background, t.text, t.dimmed, t.accent });
        menu.themeColours = { t.background, t.text, t.dimmed, t.accent };
        addAndMakeVisible (menu);

        // Only the editing variant becomes a window, because its text field needs one to take the
        // keyboard focus. addToDesktop calls createNewPeer below, so no real window is opened.
        if (variant == Variant::editing)
        {
            setVisible (true);
            addToDesktop (0);
        }
    }

    ~CustomThemeMenuItem() override
    {
        // The peer refers to this component, so it goes before the menu and the settings are
        // destroyed. For the variants that were never put on the desktop the call does nothing.
        removeFromDesktop();
    }

    void resized() override
    {
        // The divisors are set before the bounds because a change of size lays the menu out at
        // once, and that layout should already find them.
        menu.insetWidthDivisor = 10.0f;
        menu.insetHeightDivisor = 5.7f;
        menu.rowGapDivisor = 2.0f;
        menu.setBounds (getLocalBounds());

        if (variant == Variant::editing && isOnDesktop()) // addToDesktop resizes before the window exists
        {
            // The rows hand their colours to the field when they paint, which a user sees before clicking.
            menu.createComponentSnapshot (menu.getLocalBounds());
            // The snapshot above is taken only for its side effect of painting the rows, and the
            // image is dropped. It must come before this call, since the editor takes its colours
            // from the label when it opens.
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
        g.drawText ("v" VELK_VERSION_STRING, getLocalBounds().removeFromTop (getHeight() / 6), juce::Justification::centred);
        menu.themeColours = { theme.background, theme.text, theme.dimmed, theme.accent };
        // Setting the colours again on each paint keeps the menu in step with the backdrop's
        // theme; the menu, as a child, paints afterwards.
        menu.setColours (theme.background, theme.dimmed);
    }

    // The component owns the peer returned here and deletes it when it leaves the desktop, hence
    // the plain new.
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
    {
        return new InMemoryPeer (*this, styleFlags);
    }

    Variant variant;
    // Declared before the menu, which is given its address: members are built in this order and
    // destroyed in reverse, so the settings exist for the menu's whole life.
    GallerySettings settings; // lent to the menu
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
        // The row was given the addresses of these members, not their values, so the array can be
        // filled after the row is built. It is filled before the row's text is set, in case the
        // row reads it then.
        colours = { t.background, t.text, t.dimmed, t.accent };
        // The text is the ARGB value in hex, alpha first: an opaque colour gives eight digits
        // beginning with "ff".
        row.setColourText (juce::String::toHexString (colour.getARGB()));
        addAndMakeVisible (row);
    }

    void resized() override
    {
        font = getCustomFont (20.0f);
        // The row takes nine tenths of the width and keeps a proportion of 216 to 22: at 480 it is
        // 432 wide and 432 * 22 / 216 = 44 high. Multiplying before dividing matters, as 22 / 216
        // alone is 0 in integers.
        row.setBounds (getLocalBounds().withSizeKeepingCentre (getWidth() * 9 / 10, getWidth() * 9 / 10 * 22 / 216));
    }

    // These three stand before the row because its constructor receives their addresses; they must
    // also outlive it.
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
        // As with the menu, the divisors come before the bounds, whose change triggers the layout.
        logo.updateWidthDivisor = 2.5f;
        logo.barInsetDivisor = 6.5f;
        logo.setBounds (getLocalBounds());
    }

    void paint (juce::Graphics& g) override
    {
        Backdrop::paint (g);
        // Set before the logo paints, since a child is painted after its parent.
        logo.textColour = theme.text;
        logo.accentColour = theme.accent;
    }

    Qel::QelLogo logo;
};

} // namespace

std::vector<GalleryItem> kitGalleryItems()
{
    // Each entry holds a name, a default width and height, and a function that makes the item for
    // a theme. The name is what --item matches and also begins the file name, as in
    // "logo-default.png", so two entries sharing a name would write to the same file. The three
    // menu entries use lambdas because their constructor takes a variant besides the theme.
    return {
        { "icon-buttons", 500, 100, makeGalleryItem<IconButtonsItem> },
        { "dropdown", 360, 80, makeGalleryItem<DropdownItem> },
        { "dropdown-popup", 300, 220, makeGalleryItem<DropdownPopupItem> },
        { "overlay", 400, 400, makeGalleryItem<OverlayItem> },
        { "outlines", 480, 240, makeGalleryItem<OutlinesItem> },
        { "custom-theme-menu", 400, 400, [] (const ColourTheme& t)
          { return std::make_unique<CustomThemeMenuItem> (t, CustomThemeMenuItem::Variant::closed); } },
        { "custom-theme-menu-editing", 400, 400, [] (const ColourTheme& t)
          { return std::make_unique<CustomThemeMenuItem> (t, CustomThemeMenuItem::Variant::editing); } },
        { "custom-theme-menu-three-rows", 400, 400, [] (const ColourTheme& t)
          { return std::make_unique<CustomThemeMenuItem> (t, CustomThemeMenuItem::Variant::threeRows); } },
        { "colour-editor", 480, 80, makeGalleryItem<ColourEditorItem> },
        { "logo", 404, 182, makeGalleryItem<LogoItem> },
    };
}
