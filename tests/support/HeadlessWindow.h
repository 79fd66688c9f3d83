#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A top-level test window without a display: the component is put "on the desktop" through an
    in-memory peer that draws nowhere but reports itself visible and focused. Components inside it
    are showing, so keyboard focus, a label's text editor, modal state and a label's own mouse
    handling behave as in a real window (headless, a label's editor otherwise finds no window). */
class HeadlessWindow : public juce::Component
{
public:
    HeadlessWindow (juce::Component& content, int width, int height);
    ~HeadlessWindow() override;

    void resized() override;

    /** Types the text into the label as a user would: a click opens the field, the keys replace
        its selected text and Return commits. The label's notifications are then delivered. */
    static void typeInto (juce::Label& label, const juce::String& text);

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindowToAttachTo) override;

private:
    juce::Component& content;

    JUCE_DECLARE_NON_COPYABLE (HeadlessWindow)
};
