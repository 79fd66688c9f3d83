#include "host/Commands.h"
#include "host/FileArguments.h"
#include "host/Gallery.h"
#include "host/OutlineSources.h"
#include "host/StopSignals.h"

#include "kit/WholeFileWriter.h"

#include <atomic>
#include <iostream>
#include <memory>

// The gallery renders the interface's components to PNG files, at a chosen size and in a choice
// of colour themes, so that their looks can be reviewed without a host.
juce::Path loadGalleryOutline (const unsigned char* data, size_t size)
{
    // The data has to be in the binary form that juce::Path::writePathToStream produces.
    juce::Path path;
    path.loadPathFromData (data, size);
    return path;
}

void deliverGalleryMessages()
{
    // The flag is shared with the callback because the loop below can give up first; a callback
    // that runs later must still find it alive.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    // Messages arrive in the order they were posted, so once this marker has run, whatever was
    // queued before it has been delivered.
    juce::MessageManager::callAsync ([delivered]
                                     { delivered->store (true); });

    // Up to 1000 turns of 5 ms bound the wait to roughly five seconds, so a marker that never
    // arrives cannot hang the tool. This has to run on the message thread.
    for (int i = 0; i < 1000 && ! delivered->load(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

namespace
{
std::vector<GalleryItem> allGalleryItems()
{
    std::vector<GalleryItem> items;

    // The order of this list is the order in which the pictures are written and the item names
    // appear in the help text.
    for (auto* area : { kitGalleryItems, presetGalleryItems, meterGalleryItems, settingsGalleryItems, windowGalleryItems })
        for (auto& item : area())
            items.push_back (std::move (item));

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
    // The x is found in either case, so "400X300" works too. Without one, "400" gives a width of
    // 400 but an empty height text, which reads as 0 and is refused below.
    const auto w = text.upToFirstOccurrenceOf ("x", false, true).getIntValue();
    const auto h = text.fromFirstOccurrenceOf ("x", false, true).getIntValue();

    if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return false;

    // The results are stored only after both have passed, so a refused text leaves the caller's
    // values alone.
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

    // The order here does not matter: matches are collected in table order by the loop below.
    const auto wanted = name.isEmpty() ? juce::StringArray { "Default", "Cream" } : juce::StringArray { name };

    std::vector<ColourTheme> themes;
    juce::StringArray names;

    for (auto& theme : table)
    {
        // Every name is collected, matching or not, so that the error below can list the valid
        // choices.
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
    // The folder is the first argument that is not an option: "gallery --item=logo" names none,
    // and neither does an empty one (the working folder is not taken for it, as render does not).
    juce::File folder;

    for (int i = 1; i < args.size() && folder == juce::File(); ++i)
    {
        if (args[i].isOption())
            continue;

        if (args[i].text.unquoted().isEmpty())
            juce::ConsoleApplication::fail ("gallery: the output folder must have a name: \"" + args[i].text + "\"", 2);

        folder = args[i].resolveAsFile();
    }

    if (folder == juce::File())
        juce::ConsoleApplication::fail ("gallery: give an output folder", 2);

    // The folder it writes is created; the folders above it, as for every other output, are not.
    if (const auto missing = describeMissingFolder (folder); missing.isNotEmpty())
        juce::ConsoleApplication::fail ("gallery: " + missing, 2);

    if (! folder.createDirectory())
        juce::ConsoleApplication::fail ("gallery: cannot create " + folder.getFullPathName(), 2);

    const auto themes = selectThemes (args.getValueForOption ("--theme"));
    const auto itemName = args.getValueForOption ("--item");
    const auto sizeText = args.getValueForOption ("--size");
    int forcedWidth = 0, forcedHeight = 0;

    if (sizeText.isNotEmpty() && ! parseSize (sizeText, forcedWidth, forcedHeight))
        juce::ConsoleApplication::fail ("gallery: --size takes WIDTHxHEIGHT, e.g. 400x300", 2);

    int written = 0;

    // A stop signal ends the gallery between two pictures; unwinding removes a window item's
    // temporary home and a picture not yet in place.
    const StopSignals stopSignals;

    for (auto& item : allGalleryItems())
    {
        if (itemName.isNotEmpty() && itemName != item.name)
            continue;

        for (auto& theme : themes)
        {
            StopSignals::stopIfAsked();
            auto component = item.make (theme);
            component->setBounds (0, 0, forcedWidth > 0 ? forcedWidth : item.width,
                                  forcedHeight > 0 ? forcedHeight : item.height);
            component->setVisible (true);

            const auto image = component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f);
            const auto file = folder.getChildFile (juce::String (item.name) + "-" + theme.name.toLowerCase() + ".png");
            StopSignals::stopIfAsked();
            Qel::WholeFileWriter output (file);

            if (! juce::PNGImageFormat().writeImageToStream (image, *output.createStream()))
                output.fail ("the image could not be encoded");

            if (const auto result = output.commit(); result.failed())
                juce::ConsoleApplication::fail ("gallery: " + result.getErrorMessage(), 2);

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
        // Without a file argument the source goes to standard output alone, with no other text, so
        // that it can be redirected or compared.
        std::cout << source;
        return;
    }

    juce::File file;

    if (const auto output = resolveOutputFile (args[1].text, file); output.failed())
        juce::ConsoleApplication::fail ("outlines: " + output.getErrorMessage(), 2);

    // The text's own bytes, so the LF line endings stay as the generator builds them.
    if (const auto written = Qel::WholeFileWriter::replaceWithText (file, source); written.failed())
        juce::ConsoleApplication::fail ("outlines: " + written.getErrorMessage(), 2);
}
} // namespace

void addGalleryCommands (juce::ConsoleApplication& app)
{
    app.addCommand ({ "gallery",
                      "gallery <folder> [--item=<name>] [--theme=<name>|all] [--size=<w>x<h>]",
                      "Renders the interface components to PNG files, one per item and theme.",
                      "Writes into <folder>, made if missing (the folder it is in must exist). Items: " + galleryItemNames()
                          + ". Themes: any of the product's themes by name, or all; Default and Cream when none is given.",
                      runGallery });

    app.addCommand ({ "outlines",
                      "outlines [file]",
                      "Writes the C++ source of the stored outlines (resources/Outlines.cpp) as the generator builds them.",
                      {},
                      runOutlines });
}
