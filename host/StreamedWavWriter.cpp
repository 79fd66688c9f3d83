#include "host/StreamedWavWriter.h"

namespace
{
// Keeps what is written below a limit and counts the rest away: a writer's header without its data,
// kept in a block that outlives the probe (the writer deletes its stream).
class HeaderProbe : public juce::OutputStream
{
public:
    explicit HeaderProbe (juce::MemoryBlock& headerToFill) : header (headerToFill) {}

    void flush() override {}
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        position = newPosition;
        return true;
    }

    bool write (const void* data, size_t numBytes) override
    {
        if (position < limit)
        {
            const auto kept = (size_t) juce::jmin ((juce::int64) numBytes, limit - position);

            if ((size_t) position + kept > header.getSize())
                header.setSize ((size_t) position + kept, true);

            header.copyFrom (data, (int) position, kept);
        }

        position += (juce::int64) numBytes;
        return true;
    }

    juce::MemoryBlock& header;
    juce::int64 limit = 65536, position = 0;
};

// Sends each byte once, in order: the known header in place of the writer's first one, then the
// data; a later write over bytes already sent (the writer's header again, at its close) is dropped.
class ForwardOnlyStream : public juce::OutputStream
{
public:
    ForwardOnlyStream (std::unique_ptr<juce::OutputStream> outputToUse, juce::MemoryBlock finalHeader)
        : output (std::move (outputToUse)), header (std::move (finalHeader))
    {
    }

    void flush() override { output->flush(); }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        // Only back over what was sent: a gap forward could not be filled.
        if (newPosition > sent)
            return false;

        position = newPosition;
        return true;
    }

    bool write (const void* data, size_t numBytes) override
    {
        const auto* bytes = static_cast<const char*> (data);
        const auto skipped = (size_t) juce::jlimit ((juce::int64) 0, (juce::int64) numBytes, sent - position);
        bytes += skipped;
        numBytes -= skipped;
        position += (juce::int64) skipped;

        if (position < (juce::int64) header.getSize() && numBytes > 0)
        {
            const auto fromHeader = (size_t) juce::jmin ((juce::int64) numBytes, (juce::int64) header.getSize() - position);

            if (! output->write (static_cast<const char*> (header.getData()) + position, fromHeader))
                return false;

            bytes += fromHeader;
            numBytes -= fromHeader;
            position += (juce::int64) fromHeader;
        }

        if (numBytes > 0 && ! output->write (bytes, numBytes))
            return false;

        position += (juce::int64) numBytes;
        sent = juce::jmax (sent, position);
        return true;
    }

private:
    std::unique_ptr<juce::OutputStream> output;
    juce::MemoryBlock header;
    juce::int64 position = 0, sent = 0;
};

juce::AudioFormatWriter* createWavWriter (juce::OutputStream* stream, double sampleRate, int numChannels, int bitDepth)
{
    return juce::WavAudioFormat().createWriterFor (stream, sampleRate, (unsigned int) numChannels, bitDepth, {}, 0);
}
} // namespace

std::unique_ptr<juce::AudioFormatWriter> createStreamedWavWriter (std::unique_ptr<juce::OutputStream> output, double sampleRate,
                                                                  int numChannels, int bitDepth, juce::int64 numFrames)
{
    // The same writer, given silence of the same length, writes the header the real one will write
    // last; its first header's length tells how much of the start that is.
    juce::MemoryBlock header;
    auto* probe = new HeaderProbe (header);
    std::unique_ptr<juce::AudioFormatWriter> rehearsal (createWavWriter (probe, sampleRate, numChannels, bitDepth));

    if (rehearsal == nullptr)
    {
        delete probe;
        return {};
    }

    probe->limit = probe->getPosition();
    juce::AudioBuffer<float> silence (numChannels, 8192);
    silence.clear();

    for (juce::int64 done = 0; done < numFrames;)
    {
        const auto n = (int) juce::jmin ((juce::int64) silence.getNumSamples(), numFrames - done);
        rehearsal->writeFromAudioSampleBuffer (silence, 0, n);
        done += n;
    }

    rehearsal.reset(); // writes its last header into `header`, then deletes the probe

    auto* forward = new ForwardOnlyStream (std::move (output), std::move (header));
    std::unique_ptr<juce::AudioFormatWriter> writer (createWavWriter (forward, sampleRate, numChannels, bitDepth));

    if (writer == nullptr)
        delete forward;

    return writer;
}
