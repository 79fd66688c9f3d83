/*
 * Hosts a borrowed component in a window without a display: going onto the desktop makes JUCE call
 * createNewPeer(), which supplies the in-memory peer.
 */
#include "host/HeadlessWindow.h"

InMemoryPeer::InMemoryPeer (juce::Component& owner, int windowStyleFlags)
    : juce::ComponentPeer (owner, windowStyleFlags), bounds (owner.getBounds())
{
}

HeadlessWindow::HeadlessWindow (juce::Component& contentToShow, int width, int height)
    : content (contentToShow)
{
    addAndMakeVisible (content);
    // The size is set before addToDesktop(), because the new peer copies its owner's bounds when
    // it is constructed.
    setBounds (0, 0, width, height);
    setVisible (true);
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
