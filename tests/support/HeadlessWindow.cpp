/*
 * Lets components behave as if on screen: the window hands JUCE a peer that remembers a rectangle
 * and answers state queries with fixed values. The constructor lays out the content and then goes
 * on the desktop, which calls createNewPeer; the destructor takes these steps back in reverse.
 * typeInto works on a label through its top-level component, with a click followed by direct calls
 * on the editor.
 */
#include "tests/support/HeadlessWindow.h"

#include "tests/support/GuiHarness.h"

namespace
{
// Keeps the window's bounds and claims to be visible and focused; draws nothing.
class InMemoryPeer : public juce::ComponentPeer
{
public:
    InMemoryPeer (juce::Component& owner, int windowStyleFlags)
        : juce::ComponentPeer (owner, windowStyleFlags), bounds (owner.getBounds())
    {
    }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    // With the window at (100, 50), local (5, 5) becomes (105, 55); globalToLocal subtracts the
    // same offset.
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    // The position is relative to the window, hence the zero origin: in a 60 by 60 window (59, 59)
    // is inside and (60, 60) is not.
    bool contains (juce::Point<int> localPos, bool) const override { return bounds.withZeroOrigin().contains (localPos); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return true; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
};
} // namespace

HeadlessWindow::HeadlessWindow (juce::Component& contentToShow, int width, int height)
    : content (contentToShow)
{
    addAndMakeVisible (content);
    setBounds (0, 0, width, height);
    setVisible (true);
    // Comes after setBounds because the peer copies the window's bounds when it is created.
    addToDesktop (0);
}

HeadlessWindow::~HeadlessWindow()
{
    removeFromDesktop();
    // The content belongs to the caller, so it is detached here and not deleted.
    removeChildComponent (&content);
}

void HeadlessWindow::resized()
{
    content.setBounds (getLocalBounds());
}

juce::ComponentPeer* HeadlessWindow::createNewPeer (int styleFlags, void*)
{
    return new InMemoryPeer (*this, styleFlags);
}

void HeadlessWindow::typeInto (juce::Label& label, const juce::String& text)
{
    auto* root = label.getTopLevelComponent();
    GuiHarness::clickAt (*root, root->getLocalPoint (&label, label.getLocalBounds().getCentre()).toFloat());

    // A label that does not open its editor on a single click gives null here, and the text is
    // then dropped without an error.
    if (auto* editor = label.getCurrentTextEditor())
    {
        editor->insertTextAtCaret (text);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    GuiHarness::flushMessages();
}
