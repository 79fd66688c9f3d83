/*
 * Implements the `render` command, which streams a file or the demo mix through the plug-in into a
 * WAV file. The arguments are parsed and checked first; then the source is opened, because its
 * channel count and sample rate shape the host and the writer. State, demo setting and options are
 * applied before the output is created, so a bad setting fails without touching the target. The
 * loop then reads, measures, processes in place, measures again and writes, block by block.
 * Failures throw, and unwinding cleans up; success is reported only after the output is committed.
 */
#include "host/AudioFileCheck.h"
#include "host/Commands.h"
#include "host/DemoMix.h"
#include "host/FileArguments.h"
#include "host/HeadlessHost.h"
#include "host/ParameterOptions.h"
#include "host/RenderReport.h"
#include "host/StateFiles.h"
#include "host/StopSignals.h"
#include "host/StreamedWavWriter.h"

#include "engine/ParameterIds.h"
#include "kit/WholeFileWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
[[noreturn]] void fail (const juce::String& message)
{
    // The exception unwinds through render(), so the writer and the output are destroyed before
    // the command ends with exit code 2.
    juce::ConsoleApplication::fail ("render: " + message, 2);
    std::abort(); // fail() always throws
}

//==============================================================================
/** Where the frames come from: an audio file or the built-in demo mix. */
struct Source
{
    virtual ~Source() = default;
    // Fills the destination from its first frame. The caller keeps start + numSamples within
    // `length` and passes a buffer with `numChannels` channels.
    virtual void read (juce::AudioBuffer<float>& destination, juce::int64 start, int numSamples) = 0;

    juce::String name;
    // Both sources set these fields in their constructors, and render() sizes the host, the buffer
    // and the writer by them.
    double sampleRate = 48000.0;
    int numChannels = 2;
    juce::int64 length = 0;
};

struct FileSource : Source
{
    explicit FileSource (const juce::File& file)
    {
        // Tested before the kind of file, so that a missing input is reported as missing and not
        // as an irregular file.
        if (const auto missing = describeMissingInput (file); missing.isNotEmpty())
            fail (missing);

        // The checks and the reader each read the file from its start.
        if (! isRegularFile (file))
            fail (file.getFullPathName() + " is not a regular file (a pipe or device cannot be read more than once); save it to a file first");

        // A file that cannot be opened passes this check silently and is reported below, where no
        // reader can be made for it.
        if (auto input = file.createInputStream())
            if (const auto problem = findWavLayoutProblem (*input); problem.isNotEmpty())
                fail (file.getFullPathName() + ": " + problem);

        formats.registerFormat (new juce::WavAudioFormat(), true);
        formats.registerFormat (new juce::AiffAudioFormat(), false);
        formats.registerFormat (new juce::FlacAudioFormat(), false);

        // By its contents: the framework's file form tries only the formats the name's extension
        // gives, so a sound file named /dev/stdin or song.dat would read as "not a WAV file".
        reader.reset (formats.createReaderFor (file.createInputStream()));

        if (reader == nullptr)
        {
            // A fresh stream, because the one tried above was handed over to the format manager.
            auto input = file.createInputStream();
            fail ("cannot read " + file.getFullPathName() + " (" + (input != nullptr ? describeUnreadableAudio (*input) : juce::String ("cannot open it")) + ")");
        }

        if (const auto problem = findReaderProblem (file, formats, *reader); problem.isNotEmpty())
            fail (file.getFullPathName() + ": " + problem);

        name = file.getFullPathName();
        sampleRate = reader->sampleRate;
        numChannels = (int) reader->numChannels;
        length = reader->lengthInSamples;
    }

    void read (juce::AudioBuffer<float>& destination, juce::int64 start, int numSamples) override
    {
        // A failed read ends the command, so the render does not carry on with whatever the buffer
        // holds.
        if (! reader->read (&destination, 0, numSamples, start, true, true))
            fail ("reading " + name + " failed");
    }

    juce::AudioFormatManager formats;
    std::unique_ptr<juce::AudioFormatReader> reader;
};

/** The built-in demo mix. */
struct DemoSource : Source
{
    DemoSource()
    {
        name = "built-in demo mix";
        sampleRate = demoMixSampleRate;
        numChannels = 2;
        mix = makeDemoMix();
        length = mix.getNumSamples();
    }

    void read (juce::AudioBuffer<float>& destination, juce::int64 start, int numSamples) override
    {
        // The cast cannot lose anything: `start` stays below the mix's length, which is itself an
        // int.
        for (int ch = 0; ch < 2; ++ch)
            destination.copyFrom (ch, 0, mix, ch, (int) start, numSamples);
    }

    juce::AudioBuffer<float> mix;
};

// The setting the demo is heard with: wider, a little spread, air on the side, the bass in mono.
juce::Array<ParameterOption> demoSetting()
{
    // Only ID and value are given, so `typed` keeps its default of true and each text is read as
    // if it came from --set.
    const ParameterOption setting[] = { { ParameterIds::width, "+6 dB" }, { ParameterIds::widthAutoGain, "On" }, { ParameterIds::stereoize, "25%" }, { ParameterIds::noiseSide.amount, "-24 dB" }, { ParameterIds::noiseSide.lowCut, "2k" }, { ParameterIds::noiseSide.highCut, "12k" }, { ParameterIds::bassMono, "On" } };
    return { setting, (int) std::size (setting) };
}

//==============================================================================
struct RenderOptions
{
    // An empty File stands for a path that was not given.
    juce::File input, output, state;
    // True until an input file is seen, so it also tells parseOptions whether a second one is
    // being given.
    bool demo = true;
    juce::Array<ParameterOption> settings;
    // Used only while `varyingBlocks` is false.
    int blockSize = 512;
    bool varyingBlocks = false;
    int bitDepth = 32;
};

RenderOptions parseOptions (const juce::ArgumentList& args)
{
    RenderOptions options;

    // Takes both spellings: "--bits=16" yields the part after the first "=", while "--bits 16"
    // yields the next argument and moves `i` onto it, so the loop does not see the value as an
    // input file.
    const auto valueOf = [&args] (int& i, const juce::String& option) -> juce::String
    {
        const auto& arg = args.arguments.getReference (i);

        if (arg.text.startsWith (option + "="))
            return arg.text.fromFirstOccurrenceOf ("=", false, false);

        if (i + 1 >= args.size())
            fail ("expected a value after " + option);

        return args.arguments.getReference (++i).text;
    };

    // Needs the full name or the name followed by "=", so "--blocks" does not pass for "--block"
    // and ends as an unknown option.
    const auto is = [] (const juce::String& text, const char* option)
    { return text == option || text.startsWith (juce::String (option) + "="); };

    // Starts at 1 because argument 0 is the command itself.
    for (int i = 1; i < args.size(); ++i)
    {
        const auto text = args.arguments.getReference (i).text;

        // Parameter settings are kept in the order given, and `i` is already on the last argument
        // read when this returns true.
        if (readParameterOption (args, i, options.settings))
            continue;

        if (is (text, "--state"))
            options.state = juce::File::getCurrentWorkingDirectory().getChildFile (valueOf (i, "--state").unquoted());
        else if (is (text, "--output") || text == "-o")
        {
            // The short form takes its value only from the next argument; "-o=x.wav" ends as an
            // unknown option.
            if (const auto result = resolveOutputFile (valueOf (i, text == "-o" ? "-o" : "--output"), options.output); result.failed())
                fail (result.getErrorMessage());
        }
        else if (is (text, "--block"))
        {
            const auto value = valueOf (i, "--block");

            if (value == "vary")
                options.varyingBlocks = true;
            else if (value.containsOnly ("0123456789") && value.getIntValue() >= 1 && value.length() <= 7)
                options.blockSize = value.getIntValue();
            else
                fail ("the block size must be a whole number from 1 up, or \"vary\": " + value);
        }
        else if (is (text, "--bits"))
        {
            const auto value = valueOf (i, "--bits");

            // Compared as text, because getIntValue would read "24bit" as 24.
            if (value != "16" && value != "24" && value != "32")
                fail ("the bit depth must be 16, 24 or 32 (float): " + value);

            options.bitDepth = value.getIntValue();
        }
        else if (text.startsWith ("-"))
            fail ("unknown option " + text);
        else if (options.demo)
        {
            options.demo = false;
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile (text.unquoted());
        }
        else
            fail ("only one input file can be rendered at a time");
    }

    // Decided after the loop, because the default depends on whether an input was given:
    // "song.flac" gives "song-velk.wav" in the same folder.
    if (options.output == juce::File())
        options.output = options.demo ? juce::File::getCurrentWorkingDirectory().getChildFile ("velk-demo.wav")
                                      : options.input.getSiblingFile (options.input.getFileNameWithoutExtension() + "-velk.wav");

    // Writing onto an input would destroy it before, or while, it is read.
    for (const auto& input : { options.input, options.state })
        if (input != juce::File() && isSameFile (input, options.output))
            fail ("will not write over the input " + input.getFullPathName()
                  + (input == options.output ? juce::String() : " (the output " + options.output.getFullPathName() + " is the same file)")
                  + "; choose another output");

    if (options.output.isDirectory())
        fail (options.output.getFullPathName() + " is a directory");

    return options;
}

bool isStandardOutput (const juce::File& file)
{
    struct stat output, standardOutput;
    // Equal device and inode numbers mean the same file, which covers /dev/stdout as well as the
    // name of a file that the shell sends standard output to. If the output does not exist yet,
    // stat fails and the answer is false.
    return ::stat (file.getFullPathName().toRawUTF8(), &output) == 0 && ::fstat (STDOUT_FILENO, &standardOutput) == 0
           && output.st_dev == standardOutput.st_dev && output.st_ino == standardOutput.st_ino;
}

//==============================================================================
/** Progress on the terminal for renders that take a while; nothing when stderr is not a terminal. */
class Progress
{
public:
    void update (double fraction)
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();

        // Renders shorter than half a second show nothing; after that the line is redrawn at most
        // every 100 ms, however small the blocks.
        if (! isatty (STDERR_FILENO) || now - started < 500.0 || now - lastShown < 100.0)
            return;

        lastShown = now;
        shown = true;
        // The carriage return redraws the same line, and the trailing spaces cover what a longer
        // text left there.
        std::cerr << "\rrendering " << juce::roundToInt (fraction * 100.0) << "%   " << std::flush;
    }

    ~Progress()
    {
        // Also runs while a failure unwinds, so the error message does not land behind a leftover
        // percentage.
        if (shown)
            std::cerr << "\r                \r" << std::flush;
    }

private:
    double started = juce::Time::getMillisecondCounterHiRes(), lastShown = 0.0;
    bool shown = false;
};

void render (const juce::ArgumentList& args)
{
    // Parsing comes first, so wrong arguments fail before anything is opened or created.
    const auto options = parseOptions (args);

    std::unique_ptr<Source> source;

    if (options.demo)
        source = std::make_unique<DemoSource>();
    else
        source = std::make_unique<FileSource> (options.input);

    HeadlessHost host (source->numChannels);

    // A state file gives the whole setting, in place of the demo's; the options then change it.
    if (options.state != juce::File())
    {
        // A state that did not load ends the command; going on would render with a setting the
        // user did not ask for.
        if (const auto load = loadStateFileInto (host, options.state); ! load.wasLoaded())
            fail (options.state.getFullPathName() + ": " + load.describe());
    }
    else if (options.demo)
    {
        applyParameterOptions (host, demoSetting(), "render");
    }

    // Applied last, so these override both the state file and the demo setting.
    applyParameterOptions (host, options.settings, "render");

    // Rendering to standard output (render -o /dev/stdout | ...): the report must not end up in the audio.
    auto& report = isStandardOutput (options.output) ? std::cerr : std::cout;

    // From here a stop signal ends the render at the next block; unwinding deletes the unfinished file.
    const StopSignals stopSignals;

    // Written next to the target and moved into place only when complete; the audio writer,
    // declared after it, is destroyed first.
    Qel::WholeFileWriter output (options.output);
    std::unique_ptr<juce::AudioFormatWriter> writer;

    // Checked before a stream is asked for, so an output that cannot be opened is reported with
    // its own reason.
    if (const auto status = output.getStatus(); status.failed())
        fail (status.getErrorMessage());

    {
        // The WAV writer goes back to the header when it closes, which a pipe or a terminal cannot
        // take: there the header, known from the length, goes first.
        auto stream = output.createStream();

        if (output.canSeek())
            writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), source->sampleRate, (unsigned int) source->numChannels,
                                                                  options.bitDepth, {}, 0));
        else
            writer = createStreamedWavWriter (std::move (stream), source->sampleRate, source->numChannels, options.bitDepth, source->length);

        if (writer == nullptr)
            fail ("cannot write a " + juce::String (options.bitDepth) + "-bit WAV file at " + juce::String (source->sampleRate) + " Hz");

        // After the streamed writer's branch `stream` was already moved from and is null, so this
        // does nothing there.
        stream.release(); // the writer owns it now
    }

    // Prepared once for the largest block, as a host that knows it: preparing again mid-stream
    // would clear the delay and crossover memories and change the sound with the block option.
    const auto largest = options.varyingBlocks ? 3000 : options.blockSize;
    // The largest size covers each block below, since varying sizes run from 1 to 3000.
    host.prepare (source->sampleRate, largest);

    SignalStats inputStats, outputStats;
    // The fixed seed gives the same sequence of block sizes on each run, so a varied render can be
    // repeated.
    juce::Random blockSizes (1);
    Progress progress;
    juce::AudioBuffer<float> buffer (source->numChannels, largest);

    // An empty source skips the loop, so the progress fraction never divides by a zero length.
    for (juce::int64 position = 0; position < source->length;)
    {
        StopSignals::stopIfAsked();
        auto n = options.varyingBlocks ? 1 + blockSizes.nextInt (largest) : options.blockSize;
        // Shortens the last block to what is left: 1000 frames at 512 give blocks of 512 and 488.
        // The comparison is in 64 bits because the remainder of a long file may not fit an int.
        n = (int) juce::jmin ((juce::int64) n, source->length - position);

        // Refers to the start of `buffer` without copying, so no audio memory is allocated per
        // block.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), source->numChannels, n);
        source->read (block, position, n);
        // Measured before processing, because the host overwrites the block with its output.
        inputStats.add (block, n);

        host.process (block);

        outputStats.add (block, n);

        if (! writer->writeFromAudioSampleBuffer (block, 0, n))
        {
            // The reason is recorded on the output, and the loop is left so that commit() below
            // settles the result.
            output.fail ("the audio writer stopped at frame " + juce::String (position));
            break;
        }

        position += n;
        progress.update ((double) position / (double) source->length);
    }

    // Closing writes the header and syncs the file; only then is it known to be complete.
    StopSignals::stopIfAsked();
    // Must come before commit(): the writer may still go back to the header while closing, and the
    // file is not complete until then.
    writer.reset();

    if (const auto written = output.commit(); written.failed())
        fail (written.getErrorMessage());

    // Written only after the commit succeeded. The duration is frames over sample rate: 480000
    // frames at 48000 Hz show as 10.00 s.
    report << "rendered " << source->name << " (" << source->numChannels << (source->numChannels == 1 ? " channel, " : " channels, ")
           << source->sampleRate << " Hz, " << juce::String ((double) source->length / source->sampleRate, 2) << " s)\n"
           << "wrote " << options.output.getFullPathName() << " ("
           << (options.bitDepth == 32 ? juce::String ("32-bit float") : juce::String (options.bitDepth) + "-bit") << " WAV)\n"
           << describeRender (inputStats, outputStats) << std::flush;
}
} // namespace

void addRenderCommands (juce::ConsoleApplication& app)
{
    // The help text repeats defaults and limits that are set in parseOptions and the sources, such
    // as 512 frames and the accepted bit depths, so a change there needs one here. The last entry
    // is the function run with the arguments.
    app.addCommand ({ "render",
                      "render [input] [--output=<file>] [--state=<file>] [--set <id>=<text>]... [--set-value <id>=<0..1>]... [--block=<n>|vary] [--bits=16|24|32]",
                      "Renders an audio file (or the built-in demo) through the plug-in and writes a WAV file.",
                      "Reads a mono or stereo WAV, AIFF or FLAC file, runs it through the plug-in in host-sized blocks\n"
                      "(512 by default; \"vary\" changes the size from block to block) and writes the result at the input's\n"
                      "sample rate as a 32-bit float WAV (or 16 or 24 bits). Without an input it renders a built-in demo\n"
                      "mix with a demo setting to velk-demo.wav. Parameters are set by ID, either as typed text read by\n"
                      "the parameter (--set width=+6dB, --set noiseMidLowCut=1.5k, --set bassMono=On) or as a stored value\n"
                      "(--set-value width=0.75), after the setting of a state file (--state=<file>, as state-save writes it)\n"
                      "if one is given; a state file the plug-in ignores fails the render. The default output is\n"
                      "<input>-velk.wav beside the input. The output is written whole or not at all: a failed write\n"
                      "leaves a file already there as it was; a link is followed, and a device or pipe (/dev/null,\n"
                      "/dev/stdout) is written straight through. Interrupted (Ctrl+C), it stops within a block and\n"
                      "leaves the old output. An input whose header does not match its contents, a FLAC stream that\n"
                      "does not decode whole, other formats (Ogg among them), more than two channels or a rate outside\n"
                      "8 kHz to 768 kHz is refused, as is an output that is one of the inputs or in a folder that does\n"
                      "not exist.\n"
                      "Prints peak and RMS per channel, mid and side levels and the left/right correlation, and how\n"
                      "many input and output samples were infinite or NaN (the levels count them as silence).",
                      render });
}
