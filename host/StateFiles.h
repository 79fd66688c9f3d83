#pragma once

#include "host/HeadlessHost.h"

/** What became of handing a state file to an instance. */
struct StateFileLoad
{
    enum class Outcome
    {
        loaded, // the processor took the state
        ignored, // the processor ignored it (parameters unchanged); `reason` says why
        unreadable // the file could not be read
    };

    Outcome outcome = Outcome::unreadable;
    juce::String reason;

    /** The file's bytes as handed to the processor (empty when it could not be read). */
    juce::MemoryBlock block;

    bool wasLoaded() const noexcept { return outcome == Outcome::loaded; }

    /** "loaded", "ignored: <reason>" or "cannot read: <reason>". */
    juce::String describe() const;
};

/** The most a state file may hold: a block's header, the largest text the plug-in takes, its zero
    byte, and as much again for what a host may keep after it. A larger file (or a pipe or device
    that gives more) is refused unread, in constant memory. */
constexpr juce::int64 largestStateFile = 128 * 1024;

/** Hands the file's bytes to the instance as a host restoring a project does, and tells whether
    the processor took them (and why not). */
StateFileLoad loadStateFileInto (HeadlessHost& host, const juce::File& file);

/** Writes the instance's current state block to the file, whole or not at all. */
juce::Result saveStateFile (HeadlessHost& host, const juce::File& file);
