#include "framework/core/YSynchronizer.h"

#include "framework/core/YException.h"

#include <atomic>

void YScopedLock::ThrowNotAcquired()
{
    throw YException(YString(), "Could not acquire mutex.", 0);
}

namespace
{
// Built on first use, so that static objects of other files may take the
// global lock while they are constructed; destroyed at static tear-down.
YLock& StaticGlobalLock()
{
    static YLock lock;
    return lock;
}

std::atomic<YSynchronizer*> sReplacedGlobalLock{nullptr};
}

YSynchronizer* YGlobalLock::Get()
{
    YSynchronizer* replaced = sReplacedGlobalLock.load(std::memory_order_acquire);
    return replaced != nullptr ? replaced : &StaticGlobalLock();
}

void YGlobalLock::Set(YSynchronizer* synchronizer)
{
    sReplacedGlobalLock.store(synchronizer, std::memory_order_release);
}

void YGlobalLock::Enter()
{
    Get()->Acquire(YSynchronizer::Infinite);
}

void YGlobalLock::Leave()
{
    Get()->Release();
}
