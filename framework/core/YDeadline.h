// One overall time limit for a piece of work, which its owner can also end
// early (Cancel). The thread doing the work installs it (Scope); the
// blocking waits of that thread (the network sockets) then end by the
// deadline, and a cancellation ends them within a slice.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

class YDeadline
{
public:
    // The longest single wait while a deadline is installed, so that a
    // cancellation is seen soon.
    static constexpr int32_t SliceMs = 50;

    explicit YDeadline(int32_t milliseconds);

    // Any thread.
    void Cancel() { cancelled.store(true, std::memory_order_release); }
    bool IsCancelled() const { return cancelled.load(std::memory_order_acquire); }
    // Passed or cancelled.
    bool Expired() const { return IsCancelled() || RemainingMs() <= 0; }
    int32_t RemainingMs() const;
    // Throws "The operation has been cancelled." or "The operation took too
    // long and has been stopped." (network error) once expired.
    void Check() const;

    // The deadline the calling thread works under; null when none.
    static const YDeadline* Current();
    // The current deadline's Check; nothing without one.
    static void CheckCurrent();
    // A wait of the calling thread: waitMs, cut to what the current
    // deadline leaves (at least 1 while it has not expired).
    static int32_t Bound(int32_t waitMs);

    // A wait of at most waitMs in total made of calls wait(ms) of at most a
    // slice each while a deadline is installed (one call of waitMs without
    // one). wait returns timedOut to go on waiting; anything else ends the
    // wait with it. Returns timedOut when the whole wait passed; throws when
    // the deadline ends first.
    template <class Wait>
    static int32_t SlicedWait(int32_t waitMs, int32_t timedOut, Wait&& wait)
    {
        const YDeadline* deadline = Current();
        if (deadline == nullptr)
            return wait(waitMs);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            deadline->Check();
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (waitMs > 0 && left <= 0)
                return timedOut;
            int32_t slice = SliceMs;
            if (waitMs > 0 && left < slice)
                slice = static_cast<int32_t>(left);
            if (deadline->RemainingMs() < slice)
                slice = deadline->RemainingMs() > 0 ? deadline->RemainingMs() : 1;
            const int32_t result = wait(slice);
            if (result != timedOut)
                return result;
        }
    }

    // Installs a deadline for the calling thread until the scope ends.
    class Scope
    {
    public:
        explicit Scope(const YDeadline& deadline);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const YDeadline* previous;
    };

private:
    std::chrono::steady_clock::time_point end;
    std::atomic<bool> cancelled{false};
};
