#include "engine/CircularDelayLine.h"

#include <algorithm>
#include <cmath>

void CircularDelayLine::prepare (int delay)
{
    // A negative delay would make the size meaningless; treat it as no delay.
    delay = std::max (0, delay);

    size = (int) std::pow (2.0, std::ceil (std::log ((double) delay + 1.0) / std::log (2.0)));
    writeIndex = 0;
    mask = size - 1;
    buffer.assign ((std::size_t) size, 0.0f);
    delaySamples = delay;
}
