#include "framework/graphics/YWindowSystem.h"

#include "framework/core/YException.h"

int32_t YWindowSystem::MessageLoopCount()
{
    YScopedLock hold(&counterLock);
    return counter;
}

MessageLoopCounter::MessageLoopCounter(YWindowSystem* system, bool checking) : mSystem(system), mCounting(!checking)
{
    if (mSystem == nullptr)
        return;
    YScopedLock hold(&mSystem->counterLock);
    if (checking)
    {
        if (mSystem->counter > 0 && mSystem->counterOwner != std::this_thread::get_id())
            YThrowUntranslated("MessageLoopCounter not available.");
        return;
    }
    ++mSystem->counter;
    mSystem->counterOwner = std::this_thread::get_id();
}

MessageLoopCounter::~MessageLoopCounter()
{
    if (mSystem == nullptr || !mCounting)
        return;
    YScopedLock hold(&mSystem->counterLock);
    --mSystem->counter;
}
