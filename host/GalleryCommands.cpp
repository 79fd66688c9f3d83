#include "host/Commands.h"
#include "host/Gallery.h"
#include "host/OutlineSources.h"

#include <iostream>

// The gallery renders the interface's components to PNG files, at a chosen size and in a choice
// of colour themes, so that their looks can be reviewed without a host.
juce::Path loadGalleryOutline (const unsigned char* data, size_t size)
{
    juce::Path path;
    path.loadPathFromData (data, size);
    return path;
}

namespace
{
std::vector<GalleryItem> allGalleryItems()
{
    auto items = kitGalleryItems();
    return items;
}

juce::String galleryItemNames()
{
    juce::StringArray names;

    for (auto& item : allGalleryItems())
        names.add (item.name);

    return names.joinIntoString (", ");
}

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

    for (auto& item : allGalleryItems())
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

    // Written as the generator builds it, with LF line endings (the framework would write CRLF).
    if (! file.replaceWithText (source, false, false, "\n"))
        juce::ConsoleApplication::fail ("outlines: cannot write " + file.getFullPathName(), 2);
}
} // namespace

void addGalleryCommands (juce::ConsoleApplication& app)
{
    app.addCommand ({ "gallery",
                      "gallery <folder> [--item=<name>] [--theme=<name>|all] [--size=<w>x<h>]",
                      "Renders the interface components to PNG files, one per item and theme.",
                      "Items: " + galleryItemNames() + ". Themes: any of the product's themes by name, or all; "
                                                       "Default and Cream when none is given.",
                      runGallery });

    app.addCommand ({ "outlines",
                      "outlines [file]",
                      "Writes the C++ source of the stored outlines (resources/Outlines.cpp) as the generator builds them.",
                      {},
                      runOutlines });
}
