#include "framework/core/YEventTarget.h"

#include "framework/core/YSynchronizer.h"

#include <algorithm>

YEventTarget::~YEventTarget()
{
    YGlobalLockHolder hold;
    while (!events.empty())
    {
        YEventBase* first = events.front();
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
}

void YEventProcessor::RemovePendingEvent(YEventBase* event)
{
    YGlobalLockHolder hold;
    std::erase(pendingEvents, event);
}

int32_t YEventProcessor::ProcessPendingEvents()
{
    int32_t run = 0;
    for (;;)
    {
        YEventBase* event;
        {
            YGlobalLockHolder hold;
            if (pendingEvents.empty())
                break;
            event = pendingEvents.front();
            pendingEvents.erase(pendingEvents.begin());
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
