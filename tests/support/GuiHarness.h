#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Helpers for driving components headless in tests: layout, rendering, pixels, synthetic
    mouse presses, typing into labels and pumping the message loop until a condition holds. */
namespace GuiHarness
{
/** Sets the component's bounds to (0, 0, width, height), which runs its resized(). */
void layOut (juce::Component& component, int width, int height);

/** Paints the component and its visible children into a fresh ARGB image of its size,
    transparent where nothing is drawn. */
juce::Image render (juce::Component& component);

/** Renders the component onto an opaque background colour (handy for checking translucent fills). */
juce::Image renderOver (juce::Component& component, juce::Colour background);

/** The colour of one pixel of an image. */
juce::Colour pixel (const juce::Image& image, int x, int y);

/** Number of pixels inside the area whose colour equals the given one within a tolerance per channel. */
int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 0);

/** Bounding box of the pixels whose colour equals the given one within a tolerance; empty when none. */
juce::Rectangle<int> boundsOfColour (const juce::Image& image, juce::Colour colour, int tolerance = 0);

/** Bounding box of the pixels that differ between two images of the same size; empty when none. */
juce::Rectangle<int> boundsOfDifference (const juce::Image& a, const juce::Image& b);

/** True when every channel of a and b differs by at most the tolerance. */
bool coloursMatch (juce::Colour a, juce::Colour b, int tolerance = 0);

/** Builds a left-button mouse event for the target at a position in the target's coordinates. */
juce::MouseEvent makeMouseEvent (juce::Component& target, juce::Point<float> position, bool buttonDown = true);

/** The component that a press at the position (in root's coordinates) would reach, respecting
    visibility, hit tests and setInterceptsMouseClicks; nullptr when none. */
juce::Component* componentAt (juce::Component& root, juce::Point<float> position);

/** Sends mouseDown to the component a press at the position (root coordinates) would reach.
    Returns that component, or nullptr when the press reaches nothing. */
juce::Component* pressAt (juce::Component& root, juce::Point<float> position);

/** Sends mouseUp at the position (root coordinates) to the given target of an earlier press. */
void releaseAt (juce::Component& root, juce::Component& target, juce::Point<float> position);

/** Press and release at the same position; returns the component that took the press. */
juce::Component* clickAt (juce::Component& root, juce::Point<float> position);

/** Sends mouseDown straight to the component at a position in its own coordinates
    (works for classes whose mouse handlers are protected). */
void pressOn (juce::Component& target, juce::Point<float> position);

/** Sends mouseUp straight to the component at a position in its own coordinates. */
void releaseOn (juce::Component& target, juce::Point<float> position);

/** Sends mouseEnter to the component (hover). */
void hover (juce::Component& target);

/** Opens the label's editor, replaces its text with the typed text (through the editor's input
    filter, as typing would) and commits it with Return. */
void typeIntoLabel (juce::Label& label, const juce::String& text);

/** Types the text into a label in a window as a user would: a click opens the field, the keys
    replace its selected text and Return commits. The label's notifications are then delivered. */
void clickAndTypeInto (juce::Label& label, const juce::String& text);

/** Runs the message loop in short slices until the condition holds or the slice budget is spent.
    Returns the condition's final value. */
bool pumpUntil (const std::function<bool()>& condition, int maxSlices = 2000);

/** Delivers every message posted so far (asynchronous updates, callAsync) by pumping until a
    marker posted after them has arrived. */
bool flushMessages();

/** Expects two rectangles to agree in every coordinate, within a tolerance. */
void expectRectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance = 1.0e-3f);
} // namespace GuiHarness
