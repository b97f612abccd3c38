#include "framework/shell/YNetworkJob.h"

#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"

YNetworkJob::YNetworkJob(std::function<void()> work) : work(std::move(work)) {}

YNetworkJob::~YNetworkJob()
{
    WaitFor(YSynchronizer::Infinite);
}

int32_t YNetworkJob::Thread()
{
    try {
        work();
    } catch (const YException& e) {
        failed = true;
        error = e.Message();
    }
    finished.store(true, std::memory_order_release);
    return failed ? 1 : 0;
}
