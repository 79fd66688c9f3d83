#pragma once

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

/** A full disk without mounting one: lowers this process's file-size limit (RLIMIT_FSIZE) for its
    lifetime and ignores SIGXFSZ, so that a write past the limit fails with EFBIG (a write across
    it is cut short first). Child processes started meanwhile inherit both. Files already longer
    than the limit stay as they are; only writes beyond it fail. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);

        auto limited = previous;
        limited.rlim_cur = std::min (bytes, previous.rlim_max);
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous {};
    void (*previousHandler) (int) = SIG_DFL;
};
