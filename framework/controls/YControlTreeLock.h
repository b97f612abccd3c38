#pragma once

#include "framework/core/YSynchronizationObject.h"

// The reader/writer lock of a control tree, created by the window at its top.
// Recursive per thread like YERWLock (a writer may also read), with one rule
// of its own for a thread that holds the lock shared and then asks for it
// exclusively (an upgrade, as when an event handler reading the tree calls a
// setter):
//
// - An upgrade is granted only once the upgrading thread is the lock's only
//   reader: a writer never runs while another thread holds a read, even one
//   that is itself waiting to write.
// - One upgrade waits at a time. A thread that holds reads and asks for the
//   write while another reader already waits to upgrade would wait for that
//   reader, which waits for it: instead its request is refused at once with
//   the YException "The control tree is being changed by another thread."
//   (code 0). Its handler unwinds, its reads are released, and the first
//   upgrade goes on.
// - Writers that hold nothing and new readers wait as for YERWLock (a thread
//   that holds nothing gets no read while a writer holds or waits).
//
// So the lock never deadlocks by upgrades, and a writer never sees another
// thread inside a read. Threads other than the user-interface thread should
// only take it exclusively without holding it shared (or post events), so
// that they are never the refused side.
class YControlTreeLock : public YERWLock
{
public:
    static constexpr const char* UpgradeRefused = "The control tree is being changed by another thread.";

    YControlTreeLock() = default;

protected:
    const char* Refusal(uint32_t mode) override;
    bool CanAcquire(uint32_t mode) override;
};
