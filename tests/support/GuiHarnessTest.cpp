/*
 * Drives one small component tree through the harness: it paints and reads pixels, clicks a
 * button, finds a child by position, edits a label and drains the message queue. The stages share
 * one root, so the bounds set at the start fix the coordinates used later.
 */
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
struct Filled : public juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff336699)); }
};
} // namespace

TEST (GuiHarness, RendersPressesAndTypesHeadless)
{
    juce::Component root;
    Filled child;
    juce::TextButton button ("b");
    juce::Label label;
    label.setEditable (true);

    root.addAndMakeVisible (child);
    root.addAndMakeVisible (button);
    root.addAndMakeVisible (label);
    child.setBounds (10, 10, 20, 20);
    button.setBounds (40, 0, 20, 20);
    label.setBounds (0, 40, 60, 20);
    GuiHarness::layOut (root, 60, 60);
    root.setVisible (true); // a top-level component starts hidden, and hidden ones take no presses

    auto image = GuiHarness::render (root);
    EXPECT_EQ (GuiHarness::pixel (image, 15, 15), juce::Colour (0xff336699));
    EXPECT_EQ (GuiHarness::pixel (image, 5, 5).getAlpha(), 0);
    // The fill covers exactly the child's bounds, so the box has to equal them; a pixel of that
    // colour in the button or label would widen it.
    EXPECT_EQ (GuiHarness::boundsOfColour (image, juce::Colour (0xff336699)), juce::Rectangle<int> (10, 10, 20, 20));

    int clicks = 0;
    button.onClick = [&]
    { ++clicks; };
    // The button spans x 40 to 60 and y 0 to 20, so this point is its centre.
    EXPECT_EQ (GuiHarness::clickAt (root, { 50.0f, 10.0f }), &button);
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (GuiHarness::componentAt (root, { 15.0f, 15.0f }), &child);

    juce::String committed;
    label.onTextChange = [&]
    { committed = label.getText(); };
    GuiHarness::typeIntoLabel (label, "typed");
    EXPECT_TRUE (GuiHarness::pumpUntil ([&]
                                        { return committed == "typed"; }));
    EXPECT_EQ (label.getCurrentTextEditor(), nullptr);

    bool delivered = false;
    // The lambda refers to a local variable, so it has to run before the test returns.
    juce::MessageManager::callAsync ([&]
                                     { delivered = true; });
    EXPECT_TRUE (GuiHarness::flushMessages());
    EXPECT_TRUE (delivered);
}
