#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

/** Makes file permissions hold for the calling thread while it lives, even for root (as the tests run
    on CI), who otherwise reads and writes any file whatever its mode: drops the two capabilities that
    bypass them from the thread's effective set and gives them back after. For other users it changes
    nothing. Capabilities belong to a thread, so only work done on this thread is affected. */
class ScopedFilePermissionsEnforced
{
public:
    ScopedFilePermissionsEnforced()
    {
        header.version = _LINUX_CAPABILITY_VERSION_3;

        if (syscall (SYS_capget, &header, saved) != 0)
            return;

        __user_cap_data_struct reduced[2] = { saved[0], saved[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped = syscall (SYS_capset, &header, reduced) == 0;
    }

    ~ScopedFilePermissionsEnforced()
    {
        if (dropped)
            syscall (SYS_capset, &header, saved);
    }

private:
    __user_cap_header_struct header {};
    __user_cap_data_struct saved[2] {};
    bool dropped = false;

    ScopedFilePermissionsEnforced (const ScopedFilePermissionsEnforced&) = delete;
    ScopedFilePermissionsEnforced& operator= (const ScopedFilePermissionsEnforced&) = delete;
};
