#include "host/Commands.h"

void addStateCommands (juce::ConsoleApplication&)
{
}
