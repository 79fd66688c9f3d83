/*
 * Exercises JUCE components from tests: it renders them into images and inspects the pixels, calls
 * their mouse handlers with made-up events, types into labels and runs the message loop. The pixel
 * searches share boundsWhere, and the click helpers find a target with componentAt and hand it an
 * event from makeMouseEvent. Handlers run at once, inside the call, but work they post to the
 * message queue takes effect only after pumpUntil or flushMessages has let it run.
 */
#include "support/GuiHarness.h"

#include "host/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
// The smallest rectangle holding every pixel of the area for which the test holds; empty when none does.
juce::Rectangle<int> boundsWhere (juce::Rectangle<int> area, const std::function<bool (int, int)>& test)
{
    // Starts with the edges inverted so that the first hit sets all of them. A `right` still at -1
    // means no hit, which presumes an area without negative coordinates, as image bounds have.
    int left = area.getRight(), top = area.getBottom(), right = -1, bottom = -1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (x, y))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    if (right < 0)
        return {};

    // Both edges are inclusive, hence the + 1: hits from x = 3 to x = 7 give a width of 5.
    return { left, top, right - left + 1, bottom - top + 1 };
}
} // namespace

namespace GuiHarness
{
// A change of size makes JUCE call resized() at once; setting the same bounds again does not.
void layOut (juce::Component& component, int width, int height)
{
    component.setBounds (0, 0, width, height);
}

juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

juce::Image renderOver (juce::Component& component, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    // Filled before painting, so that translucent parts of the component blend with this colour.
    g.fillAll (background);
    component.paintEntireComponent (g, false);
    return image;
}

juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

// Alpha counts like the colour channels, and each channel has to be within the tolerance by
// itself: with 4, 100 matches 104 but not 105.
bool coloursMatch (juce::Colour a, juce::Colour b, int tolerance)
{
    auto near = [tolerance] (juce::uint8 p, juce::uint8 q)
    { return std::abs ((int) p - (int) q) <= tolerance; };
    return near (a.getAlpha(), b.getAlpha()) && near (a.getRed(), b.getRed())
           && near (a.getGreen(), b.getGreen()) && near (a.getBlue(), b.getBlue());
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    // Outside its bounds an image reports transparent pixels, which would be counted when looking
    // for a transparent colour.
    area = area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursMatch (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}

juce::Rectangle<int> boundsOfColour (const juce::Image& image, juce::Colour colour, int tolerance)
{
    return boundsWhere (image.getBounds(), [&] (int x, int y)
                        { return coloursMatch (image.getPixelAt (x, y), colour, tolerance); });
}

juce::Rectangle<int> boundsOfDifference (const juce::Image& a, const juce::Image& b)
{
    // Only the bounds of `a` are scanned, so both images must have the same size; jassert checks
    // this in debug builds.
    jassert (a.getBounds() == b.getBounds());
    return boundsWhere (a.getBounds(), [&] (int x, int y)
                        { return a.getPixelAt (x, y) != b.getPixelAt (x, y); });
}

// `position` is in the target's coordinates. It serves as both current and mouse-down position,
// with equal times, so the event looks like a single click without a drag.
juce::MouseEvent makeMouseEvent (juce::Component& target, juce::Point<float> position, bool buttonDown)
{
    const auto now = juce::Time::getCurrentTime();
    const auto mods = buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)
                                 : juce::ModifierKeys();

    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &target,
                             &target,
                             now,
                             position,
                             now,
                             1,
                             false);
}

// `position` is relative to root. The result is the deepest component that accepts a hit there,
// possibly root itself, or null when root is hidden or the point misses it.
juce::Component* componentAt (juce::Component& root, juce::Point<float> position)
{
    if (! root.isVisible())
        return nullptr;

    return root.getComponentAt (position);
}

juce::Component* pressAt (juce::Component& root, juce::Point<float> position)
{
    auto* target = componentAt (root, position);

    // Calls the handler directly, so listeners added with addMouseListener are not told. The
    // position is converted first because the event has to carry the target's own coordinates.
    if (target != nullptr)
        target->mouseDown (makeMouseEvent (*target, target->getLocalPoint (&root, position)));

    return target;
}

void releaseAt (juce::Component& root, juce::Component& target, juce::Point<float> position)
{
    target.mouseUp (makeMouseEvent (target, target.getLocalPoint (&root, position), false));
}

juce::Component* clickAt (juce::Component& root, juce::Point<float> position)
{
    // The press may delete the component. The safe pointer then turns null, the release is left
    // out and the caller gets null instead of a dangling pointer.
    juce::Component::SafePointer<juce::Component> target (pressAt (root, position));

    if (target != nullptr)
        releaseAt (root, *target, position);

    return target.getComponent();
}

void pressOn (juce::Component& target, juce::Point<float> position)
{
    target.mouseDown (makeMouseEvent (target, position));
}

void releaseOn (juce::Component& target, juce::Point<float> position)
{
    target.mouseUp (makeMouseEvent (target, position, false));
}

void hover (juce::Component& target)
{
    target.mouseEnter (makeMouseEvent (target, target.getLocalBounds().getCentre().toFloat(), false));
}

void typeIntoLabel (juce::Label& label, const juce::String& text)
{
    // The label's editor takes keyboard focus, which needs a window: a label that is in none
    // is lent an in-memory one while typing, and its top-level component is put back as it was.
    auto& root = *label.getTopLevelComponent();
    const auto rootBounds = root.getBounds();
    const auto rootWasVisible = root.isVisible();
    std::unique_ptr<HeadlessWindow> window;

    if (! root.isOnDesktop())
        window = std::make_unique<HeadlessWindow> (root, rootBounds.getWidth(), rootBounds.getHeight());

    label.showEditor();

    if (auto* editor = label.getCurrentTextEditor())
    {
        // Selecting everything first makes the inserted text replace the old content.
        editor->selectAll();
        editor->insertTextAtCaret (text);
        // Return makes the label take over the text and close its editor.
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }
    else
    {
        jassertfalse;
    }

    if (window != nullptr)
    {
        // The window goes first, so that the restored bounds and visibility are the last ones set.
        window.reset();
        root.setBounds (rootBounds);
        root.setVisible (rootWasVisible);
    }
}

void clickAndTypeInto (juce::Label& label, const juce::String& text)
{
    auto* root = label.getTopLevelComponent();
    // Unlike typeIntoLabel, this takes the way of a real click: the label must be the component
    // found at its own centre and must open its editor on a single click, or nothing is typed.
    clickAt (*root, root->getLocalPoint (&label, label.getLocalBounds().getCentre()).toFloat());

    if (auto* editor = label.getCurrentTextEditor())
    {
        // Without a selectAll of its own, this replaces just what the label selected when it
        // opened the editor.
        editor->insertTextAtCaret (text);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    flushMessages();
}

// Tests the condition before each slice of about 5 ms and once more after the last, so success
// during the final slice still counts. 100 slices wait roughly half a second at most; with 0 the
// condition is tested once.
bool pumpUntil (const std::function<bool()>& condition, int maxSlices)
{
    auto* mm = juce::MessageManager::getInstance();

    for (int i = 0; i < maxSlices; ++i)
    {
        if (condition())
            return true;

        mm->runDispatchLoopUntil (5);
    }

    return condition();
}

bool flushMessages()
{
    // Shared with the posted callback, which may run only after pumpUntil has given up and this
    // function has returned.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    // Messages are delivered in the order they were posted, so once this one arrives, those posted
    // earlier have been handled.
    juce::MessageManager::callAsync ([delivered]
                                     { delivered->store (true); });
    return pumpUntil ([delivered]
                      { return delivered->load(); });
}
// Checks position and size one by one, so a failure tells which of them is off.
void expectRectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance);
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance);
}
} // namespace GuiHarness
