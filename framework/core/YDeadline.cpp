/*
 * Limits a thread's work by an end time on the steady clock, which changes of the system time do
 * not move. Scope points a thread-local at the caller's deadline, which must outlive the scope.
 * Current, CheckCurrent and Bound read that pointer, and a nested scope puts the outer one back.
 */
#include "framework/core/YDeadline.h"

#include "framework/core/YException.h"

namespace {

thread_local const YDeadline* tCurrent = nullptr;

} // namespace

YDeadline::YDeadline(int32_t milliseconds)
    : end(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds))
{
}

int32_t YDeadline::RemainingMs() const
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    return left <= 0 ? 0 : left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left);
}

void YDeadline::Check() const
{
    if (IsCancelled())
        YThrow("The operation has been cancelled.", YException::NetworkError);
    if (RemainingMs() <= 0)
        YThrow("The operation took too long and has been stopped.", YException::NetworkError);
}

const YDeadline* YDeadline::Current()
{
    return tCurrent;
}

void YDeadline::CheckCurrent()
{
    if (tCurrent != nullptr)
        tCurrent->Check();
}

int32_t YDeadline::Bound(int32_t waitMs)
{
    if (tCurrent == nullptr)
        return waitMs;
    const int32_t left = tCurrent->RemainingMs();
    // A waitMs of 0 or less sets no limit: with 200 ms left, Bound(0) gives 200 and Bound(50)
    // gives 50.
    const int32_t bounded = waitMs <= 0 || left < waitMs ? left : waitMs;
    return bounded > 0 ? bounded : 1;
}

YDeadline::Scope::Scope(const YDeadline& deadline) : previous(tCurrent)
{
    tCurrent = &deadline;
}

YDeadline::Scope::~Scope()
{
    tCurrent = previous;
}
