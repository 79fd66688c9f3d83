/*
 * Feeds mouse moves to the window's peer, so hover state changes along the framework's own path.
 * moveOver and leave both go through moveTo, which does nothing without a peer.
 */
#include "support/PointerHover.h"

#include "host/HeadlessWindow.h"

PointerHover::PointerHover (juce::Component& c)
    : content (c), savedBounds (c.getBounds()), window (std::make_unique<HeadlessWindow> (c, c.getWidth(), c.getHeight()))
{
}

PointerHover::~PointerHover()
{
    // The pointer leaves while the peer still exists to receive the move; the old bounds return
    // only after the window is gone.
    leave();
    window.reset();
    content.setBounds (savedBounds);
}

void PointerHover::moveTo (juce::Point<float> position)
{
    if (auto* peer = window->getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                peer->getComponent().getLocalPoint (&content, position),
                                juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
}

void PointerHover::moveOver (juce::Component& target)
{
    moveTo (content.getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat()));
}

void PointerHover::leave()
{
    moveTo ({ -1000.0f, -1000.0f });
}
