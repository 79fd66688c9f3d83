#include "host/AudioFileCheck.h"

#include <FLAC/stream_decoder.h>

#include <cmath>
#include <cstring>

namespace
{
// The id comes straight from the file, so bytes outside printable ASCII become '?' to keep the
// message readable.
juce::String chunkName (const char* id)
{
    juce::String name;

    for (int i = 0; i < 4; ++i)
        name << (id[i] >= 0x20 && id[i] < 0x7f ? juce::String::charToString ((juce::juce_wchar) id[i]) : juce::String ("?"));

    return "\"" + name + "\"";
}

// Whole rates print without decimals, others with three: 44100 against "44100.500". The 1e15 bound
// keeps infinity and huge values out of the integer cast.
juce::String rateText (double rate)
{
    return rate == std::floor (rate) && std::abs (rate) < 1.0e15 ? juce::String ((juce::int64) rate) : juce::String (rate, 3);
}

juce::String frames (juce::int64 count) { return juce::String (count) + (count == 1 ? " frame" : " frames"); }

juce::String findRateProblem (double rate)
{
    if (rate >= 8000.0 && rate <= 768000.0)
        return {};

    return "the sample rate " + rateText (rate) + " Hz is outside 8 kHz to 768 kHz";
}

// The WAV and AIFF readers decode whole bytes of 8, 16, 24 or 32 bits and leave any other size
// silent, or (64-bit float) do not open the file at all.
juce::String findSampleSizeProblem (bool isFloat, unsigned int bits)
{
    if (isFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return {};

    return juce::String (bits) + "-bit " + (isFloat ? "float" : "PCM") + " samples are not supported (only 8, 16, 24 and 32-bit PCM and 32-bit float)";
}

// What the framework's reader refuses to open without a word, or reads wrongly, in a format chunk.
juce::String findFormatChunkProblem (juce::InputStream& input, juce::int64 length)
{
    char format[16] {};

    if (length < 16 || input.read (format, 16) != 16)
        return "the \"fmt \" chunk is shorter than 16 bytes";

    const auto tag = juce::ByteOrder::littleEndianShort (format);
    const auto rate = juce::ByteOrder::littleEndianInt (format + 4);
    const auto bits = juce::ByteOrder::littleEndianShort (format + 14);

    if (const auto problem = findRateProblem ((double) rate); problem.isNotEmpty())
        return problem;

    // Tag 1 is PCM and 3 float; the extensible form names its sample type further on.
    if (tag == 1 || tag == 3)
        return findSampleSizeProblem (tag == 3, bits);

    return {};
}

// The framework's reader stops walking the chunks at an empty chunk of a kind it does not read
// itself, so one before the data chunk hides all the audio.
bool readerStopsAtEmptyChunk (const char* id)
{
    for (const auto* known : { "fmt ", "data", "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn" })
        if (std::memcmp (id, known, 4) == 0)
            return false;

    return true;
}

// libFLAC's own words are enum names; these say what they mean.
const char* describeFlacError (FLAC__StreamDecoderErrorStatus status)
{
    switch (status)
    {
        case FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC:
            return "the decoder lost the stream's frames";
        case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER:
            return "a frame header is damaged";
        case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH:
            return "a frame fails its checksum";
        case FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM:
            return "a frame cannot be decoded";
        case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_METADATA:
            return "a metadata block is damaged";
    }

    return "the decoder reports an error";
}

/** Decodes a whole FLAC stream as the check of what the framework's reader hides: it ignores the
    decoder's errors and reads frames that are not there as silence. */
class FlacStreamCheck
{
public:
    juce::String run (const juce::File& file)
    {
        std::unique_ptr<FLAC__StreamDecoder, decltype (&FLAC__stream_decoder_delete)> decoder (FLAC__stream_decoder_new(), FLAC__stream_decoder_delete);

        if (decoder == nullptr)
            return "the FLAC decoder could not be started";

        FLAC__stream_decoder_set_md5_checking (decoder.get(), true);

        if (FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), write, metadata, error, this)
            != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return "the FLAC stream cannot be opened";

        const auto decoded = FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
        const auto md5Matches = FLAC__stream_decoder_finish (decoder.get());

        if (claimed > 0 && delivered < claimed)
            return "the FLAC stream claims " + frames (claimed) + " but only " + juce::String (delivered) + " can be decoded";

        if (firstError.isNotEmpty())
            return "the FLAC stream is damaged: " + firstError;

        if (! decoded)
            return "the FLAC stream cannot be decoded to its end";

        if (! md5Matches)
            return "the decoded audio does not match the stream's MD5 signature";

        return {};
    }

private:
    juce::int64 claimed = 0, delivered = 0;
    juce::String firstError;

    static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* self)
    {
        static_cast<FlacStreamCheck*> (self)->delivered += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void metadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* self)
    {
        if (block->type == FLAC__METADATA_TYPE_STREAMINFO)
            static_cast<FlacStreamCheck*> (self)->claimed = (juce::int64) block->data.stream_info.total_samples;
    }

    static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* self)
    {
        auto& check = *static_cast<FlacStreamCheck*> (self);

        if (check.firstError.isEmpty())
            check.firstError = juce::String (describeFlacError (status)) + " (at audio frame " + juce::String (check.delivered) + ")";
    }
};
} // namespace

juce::String findWavLayoutProblem (juce::InputStream& input)
{
    const auto size = input.getTotalLength();
    char riff[12] {};

    if (input.read (riff, 12) != 12 || std::memcmp (riff + 8, "WAVE", 4) != 0)
        return {};

    const auto isRf64 = std::memcmp (riff, "RF64", 4) == 0;

    if (! isRf64 && std::memcmp (riff, "RIFF", 4) != 0)
        return {};

    // The reader walks the chunks up to the end that the RIFF header gives (RF64: the file's end).
    const auto riffEnd = isRf64 ? size : 8 + (juce::int64) juce::ByteOrder::littleEndianInt (riff + 4);
    const auto end = juce::jmin (riffEnd, size);
    auto hasFormat = false;

    for (juce::int64 position = 12; position < end;)
    {
        char header[8] {};
        input.setPosition (position);
        const auto got = input.read (header, 8);

        if (got < 8)
            return "the file ends inside the header of " + (got >= 4 ? "the " + chunkName (header) + " chunk" : juce::String ("a chunk"))
                   + " at byte " + juce::String (position);

        const auto length = (juce::int64) juce::ByteOrder::littleEndianInt (header + 4);
        const auto body = position + 8;

        // What the data chunk holds is checked against what the reader makes of it.
        if (std::memcmp (header, "data", 4) == 0)
            return hasFormat ? juce::String() : "the data chunk comes before the format chunk";

        if (length > size - body)
            return "the " + chunkName (header) + " chunk claims " + juce::String (length) + " bytes but only "
                   + juce::String (size - body) + " follow its header";

        if (std::memcmp (header, "fmt ", 4) == 0)
        {
            if (hasFormat)
                return "there is a second \"fmt \" chunk, at byte " + juce::String (position);

            hasFormat = true;

            if (const auto problem = findFormatChunkProblem (input, length); problem.isNotEmpty())
                return problem;
        }
        else if (length == 0 && readerStopsAtEmptyChunk (header))
        {
            return "the empty " + chunkName (header) + " chunk at byte " + juce::String (position)
                   + " comes before the data chunk, which hides the audio from the reader";
        }

        position = body + length + (length & 1);
    }

    if (riffEnd < size)
        return "there is no data chunk within the " + juce::String (riffEnd) + " bytes the RIFF header gives";

    return "the file has no data chunk";
}

juce::String findReaderProblem (const juce::File& file, juce::AudioFormatManager& formats, juce::AudioFormatReader& reader)
{
    // The WAV and AIFF readers sign-extend their 16-bit channel field: 65535 channels come out as 2^32 - 1.
    const auto channels = reader.numChannels & 0xffffu;

    if (channels < 1 || channels > 2)
        return juce::String (channels) + " channels; only mono and stereo are supported";

    if (const auto problem = findRateProblem (reader.sampleRate); problem.isNotEmpty())
        return problem;

    const auto isUncompressed = reader.getFormatName() == juce::WavAudioFormat().getFormatName()
                                || reader.getFormatName() == juce::AiffAudioFormat().getFormatName();

    if (isUncompressed)
        if (const auto problem = findSampleSizeProblem (reader.usesFloatingPointData, reader.bitsPerSample); problem.isNotEmpty())
            return problem;

    if (reader.getFormatName() == juce::FlacAudioFormat().getFormatName())
        return FlacStreamCheck().run (file);

    // The WAV reader hands a WAV file holding Ogg Vorbis to the Ogg reader, which hides a damaged
    // stream as a short or empty one.
    if (! isUncompressed)
        return reader.getFormatName().upToLastOccurrenceOf (" file", false, false) + " audio is not supported; only WAV, AIFF and FLAC are";

    // A memory map covers no more than the file holds, so its end is the last frame really there.
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);

        if (format->getFormatName() != reader.getFormatName())
            continue;

        if (std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped { format->createMemoryMappedReader (file) })
        {
            const auto present = mapped->mapEntireFile() ? mapped->getMappedSection().getEnd() : juce::int64 { 0 };

            if (present < reader.lengthInSamples)
                return "the header claims " + frames (reader.lengthInSamples) + " but only " + juce::String (present) + " are in the file";
        }
    }

    return {};
}

juce::String describeUnreadableAudio (juce::InputStream& input)
{
    char magic[4] {};

    if (input.read (magic, 4) == 4 && std::memcmp (magic, "OggS", 4) == 0)
        return "Ogg audio is not supported; only WAV, AIFF and FLAC are";

    return "not a WAV, AIFF or FLAC file, or damaged";
}
