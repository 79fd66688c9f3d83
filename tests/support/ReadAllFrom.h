#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <future>
#include <poll.h>
#include <unistd.h>

/** Reads what arrives at a descriptor (up to `limit` bytes, until the far end closes, or until
    nothing has come for ten seconds) on a thread of its own, then closes it: the far end of a pipe or
    a terminal that a writer writes to. The wait keeps a writer that never comes from hanging a test.
    A pipe's read end may be opened without waiting (O_NONBLOCK) before its writer comes. */
inline std::future<juce::MemoryBlock> readAllFrom (int handle, size_t limit = SIZE_MAX)
{
    return std::async (std::launch::async, [handle, limit]
                       {
                           juce::MemoryBlock received;
                           char buffer[65536];
                           pollfd waiting { handle, POLLIN, 0 };

                           while (received.getSize() < limit && ::poll (&waiting, 1, 10000) > 0)
                           {
                               const auto n = ::read (handle, buffer, std::min (sizeof (buffer), limit - received.getSize()));

                               if (n > 0)
                                   received.append (buffer, (size_t) n);
                               else if (n == 0 || errno != EAGAIN)
                                   break;
                           }

                           ::close (handle);
                           return received; });
}
