#pragma once

#include "framework/core/YObject.h"

#include <cstdint>

// A tagged object pointer: kind 2 owns the object (deleted on Reset and
// destruction); any other kind only refers to it.
struct YObjectHolder
{
    static constexpr int32_t Owned = 2;

    int32_t kind = 0;
    YObject* object = nullptr;

    YObjectHolder() = default;
    YObjectHolder(const YObjectHolder&) = delete;
    YObjectHolder& operator=(const YObjectHolder&) = delete;
    ~YObjectHolder() { Reset(); }

    void Reset()
    {
        YObject* held = object;
        bool owned = kind == Owned;
        object = nullptr;
        kind = 0;
        if (owned)
            delete held;
    }
    void Set(YObject* value, int32_t ownership)
    {
        Reset();
        object = value;
        kind = ownership;
    }
};
