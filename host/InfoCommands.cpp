#include "host/Commands.h"

void addInfoCommands (juce::ConsoleApplication&)
{
}
