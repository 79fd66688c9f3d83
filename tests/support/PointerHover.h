#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Puts a component in an in-memory window and moves the framework's real mouse source over it,
    so that isMouseOver and isMouseOverOrDragging report what a user's pointer would. */
class PointerHover
{
public:
    /** The component becomes the content of a window of its own size. */
    explicit PointerHover (juce::Component& content);
    ~PointerHover();

    /** Moves the pointer to a position in the content's coordinates (without a button down). */
    void moveTo (juce::Point<float> position);
    /** Moves the pointer over the centre of a component inside the content. */
    void moveOver (juce::Component& target);
    /** Moves the pointer out of the window. */
    void leave();

private:
    juce::Component& content;
    juce::Rectangle<int> savedBounds;
    std::unique_ptr<juce::Component> window;
};
