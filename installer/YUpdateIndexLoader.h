#pragma once

#include "framework/core/YString.h"
#include "installer/YUpdateIndex.h"

#include <cstdint>
#include <memory>

// Fetches the signed update index on a thread of its own, so that the
// window that waits for it stays responsive, within one overall deadline.
// A cancelled or overdue load is abandoned: its thread finishes on its own
// (a name look-up or a slow server cannot be cut short) and nothing of it
// is used.
class YUpdateIndexLoader
{
public:
    static constexpr int32_t DefaultDeadlineMilliseconds = 60000;

    enum class State
    {
        Loading,
        Loaded,
        Failed,    // the load's message is in GetError
        Cancelled,
        TimedOut,
    };

    YUpdateIndexLoader(const YUpdateServerAddress& address, int32_t deadlineMilliseconds);
    // Abandons a load that is still running.
    ~YUpdateIndexLoader();
    YUpdateIndexLoader(const YUpdateIndexLoader&) = delete;
    YUpdateIndexLoader& operator=(const YUpdateIndexLoader&) = delete;

    // The state now; Loading turns into TimedOut once the deadline passed.
    State Poll();
    // Waits until the load ended or the deadline passed; the state then.
    State Wait();
    // Loading ends as Cancelled; a finished load keeps its state.
    void Cancel();
    // After Loaded: the index (moved to the caller's item).
    void TakeIndex(YXmlItem& index);
    YString GetError();

private:
    struct Shared;
    std::shared_ptr<Shared> mShared;
};
