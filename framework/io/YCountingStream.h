#pragma once

#include "framework/io/YStream.h"

#include <cstdint>

// A write-only stream that counts the bytes written to it, passing them on
// to next when there is one: the size of a document without keeping it.
class YCountingStream : public YStream
{
public:
    explicit YCountingStream(YStream* next = nullptr) : next(next) {}
    int32_t Write(const void* bytes, int32_t count) override
    {
        if (next != nullptr)
            next->Write(bytes, count);
        written += count;
        return count;
    }
    int64_t written = 0;

private:
    YStream* next;
};
