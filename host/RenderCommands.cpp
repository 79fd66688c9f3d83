#include "host/Commands.h"

void addRenderCommands (juce::ConsoleApplication&)
{
}
