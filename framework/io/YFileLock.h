// An exclusive lock shared by every process that writes one file, held on
// a companion file ("<file>.lock") that stays beside it. The system drops
// the lock of a process that ends, however it ends.
#pragma once

#include "framework/core/YString.h"

#include <cstdint>

class YFileLock
{
public:
    // Waits up to timeoutMs for the lock of the file at path; throws when it
    // cannot be had (the folder is not writable, or another process keeps
    // holding it).
    explicit YFileLock(const YString& path, int32_t timeoutMs = DefaultTimeout);
    ~YFileLock();
    YFileLock(const YFileLock&) = delete;
    YFileLock& operator=(const YFileLock&) = delete;

    static constexpr int32_t DefaultTimeout = 10000;

private:
    intptr_t mHandle = -1;
};
