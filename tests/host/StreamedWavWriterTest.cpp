#include "host/StreamedWavWriter.h"

#include <gtest/gtest.h>

namespace
{
// Takes bytes only in order, as a pipe does: any move back fails the test.
struct InOrderOnly : public juce::OutputStream
{
    explicit InOrderOnly (juce::MemoryBlock& destination) : bytes (destination) {}

    void flush() override {}
    juce::int64 getPosition() override { return (juce::int64) bytes.getSize(); }

    bool setPosition (juce::int64 newPosition) override
    {
        EXPECT_EQ (newPosition, getPosition());
        return newPosition == getPosition();
    }

    bool write (const void* data, size_t numBytes) override
    {
        bytes.append (data, numBytes);
        return true;
    }

    juce::MemoryBlock& bytes;
};

juce::AudioBuffer<float> ramp (int numChannels, int numFrames)
{
    juce::AudioBuffer<float> audio (numChannels, juce::jmax (1, numFrames));

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, (float) ((i * 7 + ch * 3) % 200 - 100) / 128.0f);

    return audio;
}
} // namespace

TEST (StreamedWavWriterTest, SendsInOrderTheBytesAFileWouldHold)
{
    struct Case
    {
        int channels, bits, frames;
    };

    // An odd number of data bytes (24-bit mono, odd frames) ends in a pad byte; no frames at all
    // leaves only the header.
    const Case cases[] = { { 2, 16, 1000 }, { 1, 24, 1001 }, { 2, 32, 48000 }, { 1, 16, 0 }, { 2, 24, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.channels) + " channels, " + juce::String (c.bits) + " bits, " + juce::String (c.frames) + " frames");
        const auto audio = ramp (c.channels, c.frames);

        juce::MemoryBlock file, streamed;

        {
            auto* out = new juce::MemoryOutputStream (file, false);
            std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (out, 44100.0, (unsigned int) c.channels, c.bits, {}, 0));
            ASSERT_NE (writer, nullptr);
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, c.frames));
        }

        {
            auto writer = createStreamedWavWriter (std::make_unique<InOrderOnly> (streamed), 44100.0, c.channels, c.bits, c.frames);
            ASSERT_NE (writer, nullptr);

            // In host-sized pieces, as a render writes.
            for (int done = 0; done < c.frames; done += 512)
                ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, done, juce::jmin (512, c.frames - done)));
        }

        EXPECT_GT (streamed.getSize(), 40u);
        EXPECT_EQ (streamed.getSize(), file.getSize());
        EXPECT_TRUE (streamed == file);
    }

    // A format the framework does not write gives no writer.
    juce::MemoryBlock unused;
    EXPECT_EQ (createStreamedWavWriter (std::make_unique<InOrderOnly> (unused), 44100.0, 2, 12, 10), nullptr);
}
