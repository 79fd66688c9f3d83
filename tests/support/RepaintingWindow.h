#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A top-level window without a display that repaints as the framework's own Linux window does:
    every repaint() inside it adds to the peer's dirty region, and paintDirtyRegion() clears each dirty
    rectangle of the window's image to transparent, then paints through the peer (handlePaint) under a
    clip of that region: the window's own background, then every component over the dirty area, those
    not marked opaque over whatever lies under them. Like a standalone window, it fills its background
    in a colour of its own and holds one component as its content. */
class RepaintingWindow : public juce::Component
{
public:
    RepaintingWindow (juce::Component& content, juce::Colour background);
    ~RepaintingWindow() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** What the next paint covers, in the window's coordinates. */
    const juce::RectangleList<int>& getDirtyRegion() const;

    /** Paints the dirty region into the image, as the display's next refresh would, and empties it.
        Returns the region painted. */
    juce::RectangleList<int> paintDirtyRegion();

    /** The window's pixels as last painted (transparent until the first paint). */
    const juce::Image& getImage() const { return image; }

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindowToAttachTo) override;

private:
    class Peer;
    Peer& peer() const;

    juce::Component& content;
    const juce::Colour background;
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE (RepaintingWindow)
};
