#include "host/Commands.h"

void addGalleryCommands (juce::ConsoleApplication&)
{
}
