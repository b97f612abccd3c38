#include "framework/core/YThreadLocalSlot.h"

#include <atomic>
#include <unordered_map>

// Each slot has a process-unique number that is never reused, so a value left
// by a thread in a freed slot can never show up in a later slot. Threads keep
// only non-zero values.
namespace
{
std::atomic<uintptr_t> sNextSlot{1};
thread_local std::unordered_map<uintptr_t, uintptr_t> tSlotValues;
}

YThreadLocalSlot::YThreadLocalSlot() : mSlot(sNextSlot.fetch_add(1, std::memory_order_relaxed))
{
}

YThreadLocalSlot::~YThreadLocalSlot()
{
    tSlotValues.erase(mSlot);
}

uintptr_t YThreadLocalSlot::Get() const
{
    const auto found = tSlotValues.find(mSlot);
    return found == tSlotValues.end() ? 0 : found->second;
}

void YThreadLocalSlot::Set(uintptr_t value)
{
    if (value == 0)
        tSlotValues.erase(mSlot);
    else
        tSlotValues[mSlot] = value;
}
