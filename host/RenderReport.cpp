/*
 * Collects level sums from audio blocks and turns them into the text that sums up a render. Adding
 * a block only extends running sums and peaks, so a signal may come in pieces; the getters divide
 * by the frame count when asked. describeRender() formats two such collections, with any lines
 * about non-finite samples last.
 */
#include "host/RenderReport.h"

#include <cmath>

void SignalStats::add (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    // Replaced on every call, so all blocks of one signal should have the same channel count.
    // Channels after the second are not read.
    numChannels = juce::jmin (2, buffer.getNumChannels());
    const auto* l = buffer.getReadPointer (0);
    // Mono reads the same samples twice: both channels get equal sums, the side sum stays 0, and
    // the correlation of a non-silent signal is 1.
    const auto* r = buffer.getReadPointer (numChannels > 1 ? 1 : 0);

    // A non-finite sample counts as silence, as the chain processes one, so the figures stay numbers.
    const auto finite = [this] (float sample, bool counted)
    {
        if (std::isfinite (sample))
            return sample;

        // `counted` is false for mono's second read, so one NaN adds 1 to the count, not 2.
        nonFinite += counted ? 1 : 0;
        return 0.0f;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        const auto left = finite (l[i], true), right = finite (r[i], numChannels > 1);
        const double L = left, R = right;
        peak[0] = juce::jmax (peak[0], std::abs (left));
        peak[1] = juce::jmax (peak[1], std::abs (right));
        sumSquares[0] += L * L;
        sumSquares[1] += R * R;
        sumProduct += L * R;

        // Dividing by the root of 2 keeps the energy: L = R = 0.5 gives mid 0.707 and side 0, and
        // 0.707 squared is 0.5, the same as 0.25 + 0.25.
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
    // A silent channel makes this 0, and the test below then avoids dividing by it. With R = -L
    // the product sum is minus the denominator, giving -1; the clamp removes rounding beyond the
    // range.
    const auto denominator = std::sqrt (sumSquares[0] * sumSquares[1]);
    return denominator > 0.0 ? juce::jlimit (-1.0, 1.0, sumProduct / denominator) : 0.0;
}

juce::String SignalStats::decibelText (double gain)
{
    if (gain <= 0.0)
        return "-inf";

    // A gain of 1.0 gives "0.0" and 0.5 gives "-6.0". Zero was handled above because its logarithm
    // is minus infinity.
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

    const auto count = [] (const SignalStats& s, const char* what, const char* handling)
    {
        const auto n = s.getNumNonFinite();
        return n == 0 ? juce::String() : juce::String (n) + " non-finite " + what + (n == 1 ? " sample, " : " samples, ") + handling + "\n";
    };

    return row ("input", input) + row ("output", output)
           + count (input, "input", "processed as silence")
           + count (output, "output", "written as they are and counted as silence above");
}
