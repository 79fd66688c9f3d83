#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a window's bounds and claims to be visible and focused; draws nothing. A label's field
    takes keyboard focus when it opens, which needs a window even headless or for a still picture. */
class InMemoryPeer : public juce::ComponentPeer
{
public:
    InMemoryPeer (juce::Component& owner, int windowStyleFlags);

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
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

/** A top-level window without a display: the component is put "on the desktop" through an
    in-memory peer that draws nowhere but reports itself visible and focused. Components inside it
    are showing, so keyboard focus, a label's text editor, modal state and a label's own mouse
    handling behave as in a real window (headless, a label's editor otherwise finds no window). */
class HeadlessWindow : public juce::Component
{
public:
    HeadlessWindow (juce::Component& content, int width, int height);
    ~HeadlessWindow() override;

    void resized() override;

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindowToAttachTo) override;

private:
    juce::Component& content;

    JUCE_DECLARE_NON_COPYABLE (HeadlessWindow)
};
