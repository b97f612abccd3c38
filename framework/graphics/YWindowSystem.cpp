/*
 * Holds the parts of a window system that do not depend on the platform: keeping a back buffer in
 * step with its window before painting, and the message-loop counter. MessageLoopCounter scopes
 * raise and lower the counter under counterLock, and checking scopes compare its owner with the
 * calling thread.
 */
#include "framework/graphics/YWindowSystem.h"

#include "framework/core/YException.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YWindowClient.h"

bool YWindowSystem::PaintBackBuffer(YWindowClient& window, YBitmap& back, YDrawerToYBitmap& drawer,
                                    const char* entryName)
{
    const YPoint size = window.GetEffectiveSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    // A new bitmap holds none of the old picture, so the whole window must be marked dirty before
    // PaintDirty runs.
    if (back.Width() != size.x || back.Height() != size.y)
    {
        back.Free();
        back.CreateSystemBitmap(size.x, size.y, true);
        drawer.SetTarget(&back);
        window.MarkAllDirty();
    }
    YEntryGuard(entryName, [&] { window.PaintDirty(back); });
    return true;
}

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
        // A counter of 0, or a scope of the calling thread itself, passes, so nested calls on one
        // thread are not refused.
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
