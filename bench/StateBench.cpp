// What hostile saved states and settings files can cost: the largest texts the checks let through,
// loaded as a host or the window loads them, and the check's own cost per byte.
#include "engine/PluginProcessor.h"
#include "engine/StateBlock.h"
#include "engine/XmlTextCheck.h"
#include "kit/SettingsStore.h"

#include "support/StateBlockBytes.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

namespace
{
const XmlTextCheck::Limits stateLimits;

// Every limit reached at once: as many elements, attributes and distinct names as allowed, the
// first element's id padded so that the text is as long as allowed. Most elements are PARAMs the
// processor looks at; the rest bring the other names.
juce::String worstStateText()
{
    const juce::String head ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Params>"), tail ("</Params>");
    const auto otherNames = stateLimits.maxNames - 4; // besides Params, PARAM, id and value
    juce::String children;

    for (int i = 0; i < stateLimits.maxElements - 1; ++i)
        children << "<" << (i < otherNames ? "t" + juce::String (i) : juce::String ("PARAM")) << " id=\"width\" value=\"0.5\"/>";

    jassert (2 * (stateLimits.maxElements - 1) <= stateLimits.maxAttributes);

    const auto room = (int) stateLimits.maxBytes - (int) (head + children + tail).getNumBytesAsUTF8();
    jassert (room >= 0);
    return head + children.replaceFirstOccurrenceOf ("\"width\"", "\"width" + juce::String::repeatedString ("x", room) + "\"") + tail;
}

void stateRestore (benchmark::State& state, const juce::MemoryBlock& block)
{
    if (StateBlock::read (block.getData(), (int) block.getSize()).verdict != StateBlock::Verdict::accepted)
    {
        state.SkipWithError ("the block is not accepted");
        return;
    }

    VELKAudioProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());

    state.counters["bytes"] = (double) block.getSize();
}
} // namespace

//==============================================================================
// What the processor's own block costs to restore, against the worst one it takes.
static void stateRestoreTypical (benchmark::State& state)
{
    VELKAudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    stateRestore (state, block);
}
BENCHMARK (stateRestoreTypical)->Unit (benchmark::kMicrosecond);

static void stateRestoreWorstAccepted (benchmark::State& state) { stateRestore (state, makeStateBlock (worstStateText())); }
BENCHMARK (stateRestoreWorstAccepted)->Unit (benchmark::kMicrosecond);

// 50 MB with no zero byte in it: refused on its size, before anything is copied.
static void stateRestoreRefusedHuge (benchmark::State& state)
{
    const auto block = makeHugeStateBlock (50 * 1024 * 1024);

    VELKAudioProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());
}
BENCHMARK (stateRestoreRefusedHuge)->Unit (benchmark::kMicrosecond);

// The check alone on ever longer texts, with the size, element and attribute limits lifted so that
// it reads them whole: its time per byte must not grow with the text. The names are bounded by their
// limit whatever the text, so the second variant uses them all, cycling through them.
static void xmlTextCheckScaling (benchmark::State& state)
{
    const auto bytes = (int) state.range (0);
    const auto allNames = state.range (1) != 0;
    const auto cycle = (stateLimits.maxNames - 1) / 2; // an element name and an attribute name each, and Params

    juce::MemoryOutputStream out;
    out << "<Params>";
    int elements = 0;

    while ((int) out.getDataSize() < bytes - 64)
    {
        if (allNames)
            out << "<e" << elements % cycle << " a" << elements % cycle << "=\"1\"/>";
        else
            out << "<PARAM id=\"width\" value=\"0.5\"/>";

        ++elements;
    }

    out << "</Params>";
    const auto text = out.toUTF8();

    XmlTextCheck::Limits unlimited;
    unlimited.maxBytes = (size_t) bytes * 2;
    unlimited.maxElements = elements + 1;
    unlimited.maxAttributes = elements * 2;

    if (XmlTextCheck::findProblem (text, unlimited).isNotEmpty())
    {
        state.SkipWithError ("the text is refused");
        return;
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (XmlTextCheck::findProblem (text, unlimited));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
    state.SetComplexityN (bytes);
}
BENCHMARK (xmlTextCheckScaling)
    ->ArgNames ({ "bytes", "allNames" })
    ->ArgsProduct ({ { 64 << 10, 256 << 10, 1 << 20, 4 << 20 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

// Opening the settings store on the largest file it reads (as the window does when it opens): the
// check, then the framework's parser and its key list, then one value read.
static void settingsOpenWorstAccepted (benchmark::State& state)
{
    const TempHome home;
    const auto file = home.settingsFile ("VELK-bench");

    // As many keys as allowed, long values filling the size limit.
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n");
    const auto keys = 255;
    const auto valueLength = (64 * 1024 - 200) / keys - 40;

    for (int i = 0; i < keys; ++i)
        text << "  <VALUE name=\"key" << i << "\" val=\"" << juce::String::repeatedString ("v", valueLength) << "\"/>\n";

    text << "</PROPERTIES>\n";
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);

    for (auto _ : state)
    {
        Qel::SettingsStore store ("VELK-bench");
        benchmark::DoNotOptimize (store.getUserSettings()->getIntValue ("width", 400));
    }

    // A file that failed the check would have been moved aside: the figure would mean nothing.
    if (! file.existsAsFile() || file.getSiblingFile (file.getFileName() + ".bad").exists())
        state.SkipWithError ("the file was refused");

    state.counters["bytes"] = (double) text.getNumBytesAsUTF8();
}
BENCHMARK (settingsOpenWorstAccepted)->Unit (benchmark::kMicrosecond);

// One change of the window's side as a layout writes it, in a file as the window leaves it: the
// change merged into the file read again, under the lock between processes, written whole and synced.
void settingsChangeWritten (benchmark::State& state)
{
    const TempHome home;
    Qel::SettingsStore store ("VELK-bench");

    for (const auto* key : { "theme", "fps", "custom_theme_background", "custom_theme_text", "custom_theme_dimmed", "custom_theme_accent" })
        store.setStringValue (key, "1");

    int side = 400;

    for (auto _ : state)
        store.setIntValue ("width", side = side == 400 ? 401 : 400);

    if (! home.settingsFile ("VELK-bench").existsAsFile() || store.getUserSettings()->needsToBeSaved())
        state.SkipWithError ("the change was not written");
}
BENCHMARK (settingsChangeWritten)->Unit (benchmark::kMicrosecond);
