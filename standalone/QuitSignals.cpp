/*
 * Carries a signal to the message thread through a non-blocking pipe. The constructor opens the
 * pipe, publishes its write end and has the event loop watch the read end before it installs the
 * handler, so a caught signal finds the pipe ready. The destructor puts the old handlers back
 * first and closes the pipe last, for the same reason.
 */
#include "standalone/QuitSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace
{
constexpr int caughtSignals[] = { SIGINT, SIGTERM };

// Written by the handler, which may use nothing but async-signal-safe calls.
volatile std::sig_atomic_t writeEnd = -1;
struct sigaction previous[std::size (caughtSignals)];

void onSignal (int)
{
    const auto savedErrno = errno;
    const char byte = 1;
    // A full pipe makes this fail instead of block, and nothing is lost: the bytes already waiting
    // will bring the call.
    [[maybe_unused]] const auto written = ::write (writeEnd, &byte, 1);
    errno = savedErrno;
}
} // namespace

QuitSignals::QuitSignals (std::function<void()> onQuitRequested) : onQuit (std::move (onQuitRequested))
{
    jassert (writeEnd < 0);

    if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    writeEnd = pipeEnds[1];

    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [this] (int fd)
                                              { takeSignals (fd); });

    // Replaces the framework's own SIGINT handler, which quits without the application's say.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;

    for (size_t i = 0; i < std::size (caughtSignals); ++i)
        sigaction (caughtSignals[i], &action, &previous[i]);
}

void QuitSignals::takeSignals (int fd)
{
    char bytes[16];
    auto received = false;

    // Empties the pipe, so signals that piled up give one call; O_NONBLOCK ends the loop once
    // nothing is left.
    while (::read (fd, bytes, sizeof (bytes)) > 0)
        received = true;

    if (received)
        onQuit();
}

QuitSignals::~QuitSignals()
{
    if (pipeEnds[0] < 0)
        return;

    for (size_t i = 0; i < std::size (caughtSignals); ++i)
        sigaction (caughtSignals[i], &previous[i], nullptr);

    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    writeEnd = -1;
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
}
