#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** A WAV writer for an output that takes its bytes only in order, as a pipe or a terminal does. The
    framework's writer writes the header again when it closes, once it knows the length, by going
    back to the start; here that header is worked out first from the number of frames to come and
    sent at the start, and the writer's own header writes are dropped. Exactly `numFrames` frames must
    then be written for the header to be true. Null (the output deleted) when the format is not
    one the framework writes. */
std::unique_ptr<juce::AudioFormatWriter> createStreamedWavWriter (std::unique_ptr<juce::OutputStream> output, double sampleRate,
                                                                  int numChannels, int bitDepth, juce::int64 numFrames);
