#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// The framework's readers take a file whose header lies: what the header promises but the file
// lacks is read as silence, a chunk that runs past the end hides the audio, and an unsupported
// sample size reads as nothing. These checks refuse such a file and say what is wrong with it.

/** What is wrong with the chunk layout of a WAV file (RIFF or RF64): a chunk whose header is cut
    or whose size runs past the end of the file before the audio data, a second format chunk, an
    empty chunk that stops the reader, or no data chunk where the reader looks for one; and what
    the format chunk holds that the reader cannot open or decode (the rate, the sample size). An
    empty text for a sound layout and for files that are not WAV. */
juce::String findWavLayoutProblem (juce::InputStream& input);

/** What is wrong with what the reader found: other than one or two channels, a sample rate outside
    8 kHz to 768 kHz, a sample size the reader cannot decode, fewer frames in the file than its
    header claims, a FLAC stream that fails to decode whole, or audio other than WAV, AIFF and
    FLAC. An empty text when the file can be rendered as read. */
juce::String findReaderProblem (const juce::File& file, juce::AudioFormatManager& formats, juce::AudioFormatReader& reader);

/** Why no reader opens the file, as far as its first bytes tell. */
juce::String describeUnreadableAudio (juce::InputStream& input);
