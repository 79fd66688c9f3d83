/*
 * Renders one generated signal twice, once in a child process and once through the loaded VST3,
 * and compares the results sample for sample. The input travels to the child as a float WAV and
 * its rendering comes back as another, both in a temporary folder the fixture creates and deletes.
 * The settings table drives both sides, by id on the command line and by name on the plug-in.
 * Because the comparison is exact, both sides must get the same rate, block size, channel count
 * and values.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

// The built VST3, loaded as a host loads it, must render a fixed signal exactly as the processor does
// when driven directly. The reference comes from the host tool (which links the engine itself),
// run here on the same input file. The noise amounts stay at 0, so nothing in the chain is random.
namespace
{
struct Setting
{
    const char* id;
    const char* name; // the hosted VST3 parameter is found by its name
    // Goes unchanged to both sides. On the plug-in it is passed to setValue, which takes the
    // normalised range 0 to 1, so a value in a parameter's own units does not belong here.
    float stored;
};

const Setting settings[] = {
    { "width", "Width", 0.8f },
    { "widthAutoGain", "Width Auto Gain", 1.0f },
    { "stereoize", "Stereoize", 0.6f },
    { "bassMono", "Bass Mono", 1.0f },
    { "noiseMidRls", "Noise Mid Release", 0.25f },
};

// A sine of amplitude 0.4 with noise of at most 0.05 either way on top. The frequency depends on
// the channel, 60 Hz for channel 0 and 310 Hz for channel 1, so stereo input has a side signal for
// the width settings to act on. The fixed seed makes every run produce the same samples.
juce::AudioBuffer<float> makeSignal (int channels, int numSamples, double rate)
{
    juce::AudioBuffer<float> audio (channels, numSamples);
    juce::Random rng (11);

    for (int i = 0; i < numSamples; ++i)
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto t = (float) (i / rate);
            audio.setSample (ch, i, 0.4f * std::sin (6.2831853f * (60.0f + 250.0f * (float) ch) * t) + 0.1f * (rng.nextFloat() - 0.5f));
        }

    return audio;
}

// Returns void because the ASSERT macros can only be used in functions that do. At 32 bits JUCE
// writes floating-point samples, so the child reads exactly the values in the buffer.
void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer owns the stream once it has been created. Releasing only after the check leaves
    // the stream with its unique_ptr, which frees it, if no writer came back.
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// A file that cannot be read gives an empty buffer, whose zero channels then fail the caller's
// channel count check.
juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

class Vst3Render : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // The random suffix keeps the mono and stereo runs apart when they execute at the same
        // time.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("velk-vst3-render-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder;
};

TEST_P (Vst3Render, LoadedPluginRendersLikeTheProcessorItself)
{
    const int channels = GetParam();
    const double rate = 48000.0;
    const int blockSize = 512;
    const auto input = makeSignal (channels, 20000, rate);
    const auto inputFile = folder.getChildFile ("in.wav"), referenceFile = folder.getChildFile ("reference.wav");
    writeFloatWav (inputFile, input, rate);

    // The reference, from the engine driven directly.
    juce::StringArray command { VELK_HOST_BINARY, "render", inputFile.getFullPathName(), "--output=" + referenceFile.getFullPathName(),
                                "--block=" + juce::String (blockSize) };
    for (const auto& s : settings)
        command.add ("--set-value=" + juce::String (s.id) + "=" + juce::String (s.stored));

    juce::ChildProcess host;
    ASSERT_TRUE (host.start (command));
    // Reading comes before waiting: it drains the pipe until the child closes it, so a child with
    // much to print cannot block on a full pipe while this side waits for it to end.
    const auto hostOutput = host.readAllProcessOutput();
    ASSERT_TRUE (host.waitForProcessToFinish (60000));
    ASSERT_EQ (host.getExitCode(), 0u) << hostOutput;
    const auto reference = readWav (referenceFile);
    ASSERT_EQ (reference.getNumChannels(), channels);
    // Equal lengths keep the comparison loop at the end inside both buffers.
    ASSERT_EQ (reference.getNumSamples(), input.getNumSamples());

    // The same signal through the loaded VST3.
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, VELK_VST3_RENDER_BUNDLE);
    ASSERT_EQ (found.size(), 1) << VELK_VST3_RENDER_BUNDLE;

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*found[0], rate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;

    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    ASSERT_TRUE (plugin->setBusesLayout (layout));

    for (const auto& s : settings)
    {
        juce::AudioProcessorParameter* parameter = nullptr;

        for (auto* p : plugin->getParameters())
            if (p->getName (100) == s.name)
                parameter = p;

        // A renamed parameter stops the test here instead of silently staying at its default.
        ASSERT_NE (parameter, nullptr) << s.name;
        parameter->setValue (s.stored);
    }

    plugin->setRateAndBufferSizeDetails (rate, blockSize);
    plugin->prepareToPlay (rate, blockSize);

    // Processing happens in place on this copy; the untouched input is needed at the end to tell
    // whether anything changed.
    auto output = input;
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // 20000 samples make 39 full blocks of 512 and a last one of 32, so a block shorter than
        // the prepared size is covered too.
        const auto n = std::min (blockSize, output.getNumSamples() - start);
        // Refers to the memory of output from start onwards without copying, so processBlock
        // writes straight into the result.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), channels, start, n);
        midi.clear();
        plugin->processBlock (block, midi);
    }

    plugin->releaseResources();

    bool changed = false;

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            ASSERT_EQ (output.getSample (ch, i), reference.getSample (ch, i)) << "channel " << ch << " sample " << i;
            changed = changed || output.getSample (ch, i) != input.getSample (ch, i);
        }

    // The settings did reach the plug-in: the rendering is not the input.
    EXPECT_TRUE (changed);
}

INSTANTIATE_TEST_SUITE_P (Layouts, Vst3Render, ::testing::Values (2, 1),
                          [] (const auto& layoutInfo)
                          { return layoutInfo.param == 1 ? std::string ("Mono") : std::string ("Stereo"); });
} // namespace
