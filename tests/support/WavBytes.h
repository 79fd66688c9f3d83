#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** A small PCM WAV file built byte by byte, so that a test can make its header claim what it
    likes: the size fields, the format, chunks before the data, a file cut anywhere. */
struct WavBytes
{
    juce::uint16 formatTag = 1, channels = 2, bitsPerSample = 16;
    juce::uint32 sampleRate = 48000;
    int frames = 1000; // frames of audio present in the file
    std::optional<juce::uint32> dataSize; // the data chunk's size field; by default what the frames take
    std::optional<juce::uint32> formatSize; // the format chunk's size field; by default 16
    juce::MemoryBlock chunksBeforeData; // whole chunks, header included, between the format and the data
    bool rf64 = false; // RF64 with a ds64 chunk; the data size field then reads 0xffffffff
    bool endAfterDataTag = false; // the file stops right after the data chunk's tag

    /** A whole chunk: tag, size and body, padded to an even length. */
    static juce::MemoryBlock chunk (const char* tag, const juce::MemoryBlock& body)
    {
        juce::MemoryOutputStream out;
        out.write (tag, 4);
        out.writeInt ((int) body.getSize());
        out << body;

        if (body.getSize() % 2 != 0)
            out.writeByte (0);

        return out.getMemoryBlock();
    }

    juce::MemoryBlock build() const
    {
        const auto bytesPerFrame = (juce::uint32) channels * bitsPerSample / 8;
        const auto audioBytes = (juce::uint32) frames * bytesPerFrame;
        const auto dataField = dataSize.value_or (audioBytes);

        juce::MemoryOutputStream out;
        out.write (rf64 ? "RF64" : "RIFF", 4);
        out.writeInt (rf64 ? -1 : (int) (4 + 8 + 16 + chunksBeforeData.getSize() + 8 + dataField));
        out.write ("WAVE", 4);

        if (rf64)
        {
            out.write ("ds64", 4);
            out.writeInt (28);
            out.writeInt64 ((juce::int64) (4 + 36 + 8 + 16 + chunksBeforeData.getSize() + 8 + dataField));
            out.writeInt64 ((juce::int64) dataField);
            out.writeInt64 ((juce::int64) dataField / juce::jmax (1u, bytesPerFrame));
            out.writeInt (0);
        }

        out.write ("fmt ", 4);
        out.writeInt ((int) formatSize.value_or (16));
        out.writeShort ((short) formatTag);
        out.writeShort ((short) channels);
        out.writeInt ((int) sampleRate);
        out.writeInt ((int) (sampleRate * bytesPerFrame));
        out.writeShort ((short) bytesPerFrame);
        out.writeShort ((short) bitsPerSample);
        out << chunksBeforeData;
        out.write ("data", 4);

        if (endAfterDataTag)
            return out.getMemoryBlock();

        out.writeInt (rf64 ? -1 : (int) dataField);

        // A quiet saw, so that a render of the file is not silent.
        for (juce::uint32 i = 0; i < audioBytes; ++i)
            out.writeByte ((char) ((i / bytesPerFrame) % 64));

        return out.getMemoryBlock();
    }

    /** Writes the file; false if it could not be written. */
    bool writeTo (const juce::File& file) const
    {
        const auto bytes = build();
        return file.replaceWithData (bytes.getData(), bytes.getSize());
    }
};
