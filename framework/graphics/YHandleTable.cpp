/*
 * Two maps mirror each other, object to handle and handle to object, and change together under one
 * lock, so both directions are a single hash lookup.
 */
#include "framework/graphics/YHandleTable.h"

#include "framework/core/YException.h"

intptr_t YHandleTable::Register(void* object)
{
    if (object == nullptr)
        return 0;
    YScopedLock hold(&mLock);
    auto found = mHandles.find(object);
    if (found != mHandles.end())
        return found->second;
    // Checked before the increment, which would otherwise overflow; LastHandle itself is never
    // given out.
    if (mNext == LastHandle)
        YThrowUntranslated("Handle table exhausted.");
    const intptr_t handle = mNext++;
    mObjects.emplace(handle, object);
    mHandles.emplace(object, handle);
    return handle;
}

intptr_t YHandleTable::Find(void* object) const
{
    YScopedLock hold(&mLock);
    auto found = mHandles.find(object);
    return found == mHandles.end() ? 0 : found->second;
}

void* YHandleTable::Resolve(intptr_t handle) const
{
    YScopedLock hold(&mLock);
    auto found = mObjects.find(handle);
    return found == mObjects.end() ? nullptr : found->second;
}

void YHandleTable::Unregister(void* object)
{
    YScopedLock hold(&mLock);
    auto found = mHandles.find(object);
    if (found == mHandles.end())
        return;
    // Erased first, since the handle is read from the entry the next line destroys. mNext stays
    // put: an object that had handle 1 gets a new one if registered again.
    mObjects.erase(found->second);
    mHandles.erase(found);
}

int32_t YHandleTable::Count() const
{
    YScopedLock hold(&mLock);
    return static_cast<int32_t>(mObjects.size());
}
