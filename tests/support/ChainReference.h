/*
 * Models noise that follows the input level, stereo widening and mono bass, and logs each output
 * sample as a mid/side and a left/right pair. Call prepare first; processBlock then reads the
 * parameters once per block and takes each sample through the stages in a fixed order. Envelopes,
 * filters, delay line and random generator carry their state from block to block, so the output
 * depends on the history since prepare and on where the block boundaries fall.
 */
#pragma once

// A plain, sample-by-sample model of the signal chain, written as directly as possible from the
// chain's rules with the scalar DSP blocks. The processor's chunked fast path is compared with it.

#include "engine/CircularDelayLine.h"
#include "engine/EnvelopeFollower.h"
#include "engine/GainFromDecibels.h"
#include "engine/LinkwitzRileyCrossover.h"
#include "engine/ParamTypes.h"
#include "engine/TptFilter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <utility>
#include <vector>

class ChainReference
{
public:
    // Keeps a reference, so the parameter state must outlive this object.
    explicit ChainReference (juce::AudioProcessorValueTreeState& state) : parameters (state) {}

    void prepare (double hostRate)
    {
        sampleRate = (float) hostRate;

        for (auto* e : { &midEnvelope, &sideEnvelope })
        {
            e->prepare (sampleRate);
            // Holds until the first block, when updateParameters sets the release from the
            // parameters.
            e->setParameters (0.0f, 50.0f, true, true);
        }

        midLowCut.prepare (hostRate, 2);
        midHighCut.prepare (hostRate, 0);
        sideLowCut.prepare (hostRate, 2);
        sideHighCut.prepare (hostRate, 0);

        // Stored cutoffs lie between 0 and 1, so -1 differs from any of them and makes the next
        // block set every filter.
        for (auto& v : lastCutoffValues)
            v = -1.0f;

        // 4.3 ms, truncated to whole samples: 189 at 44100 Hz, 206 at 48000 Hz.
        stereoizeDelay.prepare ((int) (sampleRate / 1000.0f * 4.3f));
        crossover.prepare (sampleRate);
        crossover.setCutoff (120.0f);
        prepared = true;
    }

    /** One block in place; `right` is `left` for a mono instance. */
    void processBlock (float* left, float* right, int numSamples)
    {
        if (! prepared)
            return;

        // Has to precede the bypass test, which depends on a flag read here. While bypassed,
        // parameters are still followed, but the audio state stands still and no pairs are logged.
        updateParameters();

        if (bypassAll)
            return;

        // Dividing by the square root of two on the way to mid/side and again on the way back
        // gives unity: L = 1, R = 0 becomes M = S = 0.7071 and returns as 1 and 0.
        constexpr float r2 = 1.4142135f;

        for (int i = 0; i < numSamples; ++i)
        {
            // Both inputs are read before either output is written, because in mono the two
            // pointers are the same.
            auto L = left[i];
            auto R = right[i];
            const auto level = (std::abs (L) + std::abs (R)) * 0.5f;
            const auto midDb = midEnvelope.process (level);
            const auto sideDb = sideEnvelope.process (level);

            // Once the envelope has fallen to -96 dB the noise stays off for the rest of the
            // block, even if the level rises again; updateParameters turns it back on at the next
            // block.
            if (midDb <= -96.0f)
                noiseMidOn = false;

            if (sideDb <= -96.0f)
                noiseSideOn = false;

            const auto m0 = (L + R) / r2;
            stereoizeDelay.push (m0);
            // The delayed mid is added to one side and taken from the other, so it cancels in L +
            // R and changes the side signal alone.
            const auto d = stereoizeDelay.read() * stereoizeAmount;
            L = L + d;
            R = R - d;

            auto M = (L + R) / r2;
            auto S = (L - R) / r2 * sideGain;

            if (widthAutoGain)
            {
                M = M * autoGainFactor;
                S = S * autoGainFactor;
            }

            // A random number is drawn only while the noise is active, the mid's before the
            // side's. Another implementation matches sample for sample only if it draws under the
            // same conditions and in the same order.
            if (noiseMidOn && ! bypassNoiseMid)
            {
                // The noise follows the input level: an envelope at -20 dB with a noise setting of
                // -20 dB gives amp = 0.01, and n then lies between -0.005 and 0.005.
                const auto amp = std::pow (10.0f, (midDb + noiseMidDb) / 20.0f);
                const auto u = random.nextFloat();
                const auto n = u * amp - amp * 0.5f;
                M = M + midHighCut.processSample (midLowCut.processSample (n));
            }

            if (noiseSideOn && ! bypassNoiseSide)
            {
                const auto amp = std::pow (10.0f, (sideDb + noiseSideDb) / 20.0f);
                const auto u = random.nextFloat();
                const auto n = u * amp - amp * 0.5f;
                S = S + sideHighCut.processSample (sideLowCut.processSample (n));
            }

            L = (M + S) / r2;
            R = (M - S) / r2;

            if (bassMono)
            {
                float bands[2][2];
                const float in[2] = { L, R };

                for (int c = 0; c < 2; ++c)
                {
                    // Each band runs through the same coefficients twice, the usual way to build a
                    // Linkwitz-Riley slope, and each pass needs a state of its own.
                    bands[c][0] = crossover.processSample (crossover.processSample (in[c], c, crossover.lowPassCoeffs, crossover.lowPassState1),
                                                           c, crossover.lowPassCoeffs, crossover.lowPassState2);
                    bands[c][1] = crossover.processSample (crossover.processSample (in[c], c, crossover.highPassCoeffs, crossover.highPassState1),
                                                           c, crossover.highPassCoeffs, crossover.highPassState2);
                }

                // Both channels get the average of the low bands and keep their own high band. The
                // crossover's state advances only while bassMono is on.
                const auto low = (bands[0][0] + bands[1][0]) * 0.5f;
                L = low + bands[0][1];
                R = low + bands[1][1];
            }

            // Taken after the last stage, so the pairs describe the output. The vectors keep
            // growing from block to block until the caller clears them.
            midSide.push_back ({ (L + R) / r2, (L - R) / r2 });
            leftRight.push_back ({ L, R });

            // In mono both writes hit the same sample, so the value of R is what remains.
            left[i] = L;
            right[i] = R;
        }
    }

    // Public so that a caller can seed it to match another generator.
    juce::Random random;
    std::vector<std::pair<float, float>> midSide, leftRight;
    // Set anew at the start of each block; after processBlock they tell whether the noise was
    // still on at its end.
    bool noiseMidOn = false, noiseSideOn = false;

private:
    float value (const char* id) const { return parameters.getRawParameterValue (id)->load(); }

    void updateParameters()
    {
        // An amount of 0 means off, not -50 dB. Other amounts map linearly to decibels: 0.5 gives
        // -20, 1 gives +10.
        const auto a = value ("noiseMidAmt"), b = value ("noiseSideAmt");
        noiseMidOn = a != 0.0f;
        noiseSideOn = b != 0.0f;

        if (noiseMidOn)
            noiseMidDb = a * 60.0f - 50.0f;

        if (noiseSideOn)
            noiseSideDb = b * 60.0f - 50.0f;

        midEnvelope.setParameters (0.0f, value ("noiseMidRls") * 100.0f, true, true);
        sideEnvelope.setParameters (0.0f, value ("noiseSideRls") * 100.0f, true, true);

        // These arrays and lastCutoffValues share one index order, with low cuts at even and high
        // cuts at odd positions; the choice of range below relies on it.
        const char* ids[4] = { "noiseMidLowCut", "noiseMidHighCut", "noiseSideLowCut", "noiseSideHighCut" };
        TptFilter* filters[4] = { &midLowCut, &midHighCut, &sideLowCut, &sideHighCut };
        float cut[4];

        for (int i = 0; i < 4; ++i)
            cut[i] = value (ids[i]);

        for (int i = 0; i < 4; ++i)
        {
            // Leaves the filter alone while its cutoff is unchanged.
            if (cut[i] != lastCutoffValues[i])
            {
                lastCutoffValues[i] = cut[i];
                filters[i]->setCutoff ((i % 2 == 0 ? lowCutRange : highCutRange).convertFrom0to1 (cut[i]), 0.707f);
            }
        }

        const auto w = value ("width");

        // The lower half scales the side linearly: 0 removes it, 0.25 halves it, 0.5 leaves it as
        // it is. The auto gain is 1 there, so widthAutoGain has an effect only in the upper half,
        // where x runs from 0 to 1 (w = 0.75 gives 0.5) and enters the two gains with opposite
        // signs.
        if (w <= 0.5f)
        {
            sideGain = 2.0f * w;
            autoGainFactor = 1.0f;
        }
        else
        {
            const auto x = 2.0f * (w - 0.5f);
            sideGain = gainFromDecibels (x, 20.0f);
            autoGainFactor = gainFromDecibels (-x, 14.142136f);
        }

        widthAutoGain = value ("widthAutoGain") != 0.0f;
        stereoizeAmount = value ("stereoize");
        bassMono = value ("bassMono") != 0.0f;
        bypassAll = value ("bypassAll") != 0.0f;
        bypassNoiseMid = value ("bypassNoiseMid") != 0.0f;
        bypassNoiseSide = value ("bypassNoiseSide") != 0.0f;
    }

    juce::AudioProcessorValueTreeState& parameters;
    bool prepared = false;
    float noiseMidDb = -50.0f, noiseSideDb = -50.0f, sideGain = 1.0f, autoGainFactor = 1.0f, stereoizeAmount = 0.0f;
    bool widthAutoGain = false, bassMono = false, bypassAll = false, bypassNoiseMid = false, bypassNoiseSide = false;
    float sampleRate = 44100.0f;
    EnvelopeFollower midEnvelope, sideEnvelope;
    juce::NormalisableRange<float> lowCutRange { Qel::makeLogRange (20.0f, 20000.0f) };
    juce::NormalisableRange<float> highCutRange { Qel::makeLogRange (20.0f, 20000.0f) };
    TptFilter midLowCut, midHighCut, sideLowCut, sideHighCut;
    float lastCutoffValues[4] { -1.0f, -1.0f, -1.0f, -1.0f };
    CircularDelayLine stereoizeDelay;
    LinkwitzRileyCrossover crossover;
};
