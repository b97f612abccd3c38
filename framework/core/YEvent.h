#pragma once

#include "framework/core/YEventTarget.h"
#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"

#include <cstdint>
#include <type_traits>
#include <vector>

// Typed events. An event keeps a list of handlers (target, member function)
// and a queue of posted parameter records. Any thread may post; the event
// processor (the window manager) later runs the queued events on the
// user-interface thread, and each run delivers the oldest posted record to
// every handler. Handler lists, posted queues and target lists change only
// under YGlobalLock; handlers are called without it, so a handler may post,
// connect other events and take the global lock itself.
//
// Every parameter record begins with the processor through which it was posted.

struct YOnThreadNotifyParams
{
    YEventProcessor* windows;
    intptr_t data;
};

struct YOnNotifyParams
{
    YEventProcessor* windows;
    intptr_t data;
};

template <class Item>
struct YOnItemParams
{
    YEventProcessor* windows;
    intptr_t data;
    Item item;
};

struct YOnPluginParameterChangeParams
{
    YEventProcessor* windows;
    intptr_t data;
    intptr_t value1;
    intptr_t value2;
};

struct YOnKeyboardShortcutParams
{
    YEventProcessor* windows;
    intptr_t first;    // 0 from every poster
    intptr_t control;  // the control that posts
    int32_t key;
    int32_t modifiers; // low byte used
    intptr_t word1;
    intptr_t word2;
    int32_t kind;      // low byte used
    intptr_t user1;    // filled from the matched handler on delivery
    intptr_t user2;
};

// Handler kind without extra fields: every handler receives every record.
struct YHandlerNoAdditionals
{
    template <class Params>
    bool Accept(Params&) const
    {
        return true;
    }
};

// Handler kind of keyboard shortcuts: a handler receives a record only when
// kind and key are equal and the modifier state passes its mask. With
// `subset` set every mask bit must be present in the state; with it clear the
// state must equal the mask. The three lowest modifier bits never count.
struct YKeyboardShortcut
{
    static constexpr int32_t IgnoredModifierBits = 0x7;

    int32_t keyCode = 0;
    uint8_t modifierMask = 0;
    uint8_t subset = 0;
    uint8_t kind = 0;
    intptr_t user1 = 0;
    intptr_t user2 = 0;

    bool Matches(int32_t key, int32_t modifiers, int32_t eventKind) const;
    // Matches the record and, when it does, hands this handler's user words on.
    bool Accept(YOnKeyboardShortcutParams& params) const;
};

// YEventTarget comes first: an event is the target of another event's
// Forward without a this-adjusting member pointer.
template <class Params, class Handler = YHandlerNoAdditionals>
class YEvent : public YEventTarget, public YEventBase
{
public:
    using Member = void (YEventTarget::*)(const Params&);

    YEvent() = default;
    YEvent(const YEvent&) = delete;
    YEvent& operator=(const YEvent&) = delete;

    ~YEvent() override
    {
        YGlobalLockHolder hold;
        if (pending != nullptr)
            pending->RemovePendingEvent(this);
        for (const Record& record : handlers)
            record.target->RemoveEvent(this);
        handlers.clear();
        posted.clear();
    }

    // Appends a handler record; a target may be connected several times and
    // each connection gets its own record.
    template <class Target>
    void Connect(Target* target, void (Target::*member)(const Params&), const Handler& handler = Handler())
    {
        static_assert(std::is_base_of_v<YEventTarget, Target>, "event targets derive from YEventTarget");
        YEventTarget* base = target;
        YGlobalLockHolder hold;
        handlers.push_back(Record{handler, base, static_cast<Member>(member), ++lastSerial});
        base->AddEvent(this);
    }

    // Queues a record for the processor; false (and nothing queued) when the
    // event has no handler or no processor is given. Posting does not wake the user-interface thread:
    // posters outside it call the processor's SetPendingFlag.
    bool Post(YEventProcessor* windows, const Params& params)
    {
        YGlobalLockHolder hold;
        if (handlers.empty() || windows == nullptr)
            return false;
        pending = windows;
        posted.push_back(params);
        posted.back().windows = windows;
        windows->AddPendingEvent(this);
        return true;
    }

    template <class... Words>
    bool Post(YEventProcessor* windows, Words... words)
    {
        return Post(windows, Params{windows, words...});
    }

    // Post, unless a record that same(record) accepts waits already: a
    // poster that only tells "this changed" (the handler reads the current
    // state) keeps at most one record per subject queued, however fast it
    // posts. True when such a record waits.
    template <class Same>
    bool PostUnlessWaiting(YEventProcessor* windows, const Params& params, Same&& same)
    {
        // The global lock is recursive: the check and the post are one step.
        YGlobalLockHolder hold;
        if (handlers.empty() || windows == nullptr)
            return false;
        for (const Params& waiting : posted)
            if (waiting.windows == windows && same(waiting))
                return true;
        return Post(windows, params);
    }

    // Delivers the oldest posted record to every handler in connection order.
    // An empty queue (cancelled after the processor took the entry) is nothing
    // to do. Handlers disconnected during the delivery are not called; handlers
    // connected during it wait for the next record.
    void ProcessNext() override
    {
        Params record;
        std::vector<uint64_t> serials;
        {
            YGlobalLockHolder hold;
            if (posted.empty())
                return;
            record = posted.front();
            posted.erase(posted.begin());
            posted.shrink_to_fit();
            if (posted.empty())
                pending = nullptr;
            serials.reserve(handlers.size());
            for (const Record& entry : handlers)
                serials.push_back(entry.serial);
        }
        for (uint64_t serial : serials)
        {
            Record entry;
            if (!FindRecord(serial, entry))
                continue;
            Params delivered = record;
            if (entry.handler.Accept(delivered))
                (entry.target->*entry.member)(delivered);
        }
    }

    // The handler that makes this event the target of another of the same
    // record: a record that came through a processor is posted through it
    // again, one delivered at once is delivered at once, the sender kept.
    // Connect it with other.Connect(&thisEvent, &YEvent::Forward).
    void Forward(const Params& params)
    {
        if (params.windows != nullptr)
            Post(params.windows, params);
        else
            Call(params);
    }

    // Synchronous delivery on the calling thread, without the queue and
    // without the global lock; true when at least one handler was called.
    bool Call(const Params& params)
    {
        bool called = false;
        for (const Record& entry : handlers)
        {
            Params delivered = params;
            if (entry.handler.Accept(delivered))
            {
                (entry.target->*entry.member)(delivered);
                called = true;
            }
        }
        return called;
    }

    void CancelPending() override
    {
        YGlobalLockHolder hold;
        if (posted.empty())
            return;
        if (pending != nullptr)
            pending->RemovePendingEvent(this);
        posted.clear();
        pending = nullptr;
    }

    // Removes every handler record of the target, keeping the others' order.
    void Disconnect(YEventTarget* target) override
    {
        YGlobalLockHolder hold;
        const auto before = handlers.size();
        std::erase_if(handlers, [target](const Record& entry) { return entry.target == target; });
        if (handlers.size() != before)
            target->RemoveEvent(this);
    }

    // Removes the handler record at index; "Index out of range." outside.
    void RemoveHandlerAt(int32_t index)
    {
        YGlobalLockHolder hold;
        if (index < 0 || index >= static_cast<int32_t>(handlers.size()))
            throw YException(YString(), "Index out of range.", 0);
        YEventTarget* target = handlers[index].target;
        handlers.erase(handlers.begin() + index);
        bool stillConnected = false;
        for (const Record& entry : handlers)
            stillConnected = stillConnected || entry.target == target;
        if (!stillConnected)
            target->RemoveEvent(this);
    }

    int32_t HandlerCount() const
    {
        YGlobalLockHolder hold;
        return static_cast<int32_t>(handlers.size());
    }

    int32_t PostedCount() const
    {
        YGlobalLockHolder hold;
        return static_cast<int32_t>(posted.size());
    }

protected:
    void ForgetProcessor(YEventProcessor* windows) override
    {
        if (pending != windows)
            return;
        posted.clear();
        pending = nullptr;
    }

    // Calls predicate(handler) under the global lock for the handler records;
    // used by posters that match before queueing.
    template <class Predicate>
    bool AnyHandler(Predicate predicate) const
    {
        for (const Record& entry : handlers)
            if (predicate(entry.handler))
                return true;
        return false;
    }

private:
    struct Record
    {
        Handler handler;
        YEventTarget* target;
        Member member;
        uint64_t serial;
    };

    bool FindRecord(uint64_t serial, Record& found) const
    {
        YGlobalLockHolder hold;
        for (const Record& entry : handlers)
            if (entry.serial == serial)
            {
                found = entry;
                return true;
            }
        return false;
    }

    YEventProcessor* pending = nullptr;
    std::vector<Record> handlers;
    std::vector<Params> posted;
    uint64_t lastSerial = 0;
};

// The keyboard-shortcut event of controls.
class YOnKeyboardShortcut : public YEvent<YOnKeyboardShortcutParams, YKeyboardShortcut>
{
public:
    // Queues a record when some handler matches kind, key and modifiers (the
    // three lowest modifier bits cleared); false when none does.
    bool Fire(YEventProcessor* windows, intptr_t first, intptr_t control, int32_t key, int32_t modifiers,
              intptr_t word1, intptr_t word2, int32_t kind, intptr_t user1, intptr_t user2);
};
