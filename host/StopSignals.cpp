#include "host/StopSignals.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace
{
constexpr int stopSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT };

volatile std::sig_atomic_t receivedSignal = 0;
struct sigaction previousActions[std::size (stopSignals)];

void noteSignal (int signal)
{
    receivedSignal = signal;
}
} // namespace

StopSignals::StopSignals()
{
    // Without SA_RESTART: a call that waits (a pipe nobody reads yet) returns instead of waiting on.
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset (&action.sa_mask);

    // A hangup ignored from the start stays ignored: a render started under nohup outlives its
    // terminal. The others are asked for on purpose, even of a job its shell started ignoring them.
    for (size_t i = 0; i < std::size (stopSignals); ++i)
        if (sigaction (stopSignals[i], nullptr, &previousActions[i]) == 0 && ! (stopSignals[i] == SIGHUP && previousActions[i].sa_handler == SIG_IGN))
            sigaction (stopSignals[i], &action, nullptr);
}

StopSignals::~StopSignals()
{
    for (size_t i = 0; i < std::size (stopSignals); ++i)
        sigaction (stopSignals[i], &previousActions[i], nullptr);
}

void StopSignals::stopIfAsked()
{
    if (const auto signal = receivedSignal; signal != 0)
        throw Stopped { signal };
}

int StopSignals::received() noexcept
{
    return receivedSignal;
}

void StopSignals::endAsTheSignalWould (int signal)
{
    std::cout << std::flush;
    std::cerr << std::flush;

    std::signal (signal, SIG_DFL);
    sigset_t only;
    sigemptyset (&only);
    sigaddset (&only, signal);
    sigprocmask (SIG_UNBLOCK, &only, nullptr);
    std::raise (signal);

    // Only reached if the default action does not end the process.
    _exit (128 + signal);
}
