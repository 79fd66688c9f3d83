#pragma once

// Stored vector outlines in the framework's path data format (what juce::Path::writePathToStream
// writes and juce::Path::loadPathFromData reads), each followed by two zero bytes.
// host/OutlineSources.cpp builds them; `velk-host outlines` regenerates Outlines.cpp.
namespace Outlines
{
extern const unsigned char powerIconData[442]; // power symbol: ring open at the top and a bar
extern const unsigned char gearIconData[1340]; // gear of eight teeth with a round hole
extern const unsigned char dropdownArrowData[228]; // up-and-down arrow of a dropdown box
extern const unsigned char subMenuArrowData[116]; // right-pointing arrow of a submenu item
extern const unsigned char logoMarkData[714]; // the maker's logo, main part
extern const unsigned char logoAccentData[1234]; // the maker's logo, accent part
} // namespace Outlines
