/*
 * Checks three pieces of the window layer that need no display: the table that gives objects
 * numeric handles, the count of running message loops and a cursor's table of properties. The loop
 * count belongs to an abstract class, so a subclass with empty methods makes it usable. Its test
 * runs two threads in lockstep through an atomic phase, so that one is surely counted while the
 * other checks. Ownership in the cursor's table is followed through objects that add to a counter
 * when destroyed.
 */
#include "framework/core/YException.h"
#include "framework/graphics/YCursor.h"
#include "framework/graphics/YHandleTable.h"
#include "framework/graphics/YWindowSystem.h"

#include "tests/framework/graphics/YWindowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

TEST(HandleTableTest, HandlesNameOnlyLiveObjectsAndAreNeverReused)
{
    YHandleTable table;
    int a = 0, b = 0;
    // Null gets no entry. 0 stands for "no handle", which is also what Find returns for an unknown
    // object.
    EXPECT_EQ(table.Register(nullptr), 0);
    const intptr_t ha = table.Register(&a);
    const intptr_t hb = table.Register(&b);
    EXPECT_NE(ha, 0);
    EXPECT_NE(ha, hb);
    // Registering again returns the existing handle and does not count references: the single
    // Unregister below is enough to end it.
    EXPECT_EQ(table.Register(&a), ha);
    EXPECT_EQ(table.Resolve(ha), &a);
    EXPECT_EQ(table.Resolve(reinterpret_cast<intptr_t>(&a)), nullptr); // an address is not a handle
    table.Unregister(&a);
    EXPECT_EQ(table.Resolve(ha), nullptr);
    EXPECT_EQ(table.Find(&a), 0);
    // The same address gets a new handle. A message still carrying the old one therefore cannot
    // reach an object that later occupies the same memory.
    const intptr_t again = table.Register(&a);
    EXPECT_NE(again, ha);
    EXPECT_EQ(table.Resolve(ha), nullptr);
    // One entry each for `a` and `b`; the repeated and the withdrawn registrations leave nothing
    // behind.
    EXPECT_EQ(table.Count(), 2);
}

// The counter lives in the base; a minimal subclass is enough to test it.
class CounterOnly : public YWindowSystem
{
public:
    // The stubs do nothing or return zero, and output parameters stay as the caller passed them,
    // so only the inherited counter gives meaningful results. A new pure virtual method in the
    // base needs a stub here as well.
    void GetSystemType(int32_t&) override {}
    void GetDescription(YString&, YString&) override {}
    intptr_t Initialize(YWindows*) override { return 0; }
    void GetWorkArea(YRect&, const YPoint*) override {}
    void SetInputOptions(bool, bool) override {}
    void CreateNativeWindow(YWindowClient*, const YString&, bool, int32_t, int32_t, int32_t, int32_t,
                            intptr_t) override {}
    void DestroyNativeWindow(YWindowClient*) override {}
    void ReservedOperation8(intptr_t) override {}
    void SetNativeOwner(YWindowClient*, YWindowClient*, bool) override {}
    void SetNativeParent(YWindowClient*, void*) override {}
    void* GetNativeHandle(YWindowClient*) override { return nullptr; }
    intptr_t ReservedOperation12(intptr_t) override { return 0; }
    bool IsNativeWindowVisible(YWindowClient*) override { return false; }
    void UpdateNativeCaption(YWindowClient*) override {}
    void SetNativePosition(YWindowClient*, YPoint) override {}
    bool SetNativeSize(YWindowClient*, YPoint) override { return false; }
    bool SetNativeRect(YWindowClient*, const YRect&) override { return false; }
    void SetNativeShape(YWindowClient*, const YAlphaMask&) override {}
    void GetNativeRect(YRect&, YWindowClient*) override {}
    void MaximizeNativeWindow(YWindowClient*) override {}
    bool RestoreNativeWindow(YWindowClient*) override { return false; }
    void MinimizeNativeWindow(YWindowClient*) override {}
    bool IsNativeWindowMaximized(YWindowClient*) override { return false; }
    bool IsNativeWindowMinimized(YWindowClient*) override { return false; }
    void ShowNativeWindow(YWindowClient*) override {}
    void HideNativeWindow(YWindowClient*) override {}
    void ActivateNativeWindow(YWindowClient*) override {}
    YWindowClient* GetForegroundControl() override { return nullptr; }
    int32_t ProcessMessages(YWindowClient*) override { return 0; }
    int32_t RunModalLoop(YWindowClient*) override { return 0; }
    void EndModal(YWindowClient*, int32_t) override {}
    int32_t RunMessageLoop() override { return 0; }
    void QuitMessageLoop() override {}
    void WakeUp() override {}
    void DrawDragFrame(YWindowClient*, int32_t, int32_t, int32_t, int32_t, bool) override {}
    void InvalidateNativeRect(YWindowClient*, const YRect&, bool) override {}
    void UpdateNativeWindow(YWindowClient*) override {}
    YDrawerToYBitmap* GetWindowDrawer(YWindowClient*) override { return nullptr; }
    bool CaptureWindowBitmap(YWindowClient*, YBitmap&) override { return false; }
    void SetMouseCapture(YWindowClient*, bool) override {}
    void SetMouseCursor(YWindowClient*, YCursor*, int32_t) override {}
    void GetScreenMousePosition(YPoint&) override {}
    void GetMousePosition(YWindowClient*, YPoint&) override {}
    bool SetMousePosition(YWindowClient*, int32_t, int32_t) override { return false; }
    void TrackMouseLeave(YWindowClient*, bool) override {}
    void GetInputState(uint8_t&) override {}
    void SetNativeTimer(YTimerClient*, int32_t) override {}
};

// With false as its second argument a MessageLoopCounter counts its thread for as long as it
// lives; with true it only checks, and throws if another thread is counted.
TEST(MessageLoopCounterTest, CheckingFailsOnlyForOtherThreadsWhileCounted)
{
    CounterOnly system;
    {
        MessageLoopCounter check(&system, true); // idle: passes
    }
    // 0 means not started, 1 that the other thread is counted, 2 that it may leave. The count is
    // held throughout phase 1, so the checks below do not depend on timing.
    std::atomic<int> phase{0};
    std::thread other([&] {
        MessageLoopCounter count(&system, false);
        phase = 1;
        while (phase != 2)
            std::this_thread::yield();
    });
    while (phase != 1)
        std::this_thread::yield();
    EXPECT_EQ(system.MessageLoopCount(), 1);
    try
    {
        MessageLoopCounter check(&system, true);
        // Reached only when the constructor did not throw. The failure is not fatal, so the test
        // goes on to release and join the thread; returning early would destroy a joinable
        // std::thread and end the program.
        ADD_FAILURE() << "the check passed while another thread was counted";
    }
    catch (const YException& error)
    {
        EXPECT_TRUE(YWindowTest::SameText(error.Message(), "MessageLoopCounter not available."));
        EXPECT_EQ(error.Code(), 0u);
    }
    {
        // Entering a counting scope makes this thread the owner: it may pass.
        MessageLoopCounter count(&system, false);
        MessageLoopCounter check(&system, true);
        // One for the other thread and one for the counting scope here. The checking object adds
        // nothing.
        EXPECT_EQ(system.MessageLoopCount(), 2);
    }
    // Must come before join: the other thread spins until it sees 2.
    phase = 2;
    other.join();
    EXPECT_EQ(system.MessageLoopCount(), 0);
}

// Adds one to the caller's counter on destruction. The counter must outlive every object that
// points to it.
class Tracked : public YObject
{
public:
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};

TEST(CursorTest, PropertyTableProbesAndOwnsItsEntries)
{
    int deaths = 0;
    {
        YCursor cursor;
        // Tags with the same home slot probe forward; removal hides nothing.
        const uint32_t first = 0x00000001u, second = 0x00000100u; // both hash to 1
        Tracked* a = new Tracked(&deaths);
        Tracked* b = new Tracked(&deaths);
        ASSERT_TRUE(cursor.SetProperty(first, a, YCursor::OwnedKind));
        ASSERT_TRUE(cursor.SetProperty(second, b, YCursor::OwnedKind));
        // `second` was pushed past the slot of `first`. Emptying that slot must not end the search
        // early, or `b` could no longer be found.
        cursor.RemoveProperty(first);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(cursor.GetProperty(second), b);
        // A local, so it is stored with kind 0: the table must refer to it without ever deleting
        // it.
        Tracked kept(&deaths);
        // Seven tags, 10 to 16, join the remaining `second` and make eight entries. The next one
        // is refused.
        for (uint32_t tag = 10; tag < 17; ++tag)
            EXPECT_TRUE(cursor.SetProperty(tag, &kept, 0));
        EXPECT_FALSE(cursor.SetProperty(99, &kept, 0)); // full
        // Deletes `b`, which brings the count to 2, and drops the seven references to `kept`
        // without deleting it. As `kept` is declared after `cursor`, it is destroyed first, so no
        // entry should point to it by then.
        cursor.ClearProperties();
        EXPECT_EQ(deaths, 2);
        cursor.SetProperty(YCursor::NativeCursorTag, new Tracked(&deaths), YCursor::OwnedKind);
    }
    EXPECT_EQ(deaths, 4); // the cached object went with the cursor, then `kept`
}

} // namespace
