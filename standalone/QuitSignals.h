#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Turns SIGINT and SIGTERM into a call on the message thread, so that Ctrl+C in a terminal or a
    session manager's stop quits the application through its ordinary path. The handler only
    writes a byte to a pipe that the message loop watches; the previous handlers come back when
    this is destroyed. One instance per process. */
class QuitSignals
{
public:
    /** Starts catching both signals; onQuitRequested runs on the message thread after a signal
        (signals that arrive close together may come as one call). */
    explicit QuitSignals (std::function<void()> onQuitRequested);
    ~QuitSignals();

private:
    void takeSignals (int fd);

    std::function<void()> onQuit;
    int pipeEnds[2] { -1, -1 };

    JUCE_DECLARE_NON_COPYABLE (QuitSignals)
};
