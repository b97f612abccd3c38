/*
 * Exercises the plug-in entry point, the call record, the loader and the host object, with small
 * effects that record what reaches them. A test either goes through an entry function, which makes
 * an effect when given no object and otherwise passes the operation to the one it got, or calls
 * the effect directly. Creations and deletions show in one shared counter, so tests compare it
 * with a value taken beforehand rather than with zero. Operands travel in four record slots, each
 * a kind followed by a value. The later tests load an effect through the system and check the way
 * back, from the effect to handlers registered on the host.
 */
#include "framework/core/YObject.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "framework/plugin/YPluginHost.h"
#include "tests/framework/plugin/YPluginTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Points at a vector local to the running test. While it is null, a dying Marker records nothing.
std::vector<int>* gDeleted = nullptr;

class Marker : public YObject
{
public:
    explicit Marker(int id) : id(id) {}
    ~Marker() override
    {
        if (gDeleted != nullptr)
            gDeleted->push_back(id);
    }
    int id;
};

// Atomic because the lock test destroys an effect on a second thread while the main thread reads
// the count.
std::atomic<int> gEffectsAlive{0};

// One parameter of each kind the randomize test covers, all randomizable, plus a log of the calls
// received. The values returned by SetFormat, GetLatency and GetTailSize are arbitrary markers
// that let a test see the answer come back through the entry.
class TestEffect : public YAudioEffectPlugin
{
public:
    TestEffect()
    {
        ++gEffectsAlive;
        descriptors[0].Assign("Gain", "Gain", "", 0.0, 10.0, 5.0);
        descriptors[0].flags |= YParameterFlag::Randomizable;
        descriptors[1].type = YParameterType::Integer;
        // The randomize test relies on these numbers: lower limit 0, upper limit 100 and a current
        // value of 50.
        descriptors[1].integer = {0, 100, 50, 50, 0};
        descriptors[1].flags |= YParameterFlag::Randomizable;
        descriptors[2].type = YParameterType::Enumeration;
        descriptors[2].enumeration.items = items;
        descriptors[2].enumeration.count = 3;
        descriptors[2].enumeration.value = 1;
        descriptors[2].flags |= YParameterFlag::Randomizable | YParameterFlag::FullUpdate;
        descriptors[3].type = YParameterType::Boolean;
        descriptors[3].flags |= YParameterFlag::Randomizable;
        descriptors[4].type = YParameterType::Group;
        // The group's switch lives outside the descriptor, so randomizing the group shows up in
        // groupEnable.
        descriptors[4].group.enable = &groupEnable;
        descriptors[4].flags |= YParameterFlag::Randomizable;
        // Flag 0x20 cleared on the first two so operation 4 tells them apart.
        descriptors[0].flags &= ~YParameterFlag::FullUpdate;
        descriptors[1].flags &= ~YParameterFlag::FullUpdate;
        // The description refers to this object's own array, so the array has to live as long as
        // anyone reads the description.
        info.parameters = descriptors;
        info.parameterCount = 5;
    }
    ~TestEffect() override { --gEffectsAlive; }

    void OnParameterChanged(int32_t index) override { changed.push_back(index); }
    void Update() override
    {
        ++updates;
        if (updateHook)
            updateHook();
    }
    void Open() override { ++opens; }
    int32_t SetFormat(int32_t channels, int32_t rate) override
    {
        formatChannels = channels;
        formatRate = rate;
        return 7;
    }
    void Process(void*, float**, float**, int32_t frames) override { processedFrames += frames; }
    int32_t GetLatency() override { return 12; }
    int32_t GetTailSize() override { return -1; }

    static constexpr const char* items[3] = {"Low", "Mid", "High"};
    YParameterDescriptor descriptors[5];
    uint8_t groupEnable = 0;
    std::vector<int32_t> changed;
    int32_t updates = 0;
    int32_t opens = 0;
    int32_t formatChannels = 0;
    int32_t formatRate = 0;
    int32_t processedFrames = 0;
    // A plain function pointer, so a hook cannot capture anything and has to reach its effect
    // through static storage.
    void (*updateHook)() = nullptr;
};

// The factory runs only when object is null; otherwise the operation goes to the existing effect.
intptr_t TestEntry(YPlugin* object, int32_t operation, YPluginCallRecord* record)
{
    return YPluginEntry(object, operation, record, []() -> YPlugin* { return new TestEffect; });
}

// Answers 0 to everything, so a loader that asks it to connect gets no object.
intptr_t NullEntry(YPlugin*, int32_t, YPluginCallRecord*)
{
    return 0;
}

// An entry whose effect publishes no description.
class NoInfoEffect : public YAudioEffectPlugin
{
public:
    NoInfoEffect() { ++gEffectsAlive; }
    ~NoInfoEffect() override { --gEffectsAlive; }
    // Only the description is withheld. Every other operation reaches the base class, so the
    // effect can still be connected and then deleted by the loader.
    intptr_t Dispatch(int32_t operation, YPluginCallRecord* record) override
    {
        if (operation == YPluginOperation::GetInfo)
            return 0;
        return YAudioEffectPlugin::Dispatch(operation, record);
    }
};

intptr_t NoInfoEntry(YPlugin* object, int32_t operation, YPluginCallRecord* record)
{
    return YPluginEntry(object, operation, record, []() -> YPlugin* { return new NoInfoEffect; });
}

} // namespace

// Slot 3 first holds marker 4, which dies as soon as marker 40 replaces it. When the record ends,
// slots 3, 2 and 1 are freed in that order, giving 4, 40, 3, 2. Slot 0 is plain, so its 5 is never
// treated as a pointer.
TEST(YPluginCallRecordTest, OwnedObjectsAreDeletedLastSlotFirstAndOnReassignment)
{
    std::vector<int> deleted;
    gDeleted = &deleted;
    {
        YPluginCallRecord record(YPluginCallRecord::Plain, 5, YPluginCallRecord::Owned,
                                 reinterpret_cast<intptr_t>(new Marker(2)), YPluginCallRecord::Owned,
                                 reinterpret_cast<intptr_t>(new Marker(3)), YPluginCallRecord::Owned,
                                 reinterpret_cast<intptr_t>(new Marker(4)));
        EXPECT_EQ(record.Value(0), 5);
        record.Assign(3, YPluginCallRecord::Owned, reinterpret_cast<intptr_t>(new Marker(40)));
        ASSERT_EQ(deleted, std::vector<int>({4}));
    }
    EXPECT_EQ(deleted, std::vector<int>({4, 40, 3, 2}));
    // The vector is about to go out of scope, so no later Marker may find it through the pointer.
    gDeleted = nullptr;
}

TEST(YPluginEntryTest, NullObjectCreatesAndOperationSevenAnswersTheObject)
{
    intptr_t created = TestEntry(nullptr, YPluginOperation::GetObject, nullptr);
    ASSERT_NE(created, 0);
    // The entry answers an address as an integer. The cast back needs the effect and its plug-in
    // base to share that address.
    TestEffect* effect = reinterpret_cast<TestEffect*>(created);
    EXPECT_EQ(TestEntry(effect, YPluginOperation::GetObject, nullptr), created);
    EXPECT_EQ(effect->CallHost(0, nullptr), -1);  // unconnected
    YPluginCallRecord record;
    // Delete destroys the effect, so the pointer must not be used after this line.
    EXPECT_EQ(TestEntry(effect, YPluginOperation::Delete, &record), 0);
}

// Walks one effect through its life in order: connect, description, open, parameter changes,
// audio, delete. The record named empty serves the operations that need no operands.
TEST(YPluginEntryTest, DispatchTable)
{
    int before = gEffectsAlive;
    YPluginCallRecord connect(1, 1234, 1, 0, 1, 0, 1, 0);
    TestEffect* effect = reinterpret_cast<TestEffect*>(TestEntry(nullptr, YPluginOperation::Connect, &connect));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(gEffectsAlive, before + 1);
    // Connecting again answers the same object.
    EXPECT_EQ(TestEntry(effect, YPluginOperation::Connect, &connect), reinterpret_cast<intptr_t>(effect));

    YPluginCallRecord empty;
    EXPECT_EQ(TestEntry(effect, YPluginOperation::GetInfo, &empty), reinterpret_cast<intptr_t>(&effect->GetInfo()));
    EXPECT_EQ(TestEntry(effect, YPluginOperation::Open, &empty), 0);
    EXPECT_EQ(effect->opens, 1);

    // Operation 4: Update after OnParameterChanged only for -1, the count or
    // a descriptor flagged for a full update.
    struct Case
    {
        // Index 2 is the enumeration, which kept its full update flag, and 5 equals the parameter
        // count; indices 0 and 1 had the flag cleared.
        intptr_t index;
        int32_t updates;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {-1, 1}, {5, 1}};
    for (const Case& c : cases) {
        effect->updates = 0;
        YPluginCallRecord r(1, c.index, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(TestEntry(effect, YPluginOperation::ParameterChanged, &r), 0);
        // The notification arrives for every index, including -1 and 5, which name no descriptor.
        EXPECT_EQ(effect->changed.back(), c.index);
        EXPECT_EQ(effect->updates, c.updates) << c.index;
    }

    // Unknown codes, and codes 7-10 and 16-19 given to Dispatch directly.
    for (int32_t code : {7, 8, 9, 10, 16, 17, 18, 19, 21, 99, 108})
        EXPECT_EQ(effect->Dispatch(code, &empty), -1) << code;
    // This effect does not override the custom queries, so the base class answers them like
    // unknown codes.
    EXPECT_EQ(effect->Dispatch(YPluginOperation::CustomQuery, &empty), -1);
    EXPECT_EQ(effect->Dispatch(YPluginOperation::CustomQuery2, &empty), -1);

    // Audio operations.
    effect->updates = 0;
    // Slot 0 carries the channel count and slot 1 the sample rate.
    YPluginCallRecord format(1, 2, 1, 48000, 0, 0, 0, 0);
    // Written straight into the descriptor, so the smoothed value is still the old one. Setting
    // the format has to bring it to 7 and run Update once.
    effect->descriptors[0].real.value = 7;
    EXPECT_EQ(TestEntry(effect, YPluginOperation::SetFormat, &format), 7);
    EXPECT_EQ(effect->formatChannels, 2);
    EXPECT_EQ(effect->formatRate, 48000);
    EXPECT_EQ(effect->updates, 1);
    EXPECT_EQ(effect->descriptors[0].real.smoothedValue, 7);
    // The frame count is in slot 3. The other slots may stay 0 because this effect's Process never
    // touches the buffers.
    YPluginCallRecord process(1, 0, 1, 0, 1, 0, 1, 64);
    EXPECT_EQ(TestEntry(effect, YPluginOperation::Process, &process), 0);
    EXPECT_EQ(effect->processedFrames, 64);
    EXPECT_EQ(TestEntry(effect, YPluginOperation::GetLatency, &empty), 12);
    EXPECT_EQ(TestEntry(effect, YPluginOperation::GetTailSize, &empty), -1);
    EXPECT_EQ(TestEntry(effect, YPluginOperation::IsSilent, &empty), 1);

    EXPECT_EQ(TestEntry(effect, YPluginOperation::Delete, &empty), 0);
    EXPECT_EQ(gEffectsAlive, before);
}

// Recomputes the expected values independently, then compares. With seed 12345 the first state is
// 2644521496, whose upper bits give 7584, so u is about -0.5371 and the gain becomes 5 - 2.685 =
// 2.315. The second draw gives 19164, u is about 0.1697, and the integer becomes 50 +
// nearest(8.49) = 58.
TEST(YPluginEntryTest, RandomizeFollowsTheSharedGenerator)
{
    TestEffect effect;
    effect.descriptors[3].boolean.value = 0;
    const uint32_t seed = 12345;

    // Expected values from the generator's definition.
    uint32_t state = seed;
    // Unsigned arithmetic wraps at 32 bits, which is part of the generator's definition.
    auto draw = [&state]() {
        state = state * 214013u + 2531011u;
        return state;
    };
    // Fifteen bits of the state are mapped to -1 through 1, both ends included: 0 gives -1 and
    // 32767 gives 1.
    auto u = [&]() { return 2.0 * ((draw() >> 16) & 0x7FFF) / 32767.0 - 1.0; };
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
    // -3.
    auto nearest = [](double x) {
        double f = std::floor(x);
        return x - f >= 0.5 ? f + 1 : f;
    };
    const double amount = 0.5;
    // Each line from here to the group takes one draw, so their order has to match the order of
    // the descriptors.
    double real = std::fmin(std::fmax(5.0 + amount * 10.0 * u(), 0.0), 10.0);
    double integer = std::fmin(std::fmax(50 + nearest(amount * 100 * u()), 0.0), 100.0);
    // The spread uses the item count 3, while the clamp uses the last index 2.
    double enumeration = std::fmin(std::fmax(1 + nearest(amount * 3 * u()), 0.0), 2.0);
    uint8_t boolean = (draw() >> 16) & 1;
    uint8_t group = (draw() >> 16) & 1;

    YFrameworkRandom::SetSeed(seed);
    double a = amount;
    // The amount is passed by address, since a slot holds an integer; the variable must outlive
    // the call.
    YPluginCallRecord record(1, reinterpret_cast<intptr_t>(&a), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(effect.Dispatch(YPluginOperation::Randomize, &record), 0);
    EXPECT_DOUBLE_EQ(effect.descriptors[0].real.value, real);
    EXPECT_EQ(effect.descriptors[1].integer.value, static_cast<int32_t>(integer));
    EXPECT_EQ(effect.descriptors[2].enumeration.value, static_cast<int32_t>(enumeration));
    EXPECT_EQ(effect.descriptors[3].boolean.value, boolean);
    EXPECT_EQ(effect.groupEnable, group);
    // Equal states prove that exactly five numbers were drawn, one per parameter.
    EXPECT_EQ(YFrameworkRandom::GetSeed(), state);
    EXPECT_EQ(effect.updates, 1);
    EXPECT_EQ(effect.descriptors[0].real.smoothedValue, effect.descriptors[0].real.value);

    // Amount 0: values stay, the three draws still advance, switches untouched.
    effect.descriptors[3].boolean.value = 1;
    double before[3] = {effect.descriptors[0].real.value, double(effect.descriptors[1].integer.value),
                        double(effect.descriptors[2].enumeration.value)};
    uint32_t seedBefore = YFrameworkRandom::GetSeed();
    effect.Randomize(0.0);
    EXPECT_EQ(effect.descriptors[0].real.value, before[0]);
    EXPECT_EQ(effect.descriptors[1].integer.value, before[1]);
    EXPECT_EQ(effect.descriptors[2].enumeration.value, before[2]);
    EXPECT_EQ(effect.descriptors[3].boolean.value, 1);
    state = seedBefore;
    draw();
    draw();
    draw();
    EXPECT_EQ(YFrameworkRandom::GetSeed(), state);
}

// The pending mark has to be cleared before Update runs. Were it cleared afterwards, the request
// made inside the first Update would be wiped and the second call would do nothing. The third call
// shows that the mark does not stay set.
TEST(YPluginEntryTest, PendingUpdateSetDuringUpdateIsNotLost)
{
    static TestEffect* current = nullptr;
    TestEffect effect;
    current = &effect;
    // A parameter change that lands while Update runs.
    effect.updateHook = [] {
        if (current->updates == 1)
            current->RequestUpdate();
    };
    effect.RequestUpdate();
    effect.ProcessPendingUpdate();
    EXPECT_EQ(effect.updates, 1);
    effect.ProcessPendingUpdate();
    EXPECT_EQ(effect.updates, 2);
    effect.ProcessPendingUpdate();
    EXPECT_EQ(effect.updates, 2);
    current = nullptr;
}

TEST(YPluginEntryTest, DeleteWaitsForTheLockThatTheLockPointerNames)
{
    YLock processing;
    TestEffect* effect = new TestEffect;
    effect->SetLockPointer(&processing);
    // Taken after the effect was made, so it includes that effect and one deletion brings it to
    // one less.
    int before = gEffectsAlive;
    processing.Acquire(YSynchronizer::Infinite);
    std::thread deleter([&] {
        YPluginCallRecord empty;
        effect->Dispatch(YPluginOperation::Delete, &empty);
    });
    // Gives the deleter time to reach the lock. A slow start cannot fail the check, because the
    // count then has not changed either.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(gEffectsAlive, before);  // still waiting for the block
    // Must come before the join, or both threads would wait for each other.
    processing.Release();
    deleter.join();
    EXPECT_EQ(gEffectsAlive, before - 1);

    // A null lock pointer means there is nothing to wait for, so deletion goes through at once on
    // this thread.
    TestEffect* unlocked = new TestEffect;
    unlocked->SetLockPointer(nullptr);
    YPluginCallRecord empty;
    EXPECT_EQ(unlocked->Dispatch(YPluginOperation::Delete, &empty), 0);
    EXPECT_EQ(gEffectsAlive, before - 1);
}

TEST(YPluginSystemTest, LoadEffectPluginResults)
{
    YPluginSystem system;
    // A marker value that is never dereferenced. It shows that failed loads leave the caller's
    // pointer as it was.
    YPluginHost* host = reinterpret_cast<YPluginHost*>(1);
    EXPECT_EQ(system.LoadEffectPlugin(nullptr, "X", &host), YPluginSystem::NoEntry);
    EXPECT_EQ(system.LoadEffectPlugin(&NullEntry, "X", &host), YPluginSystem::ConnectFailed);
    int before = gEffectsAlive;
    EXPECT_EQ(system.LoadEffectPlugin(&NoInfoEntry, "X", &host), YPluginSystem::NoDescription);
    EXPECT_EQ(gEffectsAlive, before);  // nothing made is left behind
    EXPECT_EQ(host, reinterpret_cast<YPluginHost*>(1));

    ASSERT_EQ(system.LoadEffectPlugin(&TestEntry, "Effect", &host), YPluginSystem::Loaded);
    EXPECT_EQ(gEffectsAlive, before + 1);
    TestEffect* effect = reinterpret_cast<TestEffect*>(host->GetEffect());
    EXPECT_EQ(effect->opens, 1);
    // The host hands out the address of the effect's own description, so it ends with the effect.
    EXPECT_EQ(host->GetDescription(), &effect->GetInfo());
    EXPECT_EQ(Text(host->GetName()), "Effect");
    EXPECT_EQ(host->GetOwner(), &system);
    delete host;  // owned: sends operation 1
    EXPECT_EQ(gEffectsAlive, before);
}

namespace {

// Indexed by the host call code, so a handler may only be used with codes 0 to 7.
int gHandled[8];
intptr_t gValue3 = 0;

// A handler is not told which call it serves. The test stores the code under attachment key 1
// before each call, and the handler reads it back from there.
void Handler(YPluginHost* host, intptr_t value)
{
    int32_t code = static_cast<int32_t>(host->FindAttachment(1));
    ++gHandled[code];
    if (code == 3)
        gValue3 = value;
}

} // namespace

TEST(YPluginHostTest, EffectCallsReachTheRegisteredHandlers)
{
    YPluginSystem system;
    YPluginHost* host = nullptr;
    ASSERT_EQ(system.LoadEffectPlugin(&TestEntry, "Effect", &host), 0);
    TestEffect* effect = reinterpret_cast<TestEffect*>(host->GetEffect());
    for (int& h : gHandled)
        h = 0;
    YPluginCallRecord empty;
    EXPECT_EQ(effect->CallHost(YPluginHostCall::HostQuery, &empty), -1);
    // A code without a handler answers 0, while the query and code 8 answer -1.
    EXPECT_EQ(effect->CallHost(5, &empty), 0);  // no handler: nothing, 0
    EXPECT_EQ(effect->CallHost(8, &empty), -1);
    host->SetHandler(3, &Handler);
    host->SetHandler(5, &Handler);
    host->Attach(1, 3);
    // The value in slot 0 is what the handler receives.
    YPluginCallRecord withValue(1, 77, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(effect->CallHost(3, &withValue), 0);
    EXPECT_EQ(gHandled[3], 1);
    EXPECT_EQ(gValue3, 77);
    host->Attach(1, 5);  // replaces the value of key 1
    EXPECT_EQ(effect->CallHost(5, &withValue), 0);
    EXPECT_EQ(gHandled[5], 1);
    EXPECT_EQ(host->FindAttachment(2), 0);
    // Key 1 already occupies one place, so keys 2 up to AttachmentCount fill exactly the rest and
    // the next new key is refused.
    for (int32_t k = 2; k < 2 + YPluginHost::AttachmentCount - 1; ++k)
        EXPECT_TRUE(host->Attach(k, k));
    EXPECT_FALSE(host->Attach(100, 1));  // full
    delete host;
}
