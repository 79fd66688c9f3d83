/*
 * Gathers repaint requests in a window peer and paints them into a software image on demand.
 * Requests reach Peer::repaint, which grows the dirty list; paintDirtyRegion() hands that list to
 * painted and draws through handlePaint. Both region methods need the peer, which the
 * constructor's addToDesktop creates and the destructor removes.
 */
#include "support/RepaintingWindow.h"

#include "host/HeadlessWindow.h"

class RepaintingWindow::Peer : public InMemoryPeer
{
public:
    Peer (RepaintingWindow& owner, int windowStyleFlags) : InMemoryPeer (owner, windowStyleFlags), window (owner) {}

    void repaint (const juce::Rectangle<int>& area) override
    {
        // In a 100 by 50 window, a 20 by 20 request at (90, 40) adds only 10 by 10.
        dirty.add (area.getIntersection (window.getLocalBounds()));
    }

    // What the framework's Linux window does at each refresh: clear the dirty rectangles, then paint
    // the whole window under a clip of them.
    void performAnyPendingRepaintsNow() override
    {
        // Emptying dirty before painting keeps a repaint() made during handlePaint for the next
        // round.
        painted = dirty;
        dirty.clear();

        if (painted.isEmpty())
            return;

        for (auto& r : painted)
            window.image.clear (r);

        auto context = window.getLookAndFeel().createGraphicsContext (window.image, {}, painted);
        handlePaint (*context);
    }

    RepaintingWindow& window;
    juce::RectangleList<int> dirty, painted;
};

RepaintingWindow::RepaintingWindow (juce::Component& c, juce::Colour backgroundColour)
    : content (c), background (backgroundColour)
{
    addAndMakeVisible (content);
    setBounds (content.getBounds().withZeroOrigin());
    setVisible (true);
    addToDesktop (0);
}

RepaintingWindow::~RepaintingWindow()
{
    removeFromDesktop();
    // The caller owns the content, so it is detached, not deleted.
    removeChildComponent (&content);
}

void RepaintingWindow::paint (juce::Graphics& g) { g.fillAll (background); }

void RepaintingWindow::resized()
{
    // An image needs at least one pixel each way; resizing discards the old pixels.
    image = juce::Image (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true, juce::SoftwareImageType());
    content.setBounds (getLocalBounds());
}

juce::ComponentPeer* RepaintingWindow::createNewPeer (int styleFlags, void*) { return new Peer (*this, styleFlags); }

// The cast holds because createNewPeer makes only Peer objects.
RepaintingWindow::Peer& RepaintingWindow::peer() const { return *static_cast<Peer*> (getPeer()); }

const juce::RectangleList<int>& RepaintingWindow::getDirtyRegion() const { return peer().dirty; }

juce::RectangleList<int> RepaintingWindow::paintDirtyRegion()
{
    peer().performAnyPendingRepaintsNow();
    return peer().painted;
}
