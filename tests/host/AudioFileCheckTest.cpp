/*
 * Makes sound files in a temporary folder and verifies that both audio-file checks accept them and
 * that the reader reports the right length. One test assembles WAV bytes by hand to reach unusual
 * layouts, the other lets the framework's own WAV, AIFF and FLAC writers produce the file. Both
 * end in expectAccepted, which judges the raw layout first and then the opened reader.
 */
#include "host/AudioFileCheck.h"

#include "support/TempFolder.h"
#include "support/WavBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct AudioFileCheckTest : public ::testing::Test
{
    TempFolder folder;

    // Both checks pass and the reader finds the frames the file was made with.
    void expectAccepted (const juce::File& file, juce::int64 frames)
    {
        auto input = file.createInputStream();
        // A failed ASSERT leaves just this helper, not the test that called it, so the caller's
        // loop goes on to its next file.
        ASSERT_NE (input, nullptr);
        // The AIFF and FLAC files of the second test come through here too, so
        // findWavLayoutProblem has to return an empty string for them as well.
        EXPECT_EQ (findWavLayoutProblem (*input), juce::String());

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (findReaderProblem (file, formats, *reader), juce::String());
        EXPECT_EQ (reader->lengthInSamples, frames);
    }
};

juce::MemoryBlock text (const char* t) { return { t, std::strlen (t) }; }
} // namespace

// Whatever is refused, every sound file the readers take keeps rendering as before.
TEST_F (AudioFileCheckTest, SoundWavLayoutsAreAccepted)
{
    struct Case
    {
        const char* what;
        WavBytes wav;
    };

    WavBytes plain;
    WavBytes rf64;
    rf64.rf64 = true;
    WavBytes listFirst;
    listFirst.chunksBeforeData = WavBytes::chunk ("LIST", text ("INFOodd")); // odd size, padded
    WavBytes unpaddedEnd; // odd data size, the pad byte missing at the end of the file
    unpaddedEnd.channels = 1;
    unpaddedEnd.bitsPerSample = 8;
    // 1001 frames of one channel at one byte each give 1001 bytes of data, an odd size.
    unpaddedEnd.frames = 1001;
    WavBytes mono24;
    mono24.channels = 1;
    mono24.bitsPerSample = 24;
    WavBytes float32;
    float32.formatTag = 3;
    float32.bitsPerSample = 32;
    WavBytes longFormat; // a format chunk with an extension field after the 16 bytes
    longFormat.formatSize = 18;
    // These two zero bytes make up the rest of the declared format size, 16 + 2 = 18.
    longFormat.chunksBeforeData = juce::MemoryBlock (2, true);
    WavBytes lowest, highest;
    lowest.sampleRate = 8000;
    highest.sampleRate = 768000;
    WavBytes empty;
    empty.frames = 0;

    const Case cases[] = { { "plain", plain }, { "RF64", rf64 }, { "LIST chunk first", listFirst }, { "odd data without pad", unpaddedEnd }, { "24-bit mono", mono24 }, { "32-bit float", float32 }, { "18-byte format chunk", longFormat }, { "8 kHz", lowest }, { "768 kHz", highest }, { "no frames", empty } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder.getChildFile ("sound.wav");
        ASSERT_TRUE (c.wav.writeTo (file));
        expectAccepted (file, c.wav.frames);
    }
}

TEST_F (AudioFileCheckTest, FilesTheFrameworkWritesAreAccepted)
{
    juce::AudioBuffer<float> audio (2, 999);
    audio.clear();
    audio.setSample (0, 10, 0.5f);

    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;

    for (auto* format : std::initializer_list<juce::AudioFormat*> { &wav, &aiff, &flac })
    {
        for (const int bits : { 16, 24 })
        {
            SCOPED_TRACE (format->getFormatName() + " " + juce::String (bits));
            const auto file = folder.getChildFile ("written" + format->getFileExtensions()[0]);
            // Both bit depths use the same name, and createOutputStream would append to a file
            // that is already there.
            file.deleteFile();

            {
                // The inner block ends before the file is read back, because destroying the writer
                // completes the file and closes the stream.
                auto stream = file.createOutputStream();
                ASSERT_NE (stream, nullptr);
                std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), 44100.0, 2, bits, {}, 0));
                ASSERT_NE (writer, nullptr);
                // The writer owns the stream from here on. Ownership passes only when
                // createWriterFor succeeds, hence the null check first; without the release the
                // stream would be deleted twice.
                stream.release();
                ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
            }

            expectAccepted (file, 999);
        }
    }
}
