#include "engine/PluginProcessor.h"

#include <iostream>

int main (int, char**)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    std::cout << processor->getName() << "\n";
    for (auto* p : processor->getParameters())
        std::cout << p->getName (1024) << ": " << p->getCurrentValueAsText() << "\n";
    return 0;
}
