#pragma once

#include "framework/core/YSynchronizer.h"

#include <cstdint>
#include <unordered_map>

// Maps small numeric handles to live objects. Native messages that must
// name an object (a window to invalidate, a control whose timer fired) carry
// a handle from this table instead of the object's address, so a message
// forged by another process can only ever reach an object that is alive and
// registered. Handles are never reused while the table exists, so a stale
// handle resolves to nothing. Any thread may call every operation.
class YHandleTable
{
public:
    YHandleTable() = default;
    YHandleTable(const YHandleTable&) = delete;
    YHandleTable& operator=(const YHandleTable&) = delete;

    // The object's handle, registering it when it has none; 0 for null.
    intptr_t Register(void* object);
    // The object's handle, or 0 when it is not registered.
    intptr_t Find(void* object) const;
    // The registered object of a handle, or null.
    void* Resolve(intptr_t handle) const;
    // Forgets the object (nothing when it is not registered).
    void Unregister(void* object);
    int32_t Count() const;

private:
    static constexpr intptr_t FirstHandle = 1;
    static constexpr intptr_t LastHandle = INTPTR_MAX;

    mutable YLock mLock;
    intptr_t mNext = FirstHandle;
    std::unordered_map<intptr_t, void*> mObjects;
    std::unordered_map<void*, intptr_t> mHandles;
};
