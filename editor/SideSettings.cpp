#include "editor/SideSettings.h"

void SideSettings::BassMonoButtonLook::drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool, bool) {}
