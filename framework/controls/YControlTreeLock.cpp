#include "framework/controls/YControlTreeLock.h"

const char* YControlTreeLock::Refusal(uint32_t mode)
{
    // Another upgrader is waiting when some waiting writer holds reads; this
    // thread is not waiting yet, so those reads are another thread's.
    const bool upgrade = mode != Read && OwnWrites() == 0 && OwnReads() > 0;
    return upgrade && waitingWriterReads > 0 ? UpgradeRefused : nullptr;
}

bool YControlTreeLock::CanAcquire(uint32_t mode)
{
    if (mode == Read)
        return YERWLock::CanAcquire(mode);
    return OwnWrites() > 0 || (writers <= 0 && readers == OwnReads());
}
