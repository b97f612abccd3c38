#pragma once

#include "framework/core/YObject.h"

#include <cstdint>
#include <thread>
#include <vector>

class YEventTarget;
class YEventProcessor;

// Common base of every event: what targets and the event processor need to
// know of an event, whatever its parameter type.
class YEventBase
{
public:
    virtual ~YEventBase() = default;
    // Delivers the oldest posted record (user-interface thread).
    virtual void ProcessNext() = 0;
    // Drops every posted record and its entries in the processor's queue.
    virtual void CancelPending() = 0;
    // Removes every handler record of the target.
    virtual void Disconnect(YEventTarget* target) = 0;

protected:
    friend class YEventProcessor;
    // The processor is going away: drop the records posted through it.
    // Called with the global lock held.
    virtual void ForgetProcessor(YEventProcessor* windows) = 0;
};

// Base of every object that receives events. It remembers each event that
// holds a handler for it, so that its destruction disconnects it everywhere.
// Destroy targets on the thread that runs the queued events (or while no
// delivery is in progress): a handler is then never called on a dead target.
class YEventTarget : public YObject
{
public:
    YEventTarget() = default;
    YEventTarget(const YEventTarget&) = delete;
    YEventTarget& operator=(const YEventTarget&) = delete;
    ~YEventTarget() override;

    // Appends the event unless it is listed already.
    void AddEvent(YEventBase* event);
    // Removes the first occurrence of the event when present.
    void RemoveEvent(YEventBase* event);
    int32_t EventCount() const;

private:
    std::vector<YEventBase*> events;
};

// The queue of events with posted records, one entry per record, in posting
// order. The window manager derives from it; SetPendingFlag is how a poster
// outside the user-interface thread asks for a wake-up (empty here).
class YEventProcessor
{
public:
    YEventProcessor() = default;
    YEventProcessor(const YEventProcessor&) = delete;
    YEventProcessor& operator=(const YEventProcessor&) = delete;
    // Events still queued here drop the records posted through this processor.
    virtual ~YEventProcessor();

    virtual void SetPendingFlag() {}

    void AddPendingEvent(YEventBase* event);
    // Removes every entry of the event.
    void RemovePendingEvent(YEventBase* event);
    // Runs the queued events, oldest first: those queued when it starts and
    // those its handlers queue meanwhile, until none of them is left; what
    // other threads queue meanwhile waits for the next call, so a thread
    // that posts faster than the handlers run cannot keep it from
    // returning. Returns the number of entries run. Only the user-interface
    // thread calls it.
    int32_t ProcessPendingEvents();
    int32_t PendingCount() const;

private:
    std::vector<YEventBase*> pendingEvents;
    // The thread inside ProcessPendingEvents and the entries it queued
    // itself (guarded by the global lock).
    std::thread::id runner;
    uint64_t runnerPosts = 0;
};
