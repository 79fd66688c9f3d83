/*
 * Runs the render command through runHost on audio files made on the spot, then judges it by its
 * exit code, its printed text and the file it wrote. The fixture gives a test its own temporary
 * folder with a stereo input in it. Successful renders are read back and compared in format or
 * sample by sample, often against a second render that must come out the same. Failing ones go
 * through a shared check for exit code 2, a single line of text and no output file. Inputs with
 * false headers are built byte by byte with WavBytes, since a normal audio writer would not
 * produce them.
 */
#include "support/HostProcess.h"
#include "support/WavBytes.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Decoded audio with the format it was stored in. A default one, with no channels and a rate of 0,
// is what readWav returns for a file it cannot open.
struct WavFile
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool isFloat = false;
};

// Picks the reader from the registered basic formats, so it serves the AIFF and FLAC inputs as
// well as the WAV outputs. An unreadable file raises no failure here; the caller notices it by the
// missing channels or samples.
WavFile readWav (const juce::File& file)
{
    WavFile result;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return result;

    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = (int) reader->bitsPerSample;
    result.isFloat = reader->usesFloatingPointData;
    // The buffer must have its full size before the read, which fills existing space and does not
    // grow it.
    result.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&result.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return result;
}

/** Writes WAV, AIFF, FLAC or Ogg Vorbis, by the file's extension. */
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, int bits)
{
    // An output stream opened on an existing file continues at its end. Rows that write "in.wav"
    // several times would pile one file onto another without this.
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);

    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    // WAV is the choice for any extension not tested below, so "in.dat" gets WAV contents under a
    // name that says nothing about them.
    juce::AudioFormat* format = &wav;

    if (file.hasFileExtension ("aiff"))
        format = &aiff;
    else if (file.hasFileExtension ("flac"))
        format = &flac;
    else if (file.hasFileExtension ("ogg"))
        format = &ogg;

    // The writer takes over the stream only when it is created successfully. Until then the
    // unique_ptr keeps it, so the early return of the assertion below still frees it; after that
    // the pointer must let go, or the stream would be deleted twice.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    // The writer is destroyed on return, which completes the header and closes the file. Callers
    // can therefore read or damage the file straight away.
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

/** A stereo (or mono, or wider) music-like signal: two tones, noise, a stretch of silence. */
juce::AudioBuffer<float> makeSignal (int channels, int numSamples, double rate)
{
    juce::AudioBuffer<float> audio (channels, numSamples);
    // The fixed seed makes two calls with the same arguments return the same samples, so results
    // do not vary from run to run.
    juce::Random rng (3);

    for (int i = 0; i < numSamples; ++i)
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto t = (float) (i / rate);
            // The silent stretch starts just after the middle and lasts 1999 samples: 15001 to
            // 16999 of 30000. In a shorter signal it can reach the end, as with 4000 samples,
            // where everything from 2001 on is zero.
            const auto silent = i > numSamples / 2 && i < numSamples / 2 + 2000;
            // The tone depends on the channel, 200 Hz on the first and 270 Hz on the second, so
            // left and right differ and there is a side signal for the width to act on. The peak
            // stays within 0.3 + 0.025 = 0.325, well below full scale.
            audio.setSample (ch, i, silent ? 0.0f : 0.3f * std::sin (6.2831853f * (200.0f + 70.0f * (float) ch) * t) + 0.05f * (rng.nextFloat() - 0.5f));
        }

    return audio;
}

// Compares for exact equality, with no tolerance, and stops at the first difference. A NaN equals
// nothing, itself included, so it fails here too. The assertions leave this helper but not the
// test that called it.
void expectSameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

// Gives a test a fresh folder and a 30000-frame stereo input at 44.1 kHz. Files made by one test
// are not seen by another, so names such as "out.wav" can be reused freely.
class RenderCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random suffix keeps test processes running at the same time out of each other's
        // folders.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("velk-render-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE (folder.createDirectory());
        stereo = folder.getChildFile ("stereo.wav");
        // At 32 bits the WAV writer stores floats, so the samples reach the command without
        // rounding. The exact comparisons with this input depend on that.
        writeWav (stereo, makeSignal (2, 30000, 44100.0), 44100.0, 32);
    }

    // GoogleTest calls this even when an assertion ended the test early, so a failed test does not
    // leave its folder behind.
    void TearDown() override { folder.deleteRecursively(); }

    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

    // The render fails with exit code 2 and one line naming the fault, and writes no output.
    void expectRefused (const juce::StringArray& args, const juce::String& message)
    {
        // The caller's arguments follow the default output. A row may therefore bring its own -o
        // or --output, and its expected message then concerns that later path.
        juce::StringArray command { "render", "-o", path ("never.wav") };
        command.addArray (args);
        const auto run = runHost (command);

        EXPECT_EQ (run.exitCode, 2);
        EXPECT_TRUE (run.output.contains (message)) << run.output;
        // Trimming drops the final newline before counting, so one message counts as one line. A
        // second complaint or a usage text after it would fail here.
        EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << run.output;
        EXPECT_FALSE (folder.getChildFile ("never.wav").exists());
    }

    // The stereo file lies inside the folder and goes away with it.
    juce::File folder, stereo;
};

// The output format does not follow the input's: without --bits a 16-bit or 24-bit file comes out
// as 32-bit float. The rate of 88.2 kHz and the 5000 frames must be carried over from the input.
// The rows also cover both spellings of an option, "--bits=24" and "--bits 16".
TEST_F (RenderCommand, WritesAFloatWavAtTheInputRateWithTheInputLength)
{
    struct Row
    {
        const char* inputName;
        int inputBits;
        juce::StringArray extra;
        int outputBits;
        bool isFloat;
    };

    const Row rows[] = { { "in.wav", 16, {}, 32, true },
                         { "in.wav", 32, { "--bits=24" }, 24, false },
                         { "in.wav", 24, { "--bits", "16" }, 16, false },
                         { "in.aiff", 24, {}, 32, true },
                         { "in.flac", 16, {}, 32, true },
                         { "in.dat", 24, {}, 32, true } }; // a WAV file by its contents

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << row.inputName << " " << row.inputBits);
        const auto input = folder.getChildFile (row.inputName);
        writeWav (input, makeSignal (2, 5000, 88200.0), 88200.0, row.inputBits);

        juce::StringArray args { "render", input.getFullPathName(), "--output=" + path ("out.wav") };
        args.addArray (row.extra);
        const auto run = runHost (args);
        // Must end the test and not just report. The rows share "out.wav", so after a failed
        // render the checks below would read the previous row's result.
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto out = readWav (folder.getChildFile ("out.wav"));
        EXPECT_EQ (out.sampleRate, 88200.0);
        EXPECT_EQ (out.bitsPerSample, row.outputBits);
        EXPECT_EQ (out.isFloat, row.isFloat);
        EXPECT_EQ (out.audio.getNumChannels(), 2);
        EXPECT_EQ (out.audio.getNumSamples(), 5000);
    }
}

TEST_F (RenderCommand, ZeroWidthGivesIdenticalChannels)
{
    // In the joined spelling the first equals sign ends the option name and the second separates
    // the parameter from its value. The two settings give the same zero, once as displayed text
    // and once as a stored value.
    for (const auto* setting : { "--set=width=0%", "--set-value=width=0" })
    {
        SCOPED_TRACE (setting);
        const auto run = runHost ({ "render", stereo.getFullPathName(), "-o", path ("narrow.wav"), setting });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto out = readWav (folder.getChildFile ("narrow.wav"));
        ASSERT_EQ (out.audio.getNumChannels(), 2);

        // The channels may differ by rounding, up to 1.0e-7, which the printed correlation of
        // 1.000 below also allows for.
        for (int i = 0; i < out.audio.getNumSamples(); ++i)
            ASSERT_NEAR (out.audio.getSample (0, i), out.audio.getSample (1, i), 1.0e-7f) << i;

        EXPECT_TRUE (run.output.contains ("correlation 1.000")) << run.output;
    }
}

// The width of +20 dB would change the stereo input clearly if the bypass let it through. The mono
// input must stay mono, because the comparison includes the channel count.
TEST_F (RenderCommand, BypassAllWritesTheInputUnchanged)
{
    const auto mono = folder.getChildFile ("mono.wav");
    // The length 12345 is odd, so no even block size divides it and the render has to handle a
    // shorter last block without losing or adding samples.
    writeWav (mono, makeSignal (1, 12345, 48000.0), 48000.0, 32);

    for (const auto& input : { stereo, mono })
    {
        SCOPED_TRACE (input.getFileName());
        const auto run = runHost ({ "render", input.getFullPathName(), "-o", path ("same.wav"), "--set", "bypassAll=On", "--set", "width=+20 dB" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        expectSameAudio (readWav (folder.getChildFile ("same.wav")).audio, readWav (input).audio);
    }
}

TEST_F (RenderCommand, TypedTextAndStoredValueSetTheSameParameterValue)
{
    struct Row
    {
        const char* typed;
        const char* stored;
    };

    // The stored value is not simply the typed number on a 0 to 1 scale: for width, 25% is 0.125
    // and +6 dB is 0.65, while for stereoize 100% is 1. Both routes must arrive at the same value,
    // as the audio is compared exactly.
    const Row rows[] = { { "width=+6 dB", "width=0.65" },
                         { "stereoize=100%", "stereoize=1" },
                         { "bassMono=On", "bassMono=1" },
                         { "width=25%", "width=0.125" } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.typed);
        ASSERT_EQ (runHost ({ "render", stereo.getFullPathName(), "-o", path ("typed.wav"), "--set", row.typed }).exitCode, 0);
        ASSERT_EQ (runHost ({ "render", stereo.getFullPathName(), "-o", path ("stored.wav"), "--set-value", row.stored }).exitCode, 0);
        expectSameAudio (readWav (folder.getChildFile ("typed.wav")).audio, readWav (folder.getChildFile ("stored.wav")).audio);
    }
}

// The render prepares once for its largest block, so no block size, varying ones included, clears
// the delay and crossover memories mid-stream.
TEST_F (RenderCommand, HostBlockSizeDoesNotChangeTheResult)
{
    struct Row
    {
        juce::StringArray settings;
        juce::StringArray blockSizes;
    };

    // The settings switch on processing that carries memory from one block to the next, where a
    // wrong block boundary would be heard. With blocks of 7, 30000 frames make 4285 full blocks
    // and a last one of 5; a block of 1 puts a boundary at every sample.
    const Row rows[] = {
        { { "--set", "stereoize=100%", "--set", "bassMono=On", "--set", "width=+3 dB" }, { "1", "16", "4096", "vary" } },
        { { "--set", "stereoize=40%", "--set", "bassMono=On", "--set", "width=+10 dB", "--set", "widthAutoGain=On" }, { "7", "vary" } },
        { { "--set", "width=60%", "--set", "widthAutoGain=On" }, { "1", "vary" } },
    };

    for (const auto& row : rows)
    {
        // The reference is rendered with the same settings but no --block option, so the command's
        // own choice of size is what the others are held against.
        juce::StringArray args { "render", stereo.getFullPathName(), "-o", path ("reference.wav") };
        args.addArray (row.settings);
        ASSERT_EQ (runHost (args).exitCode, 0);
        const auto reference = readWav (folder.getChildFile ("reference.wav"));

        for (const auto& size : row.blockSizes)
        {
            SCOPED_TRACE (size);
            auto withBlock = args;
            // Index 3 is the output path, after "render", the input and "-o". The order of the
            // first four arguments above must stay as it is, or this replaces the wrong one and
            // may overwrite the reference.
            withBlock.set (3, path ("blocks.wav"));
            withBlock.add ("--block=" + size);
            ASSERT_EQ (runHost (withBlock).exitCode, 0);
            expectSameAudio (readWav (folder.getChildFile ("blocks.wav")).audio, reference.audio);
        }
    }
}

// The demo has to last at least 96000 frames, two seconds at 48 kHz, and must not be silent. For
// the report only the labels are checked, not the figures beside them.
TEST_F (RenderCommand, WithoutInputRendersTheDemoAndReportsLevels)
{
    const auto run = runHost ({ "render", "--output", path ("demo.wav") });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto out = readWav (folder.getChildFile ("demo.wav"));
    EXPECT_EQ (out.audio.getNumChannels(), 2);
    EXPECT_GE (out.audio.getNumSamples(), 2 * 48000);
    EXPECT_GT (out.audio.getMagnitude (0, out.audio.getNumSamples()), 0.01f);

    for (const auto* expected : { "input   L", "input   R", "output  L", "output  R", "peak", "RMS", "mid RMS", "side RMS", "correlation" })
        EXPECT_TRUE (run.output.contains (expected)) << expected << "\n"
                                                     << run.output;
}

// A state file gives its setting first; --set and --set-value then change it.
TEST_F (RenderCommand, SavedStateRendersAsTheSettingsItWasSavedWith)
{
    // The same list writes the state file and later serves as the options of the first comparison,
    // so the two cannot drift apart.
    const juce::StringArray saved { "--set", "width=+6 dB", "--set", "bassMono=On", "--set-value", "stereoize=0.25" };
    juce::StringArray save { "state-save", path ("song.state") };
    save.addArray (saved);
    ASSERT_EQ (runHost (save).exitCode, 0);

    struct Row
    {
        juce::StringArray withState, equivalent;
    };

    // The first row adds nothing to the state. The second sets width to 0% on top of the saved +6
    // dB, and its equivalent leaves the +6 dB out: the later option must replace the saved width
    // while bassMono and stereoize keep their saved values.
    const Row rows[] = {
        { {}, saved },
        { { "--set", "width=0%" }, { "--set", "bassMono=On", "--set-value", "stereoize=0.25", "--set", "width=0%" } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.withState.joinIntoString (" "));
        juce::StringArray fromState { "render", stereo.getFullPathName(), "-o", path ("state.wav"), "--state=" + path ("song.state") };
        fromState.addArray (row.withState);
        juce::StringArray fromOptions { "render", stereo.getFullPathName(), "-o", path ("options.wav") };
        fromOptions.addArray (row.equivalent);

        const auto run = runHost (fromState);
        // Asserted before the comparison because both rows write to "state.wav", and an old result
        // must not stand in for a failed render.
        ASSERT_EQ (run.exitCode, 0) << run.output;
        ASSERT_EQ (runHost (fromOptions).exitCode, 0);
        expectSameAudio (readWav (folder.getChildFile ("state.wav")).audio, readWav (folder.getChildFile ("options.wav")).audio);
    }
}

TEST_F (RenderCommand, StateFileThePluginIgnoresFailsWithoutOutput)
{
    juce::MemoryOutputStream otherRoot;
    // Builds a well-formed state whose root element has the wrong name. The integer is written low
    // byte first and gives the characters "VC2!", the same four that "short.state" consists of.
    otherRoot.writeInt (0x21324356);
    // The length of the text that follows: "<Other/>" is 8 characters, not counting the closing
    // zero byte.
    otherRoot.writeInt (8);
    otherRoot << "<Other/>";
    otherRoot.writeByte (0);
    folder.getChildFile ("other.state").replaceWithData (otherRoot.getData(), otherRoot.getDataSize());
    folder.getChildFile ("short.state").replaceWithText ("VC2!");

    struct Row
    {
        juce::StringArray state;
        const char* message;
    };

    // The messages tell two cases apart: a state that was read but not accepted is "ignored",
    // while a file that is not there "cannot be read". For the short state only the start of the
    // message is fixed.
    const Row rows[] = {
        { { "--state=" + path ("other.state") }, "ignored: the root element is \"Other\", not \"Params\"" },
        { { "--state", path ("short.state") }, "ignored: " },
        { { "--state", path ("missing.state") }, "cannot read: no such file" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.message);
        // A valid setting comes along, so the test also shows that having something else to apply
        // does not let the render go ahead without its state.
        juce::StringArray args { stereo.getFullPathName(), "--set", "width=0%" };
        args.addArray (row.state);
        expectRefused (args, row.message);
    }
}

// Covers the input file, parameter names and values, option values and the output path. At the end
// three files must be left: the fixture's "stereo.wav" and the "text.wav" and "surround.wav"
// written here.
TEST_F (RenderCommand, BadInputFailsWithOneLineAndLeavesNoFile)
{
    folder.getChildFile ("text.wav").replaceWithText ("this is not audio");
    writeWav (folder.getChildFile ("surround.wav"), makeSignal (3, 1000, 48000.0), 48000.0, 16);

    struct Row
    {
        juce::StringArray args;
        const char* message;
    };

    const auto input = stereo.getFullPathName();
    // Similar mistakes get different messages. "noiseMidLowCut=" has a value, though an empty one,
    // and is "not a number", while "width" without an equals sign does not have the required form.
    // A path ending in a slash names a folder even when nothing of that name exists.
    const Row rows[] = {
        { { path ("missing.wav") }, "no such file" },
        { { path ("text.wav") }, "cannot read" },
        { { path ("surround.wav") }, "3 channels" },
        { { input, "--set", "loudness=3" }, "unknown parameter: loudness" },
        { { input, "--set-value", "nothing=0.5" }, "unknown parameter: nothing" },
        { { input, "--set", "width=wide" }, "not a number" },
        { { input, "--set", "noiseMidLowCut=" }, "not a number" },
        { { input, "--set-value", "stereoize=half" }, "not a number" },
        { { input, "--set-value", "stereoize=1.5" }, "from 0 to 1" },
        { { input, "--set", "bassMono=maybe" }, "not a switch value" },
        { { input, "--set", "width" }, "expected <parameter>=<value>" },
        { { input, "--block=0" }, "block size" },
        { { input, "--bits=12" }, "bit depth" },
        { { input, "--loud" }, "unknown option" },
        { { folder.getFullPathName() }, "is a directory" },
        { { input, "--output=" + path ("out") + "/" }, "must name a file, not a folder" },
        { { input, "-o", folder.getFullPathName() }, "is a directory" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.message);
        expectRefused (row.args, row.message);
    }

    // Only the files written above remain: no temporary or partial file was left behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);
}

TEST_F (RenderCommand, AudioFilesWhoseHeaderLiesAreRefusedWithTheReason)
{
    struct Row
    {
        const char* name;
        WavBytes wav;
        const char* message;
    };

    // The fields left alone describe 1000 frames of 16-bit stereo, 4 bytes a frame, and one thing
    // is falsified per file. The expected numbers follow from this.
    WavBytes cut, claim, tag, format, bits12, gigahertz, low, wide;
    // Claims 48000 frames of 4 bytes where 1000 are present.
    cut.dataSize = 48000 * 4;
    claim.frames = 2000;
    // 104857600 bytes at 4 bytes a frame are the 26214400 frames in the message. A command that
    // trusted the header would make room for all of them.
    claim.dataSize = 100 * 1024 * 1024;
    tag.endAfterDataTag = true;
    // The 4024 bytes in the message are what really follows the chunk's header: 16 of format, 8
    // for the header of the data chunk and 4000 of audio.
    format.formatSize = 0x7fffffff;
    bits12.bitsPerSample = 12;
    gigahertz.sampleRate = 1000000000;
    low.sampleRate = 4000;
    wide.channels = 65535;
    // One frame is enough here; with 65535 channels of 2 bytes it already takes 131070 bytes.
    wide.frames = 1;

    const Row rows[] = {
        { "cut.wav", cut, "the header claims 48000 frames but only 1000 are in the file" },
        { "claim.wav", claim, "the header claims 26214400 frames but only 2000 are in the file" },
        { "tag.wav", tag, "the file ends inside the header of the \"data\" chunk" },
        { "format.wav", format, "the \"fmt \" chunk claims 2147483647 bytes but only 4024 follow" },
        { "12bit.wav", bits12, "12-bit PCM samples are not supported" },
        { "ghz.wav", gigahertz, "the sample rate 1000000000 Hz is outside 8 kHz to 768 kHz" },
        { "4k.wav", low, "the sample rate 4000 Hz is outside 8 kHz to 768 kHz" },
        { "wide.wav", wide, "65535 channels; only mono and stereo are supported" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_TRUE (row.wav.writeTo (folder.getChildFile (row.name)));
        expectRefused ({ path (row.name) }, row.message);
    }

    // The AIFF reader pads a cut file with silence too.
    const auto aiff = folder.getChildFile ("cut.aiff");
    writeWav (aiff, makeSignal (2, 3000, 44100.0), 44100.0, 16);
    juce::MemoryBlock whole;
    ASSERT_TRUE (aiff.loadFileAsData (whole));
    // A frame of 16-bit stereo takes 4 bytes, so dropping the last 4000 bytes removes 1000 of the
    // 3000 frames. The header is untouched and still claims 3000.
    ASSERT_TRUE (aiff.replaceWithData (whole.getData(), whole.getSize() - 1000 * 4));
    expectRefused ({ aiff.getFullPathName() }, "the header claims 3000 frames but only 2000 are in the file");
}

// The chain processes an infinite or NaN input sample as silence; the report says how many there
// were and gives the figures of what was processed, never "inf" or "nan".
TEST_F (RenderCommand, NonFiniteSamplesAreCountedAndTheFiguresStayFinite)
{
    // Takes six lines of the report, starting with the third. The note on non-finite samples comes
    // at the end of the report and is checked separately.
    const auto figures = [] (const juce::String& report)
    { return juce::StringArray::fromLines (report).joinIntoString ("\n", 2, 6); };

    auto clean = makeSignal (2, 4000, 48000.0);
    // The three samples set to zero here are the ones made non-finite in the copy below, so the
    // two files differ nowhere else. If the command treats those as silence, both renders must
    // agree exactly.
    clean.setSample (0, 3000, 0.0f);
    clean.setSample (1, 3001, 0.0f);
    clean.setSample (1, 3500, 0.0f);
    auto dirty = clean;
    dirty.setSample (0, 3000, std::numeric_limits<float>::infinity());
    dirty.setSample (1, 3001, -std::numeric_limits<float>::infinity());
    dirty.setSample (1, 3500, std::numeric_limits<float>::quiet_NaN());
    writeWav (folder.getChildFile ("clean.wav"), clean, 48000.0, 32);
    writeWav (folder.getChildFile ("dirty.wav"), dirty, 48000.0, 32);
    // Makes sure the NaN survived writing and reading. Otherwise both files would hold ordinary
    // samples and the comparison would prove nothing.
    ASSERT_FALSE (std::isfinite (readWav (folder.getChildFile ("dirty.wav")).audio.getSample (1, 3500)));

    const auto cleanRun = runHost ({ "render", path ("clean.wav"), "-o", path ("clean-out.wav"), "--set", "width=+6 dB" });
    const auto dirtyRun = runHost ({ "render", path ("dirty.wav"), "-o", path ("dirty-out.wav"), "--set", "width=+6 dB" });
    ASSERT_EQ (dirtyRun.exitCode, 0) << dirtyRun.output;
    EXPECT_EQ (figures (dirtyRun.output), figures (cleanRun.output)) << dirtyRun.output;
    EXPECT_TRUE (dirtyRun.output.endsWith ("\n3 non-finite input samples, processed as silence\n")) << dirtyRun.output;
    expectSameAudio (readWav (folder.getChildFile ("dirty-out.wav")).audio, readWav (folder.getChildFile ("clean-out.wav")).audio);

    // The largest float, widened, goes infinite in the first block; the file keeps what was computed.
    auto loud = makeSignal (2, 4000, 48000.0);
    // Opposite signs put the whole amplitude into the side signal: the mid is (max - max) / 2 = 0
    // and the side is max. Raising the side by 6 dB, about double, exceeds the float range. With
    // equal signs the side would be 0 and the width would have nothing to raise.
    loud.setSample (0, 10, std::numeric_limits<float>::max());
    loud.setSample (1, 10, -std::numeric_limits<float>::max());
    writeWav (folder.getChildFile ("loud.wav"), loud, 48000.0, 32);
    const auto loudRun = runHost ({ "render", path ("loud.wav"), "-o", path ("loud-out.wav"), "--set", "width=+6 dB" });
    ASSERT_EQ (loudRun.exitCode, 0) << loudRun.output;

    const auto written = readWav (folder.getChildFile ("loud-out.wav")).audio;
    // The number of overflowing samples is not fixed in the test. It is counted in the written
    // file and then looked for in the report, so the two must agree.
    int nonFinite = 0;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < written.getNumSamples(); ++i)
            nonFinite += std::isfinite (written.getSample (ch, i)) ? 0 : 1;

    // Without at least one non-finite sample the case would not have happened, and the message
    // below would be sought with a count of 0.
    ASSERT_GT (nonFinite, 0);
    EXPECT_TRUE (loudRun.output.contains ("\n" + juce::String (nonFinite) + " non-finite output samples, written as they are and counted as silence above\n")) << loudRun.output;

    for (const auto& run : { dirtyRun, loudRun })
        EXPECT_FALSE (run.output.containsIgnoreCase ("nan") || run.output.contains (" inf")) << run.output;
}

// The framework's WAV reader stops walking the chunks at an empty one it does not read itself,
// before the data chunk, and then finds no audio: such a file is refused, never rendered empty.
// The empty chunks it does read leave the audio whole.
TEST_F (RenderCommand, AnEmptyChunkBeforeTheDataIsNeverRenderedAsSilence)
{
    struct Row
    {
        const char* id;
        bool refused;
    };

    // Chunk names have exactly four characters, which is why "PAD ", "id3 " and "cue " end in a
    // space.
    const Row rows[] = { { "JUNK", true }, { "PAD ", true }, { "fact", true }, { "id3 ", true }, { "zzzz", true }, { "cue ", false }, { "LIST", false }, { "bext", false }, { "smpl", false }, { "acid", false } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        WavBytes wav;
        // An empty body leaves just the chunk's name and its size of 0. It sits at byte 36: 12
        // bytes of RIFF header, then 8 + 16 bytes of format chunk.
        wav.chunksBeforeData = WavBytes::chunk (row.id, {});
        ASSERT_TRUE (wav.writeTo (folder.getChildFile ("empty-chunk.wav")));

        if (row.refused)
        {
            expectRefused ({ path ("empty-chunk.wav") }, "the empty \"" + juce::String (row.id) + "\" chunk at byte 36 comes before the data chunk");
            continue;
        }

        // With bypassAll on, the output shows what was read from the input, unchanged by other
        // processing.
        const auto run = runHost ({ "render", path ("empty-chunk.wav"), "-o", path ("read.wav"), "--set", "bypassAll=On" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (readWav (folder.getChildFile ("read.wav")).audio.getNumSamples(), wav.frames);
        // The right length is not enough, since a file read as silence could have it too.
        EXPECT_GT (readWav (folder.getChildFile ("read.wav")).audio.getMagnitude (0, wav.frames), 0.0f);
    }
}

// What the reader cannot open is named, not reported as an unknown file.
TEST_F (RenderCommand, InputsTheReaderCannotOpenAreRefusedSayingWhatIsWrong)
{
    WavBytes float64, rate0, rate2g, twoFormats;
    float64.formatTag = 3;
    float64.bitsPerSample = 64;
    rate0.sampleRate = 0;
    // This is 2147483648, one more than a signed 32-bit integer can hold. The message must show it
    // as a positive rate, not a negative one.
    rate2g.sampleRate = 0x80000000u;

    // A second format chunk that would make the same file mono at 44.1 kHz: which one holds?
    juce::MemoryOutputStream format;
    // The fields of a 16-byte format chunk in order: PCM, 1 channel, 44100 Hz, 88200 bytes a
    // second, 2 bytes a frame, 16 bits. They agree with each other (44100 * 2 = 88200), so the
    // chunk is at fault only for being the second.
    format.writeShort (1);
    format.writeShort (1);
    format.writeInt (44100);
    format.writeInt (88200);
    format.writeShort (2);
    format.writeShort (16);
    twoFormats.chunksBeforeData = WavBytes::chunk ("fmt ", format.getMemoryBlock());

    struct Row
    {
        const char* name;
        WavBytes wav;
        const char* message;
    };

    const Row rows[] = {
        { "float64.wav", float64, "64-bit float samples are not supported" },
        { "rate0.wav", rate0, "the sample rate 0 Hz is outside 8 kHz to 768 kHz" },
        { "rate2g.wav", rate2g, "the sample rate 2147483648 Hz is outside 8 kHz to 768 kHz" },
        { "two-formats.wav", twoFormats, "there is a second \"fmt \" chunk, at byte 36" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_TRUE (row.wav.writeTo (folder.getChildFile (row.name)));
        expectRefused ({ path (row.name) }, row.message);
    }

    // Each check reads the file from its start again, which a pipe or a device cannot give. The
    // pipe holds a whole WAV file and stays open for writing, as a shell's <(...) leaves it.
    ASSERT_EQ (::mkfifo (path ("pipe.wav").toRawUTF8(), 0600), 0);
    // Opening for both reading and writing does not wait for a partner at the other end. The
    // descriptor stays open through the loop, so a command that read on would not meet the end of
    // the file.
    const auto pipe = ::open (path ("pipe.wav").toRawUTF8(), O_RDWR | O_NONBLOCK);
    ASSERT_GE (pipe, 0);
    const auto wav = WavBytes().build();
    // The file is small, 44 bytes of headers and 4000 of audio, so it fits into the pipe's buffer
    // with nobody reading yet. A short write would fail the assertion instead of blocking.
    ASSERT_EQ (::write (pipe, wav.getData(), wav.getSize()), (ssize_t) wav.getSize());

    for (const auto& input : { path ("pipe.wav"), juce::String ("/dev/null") })
    {
        SCOPED_TRACE (input);
        expectRefused ({ input }, "is not a regular file (a pipe or device cannot be read more than once)");
    }

    ::close (pipe);
}

// The FLAC reader reads frames it cannot decode, or that are missing, as silence and reports
// success; the Ogg reader makes a cut stream an empty one. Neither may pass for a render.
TEST_F (RenderCommand, DamagedOrUnsupportedCompressedInputsAreRefusedWithTheReason)
{
    const auto signal = makeSignal (2, 48000, 48000.0);

    // Keeps the first `keep` bytes, with `flip` bytes inverted from the middle on.
    const auto damage = [this, &signal] (const char* name, double keep, int flip)
    {
        // The extension in the name decides the format, through writeWav, so one helper makes both
        // the FLAC and the Ogg files.
        const auto file = folder.getChildFile (name);
        writeWav (file, signal, 48000.0, 16);
        juce::MemoryBlock bytes;
        // ASSERT_TRUE cannot be used in this lambda, because it returns without a value and a
        // string is expected.
        EXPECT_TRUE (file.loadFileAsData (bytes));

        // Starting in the middle leaves the stream's header intact, so the file still opens as its
        // format and the damage lies in the audio.
        for (auto i = bytes.getSize() / 2; i < bytes.getSize() / 2 + (size_t) flip; ++i)
            bytes[i] = (char) ~bytes[i];

        // Cuts from the end: 0.5 keeps the first half of the bytes and 1.0 the whole file.
        bytes.setSize ((size_t) ((double) bytes.getSize() * keep));
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file.getFullPathName();
    };

    // The WAV reader hands a file whose format tag names Ogg Vorbis to the Ogg reader.
    const auto oggInWav = [this, &damage]
    {
        juce::MemoryBlock ogg;
        EXPECT_TRUE (juce::File (damage ("inner.ogg", 1.0, 0)).loadFileAsData (ogg));
        WavBytes wav;
        wav.formatTag = 0x674f;
        // With no frames of its own, the built file ends after the data chunk's header. That
        // header announces the size of the Ogg stream, which is appended right behind it.
        wav.frames = 0;
        wav.dataSize = (juce::uint32) ogg.getSize();
        auto bytes = wav.build();
        bytes.append (ogg.getData(), ogg.getSize());
        EXPECT_TRUE (folder.getChildFile ("ogg-in.wav").replaceWithData (bytes.getData(), bytes.getSize()));
        return path ("ogg-in.wav");
    };

    struct Row
    {
        juce::String input;
        const char* message;
    };

    // A FLAC frame that is cut short cannot be decoded in part, so the count of 20480 is below the
    // 24000 of half the signal. The checksum message is matched up to the frame position, which is
    // left open. The intact "whole.ogg" is refused like the damaged ones: the format is the
    // reason, not the damage.
    const Row rows[] = {
        { damage ("cut.flac", 0.5, 0), "the FLAC stream claims 48000 frames but only 20480 can be decoded" },
        { damage ("flipped.flac", 1.0, 64), "the FLAC stream is damaged: a frame fails its checksum (at audio frame " },
        { damage ("whole.ogg", 1.0, 0), "Ogg audio is not supported; only WAV, AIFF and FLAC are" },
        { damage ("cut.ogg", 0.5, 0), "Ogg audio is not supported; only WAV, AIFF and FLAC are" },
        { damage ("flipped.ogg", 1.0, 64), "Ogg audio is not supported; only WAV, AIFF and FLAC are" },
        { oggInWav(), "Ogg-Vorbis audio is not supported; only WAV, AIFF and FLAC are" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.input);
        expectRefused ({ row.input }, row.message);
    }
}

TEST_F (RenderCommand, RenderingOntoAnInputIsRefusedWhateverItsSpelling)
{
    juce::MemoryBlock original;
    ASSERT_TRUE (stereo.loadFileAsData (original));
    ASSERT_TRUE (stereo.createSymbolicLink (folder.getChildFile ("link.wav"), true));
    // A hard link is a second name for the same file, with no target to resolve. Comparing paths
    // cannot reveal it; the command has to recognise that both names lead to one file.
    ASSERT_EQ (::link (stereo.getFullPathName().toRawUTF8(), path ("hard.wav").toRawUTF8()), 0);
    // The folder must exist for "sub/../stereo.wav" to be a valid path to the input.
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    ASSERT_EQ (runHost ({ "state-save", path ("song.state") }).exitCode, 0);

    struct Row
    {
        juce::StringArray args;
        const char* input;
    };

    const auto input = stereo.getFullPathName();
    // The row with "link.wav" and "hard.wav" names the input by neither of its other spellings: a
    // symbolic link is read and a hard link written. The last row shows that the state file counts
    // as an input as well.
    const Row rows[] = {
        { { input, "--output=" + input }, "stereo.wav" },
        { { input, "-o", folder.getFullPathName() + "/./stereo.wav" }, "stereo.wav" },
        { { input, "-o", folder.getFullPathName() + "/sub/../stereo.wav" }, "stereo.wav" },
        { { input, "-o", path ("link.wav") }, "stereo.wav" },
        { { path ("link.wav"), "-o", path ("hard.wav") }, "link.wav" },
        { { input, "--state=" + path ("song.state"), "-o", path ("song.state") }, "song.state" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.args.joinIntoString (" "));
        juce::StringArray args { "render" };
        args.addArray (row.args);
        const auto run = runHost (args);

        EXPECT_EQ (run.exitCode, 2);
        // The message gives the input as it was typed, so the symbolic link appears under its own
        // name and not as "stereo.wav".
        EXPECT_TRUE (run.output.contains ("will not write over the input " + path (row.input))) << run.output;
        EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << run.output;

        juce::MemoryBlock after;
        // Read again after each row, because an output opened for writing before the check would
        // already have emptied the file even though the command then refused.
        ASSERT_TRUE (stereo.loadFileAsData (after));
        EXPECT_TRUE (after == original);
    }
}
} // namespace
