/*
 * Builds on a base window that has already restored its settings and opened the editor. The
 * constructor notes which settings existed, applies the JACK defaults, then shrinks the editor if
 * needed and places the window. The order matters, because the position is worked out from the
 * size that the shrinking leaves.
 */
#include "standalone/StandaloneWindow.h"

StandaloneWindow::StandaloneWindow (const juce::String& title, juce::PropertySet& settings)
    : juce::StandaloneFilterWindow (title,
                                    juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                    &settings,
                                    false)
{
    // The keys the framework has read by now; whether they were there decides what is kept.
    const auto muteWasSaved = settings.containsKey ("shouldMuteInput");
    const auto positionWasSaved = settings.containsKey ("windowX") && settings.containsKey ("windowY");

    jackDefaults = std::make_unique<JackDefaults> (pluginHolder->deviceManager, pluginHolder->getMuteInputValue(), muteWasSaved);
    keepOnUserArea (positionWasSaved);
}

StandaloneWindow::~StandaloneWindow()
{
    // JackDefaults removes itself as a listener of the plug-in holder's device manager, so it must
    // go while the base class still has that holder.
    jackDefaults.reset();
}

void StandaloneWindow::keepOnUserArea (bool positionWasSaved)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getBounds());

    if (display == nullptr)
        return;

    const auto area = display->userArea;

    if (auto* editor = getAudioProcessor() != nullptr ? getAudioProcessor()->getActiveEditor() : nullptr)
    {
        // The title bar (and the framework's notice of a muted input) around the editor.
        const auto extraWidth = getWidth() - editor->getWidth();
        const auto extraHeight = getHeight() - editor->getHeight();
        // One side length serves both directions: an area of 1280 x 720 with extras of 2 x 30
        // leaves min (1278, 690) = 690, so a 900 x 900 editor is asked to become 690 x 690.
        const auto room = juce::jmin (area.getWidth() - extraWidth, area.getHeight() - extraHeight);

        if (editor->getWidth() > room || editor->getHeight() > room)
        {
            auto fitted = editor->getBounds().withSize (room, room);

            if (auto* editorConstrainer = editor->getConstrainer())
                editorConstrainer->checkBounds (fitted, editor->getBounds(), {}, false, false, true, true);

            // The content follows the editor, and the window its content.
            editor->setBounds (fitted);
        }
    }

    auto bounds = getBounds();

    if (! positionWasSaved)
        bounds.setCentre (area.getCentre());

    // The inner jmax keeps the upper limit from falling below the lower one: a window 1000 wide on
    // an area from 0 to 800 gets max (0, -200) = 0 and starts at the left edge.
    setTopLeftPosition (juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - bounds.getWidth()), bounds.getX()),
                        juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - bounds.getHeight()), bounds.getY()));
}
