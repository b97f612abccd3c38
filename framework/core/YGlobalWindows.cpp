#include "framework/core/YGlobalWindows.h"

#include <atomic>

namespace
{
std::atomic<YEventProcessor*> GlobalWindows{nullptr};
}

YEventProcessor* YGetGlobalWindows()
{
    return GlobalWindows.load(std::memory_order_acquire);
}

void YSetGlobalWindows(YEventProcessor* windows)
{
    GlobalWindows.store(windows, std::memory_order_release);
}
