/*
 * Ties the module's lifetime to one atomic count: counting up first makes sure the module exists,
 * and the last count down destroys it.
 */
#include "framework/plugin/YPluginInstances.h"

#include "framework/module/YModuleInstance.h"

#include <atomic>

namespace {

std::atomic<int32_t> liveInstances{0};

} // namespace

namespace YPluginInstances {

void Acquire()
{
    YEnsureModuleInstance();
    liveInstances.fetch_add(1, std::memory_order_acq_rel);
}

void Release()
{
    // fetch_sub answers the count before the subtraction, so 1 means this was the last instance.
    if (liveInstances.fetch_sub(1, std::memory_order_acq_rel) <= 1)
        YDestroyModuleInstance();
}

int32_t Count()
{
    return liveInstances.load(std::memory_order_acquire);
}

} // namespace YPluginInstances
