/*
 * Gathers level statistics over successive audio blocks and turns them into report text.
 * SignalStats::add keeps running peaks and sums, and the getters derive RMS and correlation from
 * them on request, so blocks may differ in length. describeRender formats two such accumulators
 * with one shared row layout.
 */
#include "host/RenderReport.h"

#include <cmath>

void SignalStats::add (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    numChannels = juce::jmin (2, buffer.getNumChannels());
    const auto* l = buffer.getReadPointer (0);
    // Mono reads channel 0 twice, so side stays 0 and correlation is 1 unless the signal is
    // silent.
    const auto* r = buffer.getReadPointer (numChannels > 1 ? 1 : 0);

    for (int i = 0; i < numSamples; ++i)
    {
        const double L = l[i], R = r[i];
        peak[0] = juce::jmax (peak[0], std::abs (l[i]));
        peak[1] = juce::jmax (peak[1], std::abs (r[i]));
        sumSquares[0] += L * L;
        sumSquares[1] += R * R;
        sumProduct += L * R;

        // Dividing by the root of 2 keeps the energy: mid² + side² = L² + R². With L = R = 0.5,
        // mid is about 0.707 and side 0, so mid RMS reads 3 dB above either channel.
        const auto mid = (L + R) / std::sqrt (2.0), side = (L - R) / std::sqrt (2.0);
        sumMid += mid * mid;
        sumSide += side * side;
    }

    frames += numSamples;
}

double SignalStats::getRms (int channel) const noexcept
{
    return frames > 0 ? std::sqrt (sumSquares[channel] / (double) frames) : 0.0;
}

double SignalStats::getMidRms() const noexcept { return frames > 0 ? std::sqrt (sumMid / (double) frames) : 0.0; }
double SignalStats::getSideRms() const noexcept { return frames > 0 ? std::sqrt (sumSide / (double) frames) : 0.0; }

double SignalStats::getCorrelation() const noexcept
{
    // The frame count would cancel out, so the raw sums are enough.
    const auto denominator = std::sqrt (sumSquares[0] * sumSquares[1]);
    return denominator > 0.0 ? juce::jlimit (-1.0, 1.0, sumProduct / denominator) : 0.0;
}

juce::String SignalStats::decibelText (double gain)
{
    // Handled first because a logarithm needs a positive gain; 0.5 gives "-6.0".
    if (gain <= 0.0)
        return "-inf";

    return juce::String (20.0 * std::log10 (gain), 1);
}

juce::String describeRender (const SignalStats& input, const SignalStats& output)
{
    const auto row = [] (const juce::String& name, const SignalStats& s)
    {
        juce::String text;
        const char* channelNames[] = { "L", "R" };

        for (int ch = 0; ch < s.getNumChannels(); ++ch)
            text << name.paddedRight (' ', 8) << (s.getNumChannels() > 1 ? channelNames[ch] : "mono")
                 << "   peak " << SignalStats::decibelText (s.getPeak (ch)).paddedLeft (' ', 6) << " dBFS"
                 << "   RMS " << SignalStats::decibelText (s.getRms (ch)).paddedLeft (' ', 6) << " dBFS\n";

        text << name.paddedRight (' ', 8) << "mid RMS " << SignalStats::decibelText (s.getMidRms()) << " dBFS"
             << "   side RMS " << SignalStats::decibelText (s.getSideRms()) << " dBFS"
             << "   correlation " << juce::String (s.getCorrelation(), 3) << "\n";
        return text;
    };

    return row ("input", input) + row ("output", output);
}
