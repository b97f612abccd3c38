#include "framework/core/YCallback.h"
#include "framework/core/YEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Counts wake requests instead of waking a thread. The counter is atomic because the threaded test
// calls SetPendingFlag from several posters at once.
class Processor : public YEventProcessor
{
public:
    void SetPendingFlag() override { ++pendingFlags; }
    std::atomic<int> pendingFlags{0};
};

// Has two handlers with separate lists, so one object can be connected twice, or to two events,
// and a test can still tell which connection delivered a record.
class Target : public YEventTarget
{
public:
    void OnNotify(const YOnNotifyParams& params) { received.push_back(params.data); }
    void OnOther(const YOnNotifyParams& params) { other.push_back(params.data); }
    std::vector<intptr_t> received;
    std::vector<intptr_t> other;
};

using NotifyEvent = YEvent<YOnNotifyParams>;
}

TEST(YEvent, PostWithoutHandlerQueuesNothing)
{
    Processor processor;
    NotifyEvent event;
    // With no handler connected, Post returns false and leaves both sides untouched: no entry in
    // the processor and no record in the event.
    EXPECT_FALSE(event.Post(&processor, intptr_t(1)));
    EXPECT_EQ(0, processor.PendingCount());
    EXPECT_EQ(0, event.PostedCount());
}

TEST(YEvent, PostedRecordsAreDeliveredOldestFirst)
{
    Processor processor;
    NotifyEvent event;
    Target target;
    event.Connect(&target, &Target::OnNotify);
    EXPECT_EQ(1, target.EventCount());
    for (intptr_t data : {10, 20, 30})
        EXPECT_TRUE(event.Post(&processor, data));
    EXPECT_EQ(3, processor.PendingCount());
    EXPECT_EQ(3, event.PostedCount());
    EXPECT_TRUE(target.received.empty()) << "posting never calls a handler";
    EXPECT_EQ(0, processor.pendingFlags.load()) << "posting does not wake the user-interface thread";
    // The return value counts the records handled in this run, here the three posted above.
    // Delivery also empties the event's own store, which PostedCount checks below.
    EXPECT_EQ(3, processor.ProcessPendingEvents());
    EXPECT_EQ((std::vector<intptr_t>{10, 20, 30}), target.received);
    EXPECT_EQ(0, event.PostedCount());
}

TEST(YEvent, CancelPendingDropsRecordsAndQueueEntries)
{
    Processor processor;
    NotifyEvent event;
    NotifyEvent otherEvent;
    Target target;
    event.Connect(&target, &Target::OnNotify);
    otherEvent.Connect(&target, &Target::OnOther);
    event.Post(&processor, intptr_t(1));
    otherEvent.Post(&processor, intptr_t(2));
    // The two records of this event lie on either side of the other event's record, so cancelling
    // has to pick entries out of the queue by event. Of the three entries 1, 2, 3 only 2 stays.
    event.Post(&processor, intptr_t(3));
    event.CancelPending();
    EXPECT_EQ(0, event.PostedCount());
    EXPECT_EQ(1, processor.PendingCount());
    processor.ProcessPendingEvents();
    EXPECT_TRUE(target.received.empty());
    EXPECT_EQ((std::vector<intptr_t>{2}), target.other);
}

TEST(YEvent, ProcessNextOnAnEmptyQueueDoesNothing)
{
    NotifyEvent event;
    Target target;
    event.Connect(&target, &Target::OnNotify);
    // ProcessNext is called directly, without a processor having announced a record, so the event
    // itself has to cope with finding none.
    EXPECT_NO_THROW(event.ProcessNext());
    EXPECT_TRUE(target.received.empty());
}

TEST(YEvent, TwoConnectionsDeliverTwiceAndOneDisconnectRemovesBoth)
{
    Processor processor;
    NotifyEvent event;
    Target target;
    Target bystander;
    event.Connect(&target, &Target::OnNotify);
    event.Connect(&bystander, &Target::OnNotify);
    // A second connection of the same target through another method. The event now has three
    // handlers, but the target still lists the event once.
    event.Connect(&target, &Target::OnOther);
    EXPECT_EQ(1, target.EventCount()) << "the event is listed once per target";
    event.Post(&processor, intptr_t(5));
    processor.ProcessPendingEvents();
    EXPECT_EQ((std::vector<intptr_t>{5}), target.received);
    EXPECT_EQ((std::vector<intptr_t>{5}), target.other);
    // Disconnect goes by target and not by method, so it removes both connections of this target
    // in one call: three handlers become one, the bystander's.
    event.Disconnect(&target);
    EXPECT_EQ(1, event.HandlerCount());
    EXPECT_EQ(0, target.EventCount());
    event.Post(&processor, intptr_t(6));
    processor.ProcessPendingEvents();
    EXPECT_EQ((std::vector<intptr_t>{5}), target.received);
    EXPECT_EQ((std::vector<intptr_t>{5, 6}), bystander.received);
}

TEST(YEvent, DestroyedTargetIsDisconnectedEverywhere)
{
    Processor processor;
    NotifyEvent first;
    NotifyEvent second;
    Target survivor;
    {
        // Lives in an inner scope so that its destructor runs while both events still exist and
        // still hold a record each. The destructor has to take it out of every event it was
        // connected to, or the run below would call a dead object.
        Target doomed;
        first.Connect(&doomed, &Target::OnNotify);
        second.Connect(&doomed, &Target::OnNotify);
        second.Connect(&survivor, &Target::OnNotify);
        first.Post(&processor, intptr_t(1));
        second.Post(&processor, intptr_t(2));
    }
    EXPECT_EQ(0, first.HandlerCount());
    EXPECT_EQ(1, second.HandlerCount());
    // Records already posted stay queued for the remaining handlers.
    EXPECT_EQ(2, processor.PendingCount());
    // The record of the first event now has no handler and is used up without a call. The record
    // of the second reaches the one target left.
    processor.ProcessPendingEvents();
    EXPECT_EQ((std::vector<intptr_t>{2}), survivor.received);
}

TEST(YEvent, DestroyedEventLeavesTheQueueAndItsTargets)
{
    Processor processor;
    Target target;
    NotifyEvent keeper;
    // Connected through OnOther so that a delivery from the surviving event can't be mistaken for
    // one from the event that is destroyed below.
    keeper.Connect(&target, &Target::OnOther);
    {
        // Goes out of scope with a record still queued. Its entry has to leave the processor as
        // well, since the processor would otherwise go on to process an event that no longer
        // exists.
        NotifyEvent event;
        event.Connect(&target, &Target::OnNotify);
        event.Post(&processor, intptr_t(1));
        keeper.Post(&processor, intptr_t(2));
        EXPECT_EQ(2, target.EventCount());
    }
    EXPECT_EQ(1, target.EventCount());
    EXPECT_EQ(1, processor.PendingCount());
    processor.ProcessPendingEvents();
    EXPECT_TRUE(target.received.empty());
    EXPECT_EQ((std::vector<intptr_t>{2}), target.other);
}

TEST(YEvent, ProcessorDestroyedBeforeItsEvents)
{
    Target target;
    NotifyEvent event;
    event.Connect(&target, &Target::OnNotify);
    {
        // The reverse lifetime: the processor goes first, and the event must forget the records
        // that were waiting in it.
        Processor processor;
        event.Post(&processor, intptr_t(1));
    }
    EXPECT_EQ(0, event.PostedCount()) << "records posted through a gone processor are dropped";
    // The event stays connected and usable after losing a processor. Only the new record 2
    // arrives, so record 1 wasn't carried over.
    Processor next;
    event.Post(&next, intptr_t(2));
    next.ProcessPendingEvents();
    EXPECT_EQ((std::vector<intptr_t>{2}), target.received);
}

TEST(YEvent, CallDeliversAtOnceWithoutTheQueue)
{
    Processor processor;
    NotifyEvent event;
    Target target;
    // Like Post, Call reports whether any handler was connected. The first call returns false and
    // the second, after Connect, returns true.
    EXPECT_FALSE(event.Call(YOnNotifyParams{&processor, 1}));
    event.Connect(&target, &Target::OnNotify);
    EXPECT_TRUE(event.Call(YOnNotifyParams{&processor, 9}));
    EXPECT_EQ((std::vector<intptr_t>{9}), target.received);
    EXPECT_EQ(0, processor.PendingCount());
}

namespace
{
// Notes how many records another target had received when it was called.
class Witness : public YEventTarget
{
public:
    // Stores the size of the watched list at the moment of the call, which shows whether the
    // watched target was reached before or after this one.
    void OnNotify(const YOnNotifyParams&) { seen.push_back(watched->received.size()); }
    const Target* watched = nullptr;
    std::vector<size_t> seen;
};
}

TEST(YEvent, ForwardReRaisesARecordInTheModeItCameIn)
{
    Processor processor;
    NotifyEvent child, container;
    Target target;
    Witness witness;
    witness.watched = &target;
    // An event can itself be a target: Forward is its handler and raises the record again on the
    // container. It's connected before the witness on purpose, so it runs first, and what the
    // witness sees then depends only on whether forwarding queues or calls.
    child.Connect(&container, &NotifyEvent::Forward);
    child.Connect(&witness, &Witness::OnNotify);
    container.Connect(&target, &Target::OnNotify);

    // Posted: the container's record is queued through the same processor
    // behind the child's delivery, with the child's word.
    EXPECT_TRUE(child.Post(&processor, intptr_t(7)));
    // One run delivers both records. Forward posts the container's record during the run and on
    // the running thread, so the same run still picks it up.
    processor.ProcessPendingEvents();
    // The witness saw 0 records although Forward ran before it, because the forwarded record was
    // still waiting in the queue at that time.
    EXPECT_EQ((std::vector<size_t>{0}), witness.seen);
    EXPECT_EQ((std::vector<intptr_t>{7}), target.received);
    EXPECT_EQ(0, processor.PendingCount());

    // Delivered at once: forwarded at once, nothing queued.
    EXPECT_TRUE(child.Call(YOnNotifyParams{nullptr, 8}));
    // The second entry is 2: the target already held 7 from the posted round and got 8 inside the
    // Forward call, before the witness had its turn.
    EXPECT_EQ((std::vector<size_t>{0, 2}), witness.seen);
    EXPECT_EQ((std::vector<intptr_t>{7, 8}), target.received);
    EXPECT_EQ(0, processor.PendingCount());

    // A forwarding container that dies first is disconnected from the child.
    {
        NotifyEvent shortLived;
        child.Connect(&shortLived, &NotifyEvent::Forward);
        // Forward to the container, the witness and Forward to the short-lived event make three.
        // When the scope closes, the count has to drop back to two.
        EXPECT_EQ(3, child.HandlerCount());
    }
    EXPECT_EQ(2, child.HandlerCount());
}

namespace
{
// Disconnects a later handler while an event is being delivered.
class Disconnector : public YEventTarget
{
public:
    void OnNotify(const YOnNotifyParams&)
    {
        // The count proves that this handler ran, so an empty victim list can't simply mean that
        // nothing was delivered.
        ++calls;
        // Changes the handler list of the event that is calling this very method. The delivery
        // loop must tolerate that and must not go on to the removed handler.
        event->Disconnect(victim);
    }
    NotifyEvent* event = nullptr;
    Target* victim = nullptr;
    int calls = 0;
};
}

TEST(YEvent, HandlerDisconnectedDuringDeliveryIsNotCalled)
{
    Processor processor;
    NotifyEvent event;
    Disconnector disconnector;
    Target victim;
    disconnector.event = &event;
    disconnector.victim = &victim;
    // The order of the two Connect calls matters: handlers run in connection order, so the
    // disconnector has to come first to remove the victim before its turn.
    event.Connect(&disconnector, &Disconnector::OnNotify);
    event.Connect(&victim, &Target::OnNotify);
    event.Post(&processor, intptr_t(1));
    processor.ProcessPendingEvents();
    EXPECT_EQ(1, disconnector.calls);
    EXPECT_TRUE(victim.received.empty());
}

TEST(YEvent, RemovingAHandlerAtABadIndexThrows)
{
    NotifyEvent event;
    Target target;
    event.Connect(&target, &Target::OnNotify);
    // With one handler the only valid index is 0. An index equal to the count and a negative one
    // are both refused with an exception, and neither changes the list.
    EXPECT_THROW(event.RemoveHandlerAt(1), YException);
    EXPECT_THROW(event.RemoveHandlerAt(-1), YException);
    event.RemoveHandlerAt(0);
    EXPECT_EQ(0, event.HandlerCount());
    // The removed handler was this target's last connection to the event, so the event also
    // disappears from the target's own list.
    EXPECT_EQ(0, target.EventCount());
}

namespace
{
// Records which thread each delivery ran on, per poster, in order.
class OrderTarget : public YEventTarget
{
public:
    void OnItem(const YOnPluginParameterChangeParams& params)
    {
        // Delivery has to happen on the thread that pumps the queue, whichever thread posted the
        // record.
        if (std::this_thread::get_id() != uiThread)
            ++wrongThread;
        // The data word carries the poster's number and value1 its running count, so each poster's
        // order can be checked by itself. How records of different posters interleave is left
        // open.
        auto& sequence = perPoster[static_cast<size_t>(params.data)];
        // Each number must follow the previous one directly: after 4 only 5 is accepted, so a
        // lost, repeated or swapped record raises the counter. The first record of a poster has no
        // predecessor and isn't compared.
        if (!sequence.empty() && sequence.back() + 1 != params.value1)
            ++outOfOrder;
        sequence.push_back(params.value1);
    }
    std::thread::id uiThread;
    std::vector<std::vector<intptr_t>> perPoster;
    int wrongThread = 0;
    int outOfOrder = 0;
};
}

TEST(YEvent, PostsFromManyThreadsArriveInOrderOnTheEventThread)
{
    constexpr int Posters = 4;
    constexpr int PostsEach = 500;
    Processor processor;
    YEvent<YOnPluginParameterChangeParams> event;
    OrderTarget target;
    target.uiThread = std::this_thread::get_id();
    // OnItem indexes this list without a bounds check, so it needs one slot per poster before the
    // first delivery.
    target.perPoster.resize(Posters);
    event.Connect(&target, &OrderTarget::OnItem);

    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int p = 0; p < Posters; ++p)
        posters.emplace_back([&, p] {
            for (int i = 0; i < PostsEach; ++i)
            {
                event.Post(&processor, intptr_t(p), intptr_t(i), intptr_t(0));
                // Called explicitly because Post doesn't wake the pumping thread by itself.
                processor.SetPendingFlag();
            }
            // Raised only after the poster's last Post, so once the pumping loop reads 4, every
            // record has been queued.
            ++finished;
        });
    // This thread plays the user-interface thread and pumps while they post.
    while (finished.load() < Posters)
        processor.ProcessPendingEvents();
    // The threads use the event and the processor by reference, so they must have ended before
    // those locals are destroyed.
    for (auto& poster : posters)
        poster.join();
    // The loop above can stop with records still waiting, when the last posts come in after its
    // final run has started. This run collects them before the counts are checked.
    processor.ProcessPendingEvents();

    EXPECT_EQ(0, target.wrongThread);
    EXPECT_EQ(0, target.outOfOrder);
    for (const auto& sequence : target.perPoster)
        EXPECT_EQ(static_cast<size_t>(PostsEach), sequence.size());
    // 4 posters times 500 posts is 2000, exactly the number of explicit calls in the lambda. Any
    // hidden wake request from posting or processing would make it larger.
    EXPECT_EQ(Posters * PostsEach, processor.pendingFlags.load());
}

namespace
{
class ShortcutTarget : public YEventTarget
{
public:
    // Keeps one word that comes from the connection and one that comes from the key press, so a
    // test can see both sources in the delivered record.
    void OnShortcut(const YOnKeyboardShortcutParams& params)
    {
        users.push_back(params.user1);
        modifiers.push_back(params.modifiers);
    }
    std::vector<intptr_t> users;
    std::vector<int32_t> modifiers;
};
}

TEST(YEvent, KeyboardShortcutMatching)
{
    struct Case
    {
        // The mask holds the modifier bits the shortcut requires. With subset 1 the state may
        // carry further bits; with subset 0 it must equal the mask, apart from the low three bits.
        uint8_t mask;
        uint8_t subset;
        int32_t state;
        bool matches;
    };
    // Worked from the table: mask 0x18 with subset 1 accepts 0x38, as both required bits are set,
    // but not 0x10, which lacks 0x08. With subset 0, 0x38 fails for its extra 0x20, while 0x1F
    // passes because it is 0x18 once the low three bits are dropped.
    const Case cases[] = {
        {0x00, 1, 0x00, true},  {0x00, 1, 0x38, true},  {0x00, 0, 0x00, true},
        {0x00, 0, 0x07, true},  // the low three bits never count
        {0x00, 0, 0x08, false}, {0x18, 1, 0x18, true},  {0x18, 1, 0x38, true},
        {0x18, 1, 0x10, false}, {0x18, 0, 0x38, false}, {0x18, 0, 0x1F, true},
    };
    for (const Case& c : cases)
    {
        YKeyboardShortcut handler;
        handler.keyCode = 65;
        handler.kind = 2;
        handler.modifierMask = c.mask;
        handler.subset = c.subset;
        EXPECT_EQ(c.matches, handler.Matches(65, c.state, 2))
            << "mask " << int(c.mask) << " subset " << int(c.subset) << " state " << c.state;
        // Key code and kind have to be equal whatever the modifiers say, so both checks must fail
        // even in the rows whose modifiers match.
        EXPECT_FALSE(handler.Matches(66, c.state, 2)) << "another key";
        EXPECT_FALSE(handler.Matches(65, c.state, 3)) << "another kind";
    }
}

TEST(YEvent, KeyboardShortcutFireQueuesOnlyMatchesAndFillsUserWords)
{
    Processor processor;
    YOnKeyboardShortcut event;
    ShortcutTarget target;
    YKeyboardShortcut ctrlS;
    ctrlS.keyCode = 'S';
    ctrlS.modifierMask = 0x10;
    ctrlS.subset = 0;
    ctrlS.kind = 1;
    ctrlS.user1 = 77;
    ctrlS.user2 = 78;
    YKeyboardShortcut anyF1;
    anyF1.keyCode = 112;
    anyF1.modifierMask = 0;
    anyF1.subset = 1;
    anyF1.kind = 1;
    anyF1.user1 = 99;
    event.Connect(&target, &ShortcutTarget::OnShortcut, ctrlS);
    event.Connect(&target, &ShortcutTarget::OnShortcut, anyF1);

    // Neither of these two calls finds a match: 0x30 has an extra bit that subset 0 forbids, and
    // the next call differs in kind. Fire then returns false and queues nothing, which the later
    // count of 2 confirms.
    EXPECT_FALSE(event.Fire(&processor, 0, 0, 'S', 0x30, 0, 0, 1, 0, 0));
    EXPECT_FALSE(event.Fire(&processor, 0, 0, 'S', 0x10, 0, 0, 2, 0, 0));
    EXPECT_TRUE(event.Fire(&processor, 0, 0, 'S', 0x13, 0, 0, 1, 0, 0));
    EXPECT_TRUE(event.Fire(&processor, 0, 0, 112, 0x38, 0, 0, 1, 0, 0));
    EXPECT_EQ(2, processor.PendingCount());
    processor.ProcessPendingEvents();
    // The values 77 and 99 are the user1 words set on the two shortcuts, so each record is filled
    // from the connection that matched.
    EXPECT_EQ((std::vector<intptr_t>{77, 99}), target.users);
    // The first press had the state 0x13 but arrives as 0x10: the low three bits are removed from
    // the record too, not just ignored while matching.
    EXPECT_EQ((std::vector<int32_t>{0x10, 0x38}), target.modifiers);
}

namespace
{
// Record is a free function without an object to write to, so it reaches the test's list through
// this pointer. It has to be set before the first call and must not be used once that local list
// is gone.
std::vector<intptr_t>* sCalls = nullptr;
void Record(intptr_t first, const YOnNotifyParams& params)
{
    // Packs the registered word and the record's data into one number: word 2 with data 6 gives
    // 206.
    sCalls->push_back(first * 100 + params.data);
}

// Has no event base class, which shows that AddMember needs only an object and a method of it.
class CallbackTarget
{
public:
    void OnNotify(const YOnNotifyParams& params) { seen.push_back(params.data); }
    std::vector<intptr_t> seen;
};
}

TEST(YEventCallback, CallsInOrderAndRemovesByFirstWord)
{
    std::vector<intptr_t> calls;
    sCalls = &calls;
    YCallback<YOnNotifyParams> callback;
    CallbackTarget target;
    callback.Add(1, Record);
    callback.Add(2, Record);
    callback.AddMember<CallbackTarget, &CallbackTarget::OnNotify>(&target);
    callback.Add(1, Record);
    callback.Call(YOnNotifyParams{nullptr, 5});
    EXPECT_EQ((std::vector<intptr_t>{105, 205, 105}), calls);
    EXPECT_EQ((std::vector<intptr_t>{5}), target.seen);
    // Drops both entries registered with the word 1, not just the first one found. The entry for
    // word 2 and the member entry stay, hence the count of 2 and the single 206 afterwards.
    callback.Remove(1);
    EXPECT_EQ(2, callback.Count());
    calls.clear();
    callback.Call(YOnNotifyParams{nullptr, 6});
    EXPECT_EQ((std::vector<intptr_t>{206}), calls);
    sCalls = nullptr;
}

namespace
{
// Runs a function for every record it receives.
class YEventRunTarget : public YEventTarget
{
public:
    // The action must be assigned before the first delivery, since calling an empty std::function
    // throws.
    void OnNotify(const YOnNotifyParams& params) { action(params.data); }
    std::function<void(intptr_t)> action;
};
}

// A thread that posts while the queue runs, as fast as the handlers run,
// cannot keep the run from returning: what it posts waits for the next run.
// What a handler posts on the running thread runs in the same run.
TEST(YEvent, ARunEndsWhileAnotherThreadKeepsPosting)
{
    // Bounds the chain of posts so that the test ends even if a run did keep taking in foreign
    // posts. Such a run would return 51, the 50 outer records plus the one from the handler, and
    // fail the check instead of hanging.
    constexpr int32_t Limit = 50;
    Processor processor;
    NotifyEvent fromOutside, fromHandler;
    YEventRunTarget outside, handler;
    std::vector<intptr_t> seen;
    outside.action = [&](intptr_t data) {
        seen.push_back(data);
        if (data == 1)
            fromHandler.Post(&processor, intptr_t(100));
        // Joining at once makes the test repeatable: the next record is surely in the queue before
        // this handler returns, yet it was posted by another thread.
        if (data < Limit)
            std::thread([&, data] { fromOutside.Post(&processor, data + 1); }).join();
    };
    handler.action = [&](intptr_t data) { seen.push_back(data); };
    fromOutside.Connect(&outside, &YEventRunTarget::OnNotify);
    fromHandler.Connect(&handler, &YEventRunTarget::OnNotify);

    fromOutside.Post(&processor, intptr_t(1));
    // Handles record 1 and the 100 that its handler posted on this thread. Record 2, posted by the
    // helper thread during the run, is left as the one pending entry.
    EXPECT_EQ(processor.ProcessPendingEvents(), 2);
    EXPECT_EQ(seen, (std::vector<intptr_t>{1, 100}));
    EXPECT_EQ(processor.PendingCount(), 1);
    // The second run takes record 2 only. Its handler makes a helper thread post 3, so one entry
    // is pending again.
    EXPECT_EQ(processor.ProcessPendingEvents(), 1);
    EXPECT_EQ(seen, (std::vector<intptr_t>{1, 100, 2}));
    EXPECT_EQ(processor.PendingCount(), 1);
}
