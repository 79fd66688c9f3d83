#pragma once

/** Lets a long command stop cleanly on SIGINT, SIGTERM, SIGHUP or SIGQUIT (a SIGHUP ignored from the
    start, as under nohup, stays ignored). While an instance lives those signals only set a flag (all
    a handler may safely do); the command polls it with
    stopIfAsked() between its steps, which throws Stopped, so that whatever was being written is
    removed as the stack unwinds. runHostTool catches that, and main then ends the tool as the
    signal would have (endAsTheSignalWould), so that the caller sees the usual status. */
class StopSignals
{
public:
    /** Thrown by stopIfAsked(). */
    struct Stopped
    {
        int signal;
    };

    StopSignals();
    ~StopSignals();

    /** Throws Stopped when one of the signals has arrived. */
    static void stopIfAsked();

    /** The signal that arrived while an instance lived, or 0. */
    static int received() noexcept;

    /** Ends the process with the signal's default action, as if no handler had ever caught it. */
    [[noreturn]] static void endAsTheSignalWould (int signal);

    StopSignals (const StopSignals&) = delete;
    StopSignals& operator= (const StopSignals&) = delete;
};
