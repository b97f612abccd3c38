#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// Holds a file open for reading so that nobody can change, rename or delete
// it while the lock lasts (on Windows: a handle that shares reading only).
// A file is checked and then used under one lock, so the bytes that were
// checked are the bytes used. Elsewhere the lock keeps the file open only.
class YFileReadLock
{
public:
    YFileReadLock() = default;
    ~YFileReadLock() { Release(); }
    YFileReadLock(const YFileReadLock&) = delete;
    YFileReadLock& operator=(const YFileReadLock&) = delete;

    // False when the file cannot be opened so (missing, or already open for
    // writing elsewhere).
    bool Acquire(const YString& path);
    void Release();
    bool IsHeld() const { return mHandle != InvalidHandle; }

private:
    static constexpr intptr_t InvalidHandle = -1;
    intptr_t mHandle = InvalidHandle;
};
