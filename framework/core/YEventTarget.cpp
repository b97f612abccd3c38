/*
 * Maintains the links events depend on: each target's list of the events that hold handlers for
 * it, and the processor's queue with one entry per posted record. Destroying a target or a
 * processor makes the listed events drop their pointers to it. The lists change under the global
 * lock, which must be recursive because these calls nest; it is released before a queued event
 * runs.
 */
#include "framework/core/YEventTarget.h"

#include "framework/core/YSynchronizer.h"

#include <algorithm>

YEventTarget::~YEventTarget()
{
    YGlobalLockHolder hold;
    while (!events.empty())
    {
        YEventBase* first = events.front();
        // Drops all of this target's handler records at once and calls back RemoveEvent, which
        // shrinks the list being emptied; hence front() is read afresh on each pass.
        first->Disconnect(this);
        // Disconnect removes the event from the list; never spin on one that
        // did not (a record list that lost track of this target).
        if (!events.empty() && events.front() == first)
            events.erase(events.begin());
    }
}

void YEventTarget::AddEvent(YEventBase* event)
{
    YGlobalLockHolder hold;
    if (std::find(events.begin(), events.end(), event) == events.end())
        events.push_back(event);
}

void YEventTarget::RemoveEvent(YEventBase* event)
{
    YGlobalLockHolder hold;
    const auto found = std::find(events.begin(), events.end(), event);
    if (found != events.end())
        events.erase(found);
}

int32_t YEventTarget::EventCount() const
{
    YGlobalLockHolder hold;
    return static_cast<int32_t>(events.size());
}

YEventProcessor::~YEventProcessor()
{
    YGlobalLockHolder hold;
    for (YEventBase* event : pendingEvents)
        event->ForgetProcessor(this);
    pendingEvents.clear();
}

void YEventProcessor::AddPendingEvent(YEventBase* event)
{
    YGlobalLockHolder hold;
    pendingEvents.push_back(event);
    if (std::this_thread::get_id() == runner)
        ++runnerPosts;
}

void YEventProcessor::RemovePendingEvent(YEventBase* event)
{
    YGlobalLockHolder hold;
    std::erase(pendingEvents, event);
}

int32_t YEventProcessor::ProcessPendingEvents()
{
    // The entries still to run: those queued now, plus each one this thread
    // queues while running them (a nested call shares the count).
    struct Runner
    {
        YEventProcessor& processor;
        std::thread::id previous;
        explicit Runner(YEventProcessor& p) : processor(p)
        {
            YGlobalLockHolder hold;
            previous = processor.runner;
            processor.runner = std::this_thread::get_id();
        }
        ~Runner()
        {
            YGlobalLockHolder hold;
            // Restoring the earlier value lets an outer call go on counting its posts after a
            // nested one ends, also when a handler throws.
            processor.runner = previous;
        }
    };
    int64_t budget = 0;
    uint64_t postsSeen = 0;
    {
        YGlobalLockHolder hold;
        budget = static_cast<int64_t>(pendingEvents.size());
        postsSeen = runnerPosts;
    }
    Runner running(*this);
    int32_t run = 0;
    for (;;)
    {
        YEventBase* event;
        {
            YGlobalLockHolder hold;
            // With 3 entries at the start, a first handler that posts 2 more takes the budget from
            // 2 to 4. Removed entries do not lower it, hence the separate empty test.
            budget += static_cast<int64_t>(runnerPosts - postsSeen);
            postsSeen = runnerPosts;
            if (pendingEvents.empty() || budget <= 0)
                break;
            event = pendingEvents.front();
            // Taken off before it runs, so a nested call from a handler cannot run the same entry
            // again.
            pendingEvents.erase(pendingEvents.begin());
            --budget;
        }
        event->ProcessNext();
        ++run;
    }
    return run;
}

int32_t YEventProcessor::PendingCount() const
{
    YGlobalLockHolder hold;
    return static_cast<int32_t>(pendingEvents.size());
}
