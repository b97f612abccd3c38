// The headless back end is built for targets without Win32 only.
#ifndef _WIN32

#include "framework/core/YFileSystem.h"
#include "framework/graphics/YAlphaMask.h"
#include "framework/graphics/YCursor.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "tests/framework/graphics/YWindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

using YWindowTest::RecordingWindow;
using YWindowTest::TimerControl;
using Headless = YWindowSystemHeadless;

namespace {

// Feeds simulated input, timers, paints and cross-thread calls to the headless window system and
// checks what a recording window receives. The fixture creates and shows one 64 x 48 window at
// 100, 50, then drains the queue and clears the event log, so a test starts with the first paint
// done and no events. Typically a test injects messages, pumps them with ProcessMessages and then
// reads window.events, the counters or the surface. The clock is manual, so timers run on
// simulated time. Windows and timer controls local to a test are detached from the system before
// they go out of scope.
class HeadlessWindowTest : public ::testing::Test
{
protected:
    // The order matters: the queue is pumped before the log is cleared, so records caused by
    // creating and showing the window cannot shift the event indices that the tests use.
    void SetUp() override
    {
        system.Initialize(nullptr);
        // Keeps real elapsed time out of the timer tests; without it the 49 and 50 ms checks would
        // depend on how fast the machine runs.
        system.SetManualClock(true);
        system.CreateNativeWindow(&window, "Editor", false, 100, 50, 64, 48, 0);
        system.ShowNativeWindow(&window);
        // The first paint happens in this call, which is why the paint test finds a count of 1
        // without pumping again.
        system.ProcessMessages(nullptr);
        window.events.clear();
    }
    // Runs while both members are still alive, so the system drops its link to the window before
    // the window is destroyed.
    void TearDown() override { system.DestroyNativeWindow(&window); }

    // Declared before the window and therefore destroyed after it.
    Headless system;
    RecordingWindow window{64, 48};
};

TEST_F(HeadlessWindowTest, ShownWindowIsPaintedAndReadsBackAsPNG)
{
    const YBitmap* surface = system.GetWindowSurface(&window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Width(), 64);
    EXPECT_EQ(surface->Height(), 48);
    EXPECT_EQ(surface->GetPixel(0, 0), window.colour);
    EXPECT_EQ(surface->GetPixel(63, 47), window.colour);
    EXPECT_EQ(system.PaintCount(&window), 1);
    // Painting has used up the pending update area, so nothing is left to repaint.
    EXPECT_TRUE(system.GetUpdateRect(&window).IsEmpty());

    const std::filesystem::path file = std::filesystem::temp_directory_path() / "YWindowHeadlessPaint.png";
    system.SaveWindowPNG(&window, YString::YStringCopy8Bit(file.string().c_str()));
    YBitmap loaded;
    loaded.LoadPNGFromFile(YString::YStringCopy8Bit(file.string().c_str()));
    // Removed before the assertion below, so a failed size check does not leave the file behind.
    std::filesystem::remove(file);
    ASSERT_EQ(loaded.Width(), 64);
    EXPECT_EQ(loaded.GetPixel(10, 10), window.colour);
}

TEST_F(HeadlessWindowTest, PaintCopiesOnlyTheUpdateRectangle)
{
    window.colour = 0xFF00FF00u;
    window.MarkAllDirty(); // the tree repaints all of the back buffer ...
    // Right and bottom are exclusive here: columns 4 to 7 and rows 4 to 5 turn green, while column
    // 8 and row 6 keep the old colour. The rectangles read with GetNativeRect further down include
    // their last pixel instead.
    system.InvalidateNativeRect(&window, YRect{4, 4, 8, 6}, true); // ... but only this part is exposed
    system.ProcessMessages(nullptr);
    const YBitmap* surface = system.GetWindowSurface(&window);
    EXPECT_EQ(surface->GetPixel(4, 4), 0xFF00FF00u);
    EXPECT_EQ(surface->GetPixel(7, 5), 0xFF00FF00u);
    // This is the colour left on the surface by the fixture's first paint, before window.colour
    // was changed.
    EXPECT_EQ(surface->GetPixel(8, 5), 0xFF3366CCu);
    EXPECT_EQ(surface->GetPixel(4, 6), 0xFF3366CCu);
}

TEST_F(HeadlessWindowTest, MouseMessagesBecomeEventRecords)
{
    // Injected first so that the mouse records that follow have a held key to report in
    // inputState.
    system.InjectKey(&window, Headless::MsgKeyDown, YKeys::Control);
    system.InjectMouse(&window, Headless::MsgLeftButtonDown, 5, 7);
    system.InjectMouse(&window, Headless::MsgMouseMove, -3, 9);
    system.InjectMouse(&window, Headless::MsgLeftButtonUp, 6, 8);
    system.ProcessMessages(nullptr);

    ASSERT_EQ(window.events.size(), 4u);
    EXPECT_EQ(window.events[0].type, YSystemEvent::KeyDown);
    EXPECT_EQ(window.events[0].keyCode, YKeys::Control);
    const YSystemEvent& press = window.events[1];
    EXPECT_EQ(press.type, YSystemEvent::LeftButtonDown);
    EXPECT_EQ(press.x, 5);
    EXPECT_EQ(press.y, 7);
    // A press already includes its own button in the state, and the release below no longer does:
    // the state is the one after the message took effect.
    EXPECT_EQ(press.inputState, YSystemEvent::LeftButtonBit | YSystemEvent::ControlBit);
    const YSystemEvent& move = window.events[2];
    EXPECT_EQ(move.type, YSystemEvent::MouseMove);
    EXPECT_EQ(move.x, -3); // signed client coordinates
    EXPECT_EQ(move.inputState, YSystemEvent::LeftButtonBit | YSystemEvent::ControlBit);
    const YSystemEvent& release = window.events[3];
    EXPECT_EQ(release.type, YSystemEvent::LeftButtonUp);
    EXPECT_EQ(release.inputState, YSystemEvent::ControlBit);
}

TEST_F(HeadlessWindowTest, UnhandledDoubleClickArrivesAsPress)
{
    // Each row pairs an injected message with the double-click record it produces and the press
    // that follows when the window declines the double click.
    const struct
    {
        uint32_t message;
        uint32_t doubleType;
        uint32_t pressType;
    } cases[] = {
        {Headless::MsgLeftButtonDoubleClick, YSystemEvent::LeftDoubleClick, YSystemEvent::LeftButtonDown},
        {Headless::MsgRightButtonDoubleClick, YSystemEvent::RightDoubleClick, YSystemEvent::RightButtonDown},
        {Headless::MsgMiddleButtonDoubleClick, YSystemEvent::MiddleDoubleClick, YSystemEvent::MiddleButtonDown},
    };
    for (const auto& item : cases)
    {
        for (bool handled : {true, false})
        {
            window.events.clear();
            // Controls whether the window accepts the double click. Accepting gives one record;
            // declining gives the double click followed by a plain press, so two.
            window.handleDoubleClicks = handled;
            // Deliberately different from the message position 8, 9, so the checks can tell which
            // of the two a record was filled from.
            window.pointer = YPoint{3, 4};
            system.InjectMouse(&window, item.message, 8, 9);
            system.ProcessMessages(nullptr);
            ASSERT_EQ(window.events.size(), handled ? 1u : 2u);
            EXPECT_EQ(window.events[0].type, item.doubleType);
            EXPECT_EQ(window.events[0].x, 8);
            if (!handled) // the press carries the current pointer position
            {
                EXPECT_EQ(window.events[1].type, item.pressType);
                EXPECT_EQ(window.events[1].x, 3);
                EXPECT_EQ(window.events[1].y, 4);
            }
        }
    }
}

TEST_F(HeadlessWindowTest, WheelCarriesSignedDeltaAndClientPosition)
{
    window.pointer = YPoint{12, 13};
    // A negative notch shows that the delta keeps its sign on the way through the message:
    // -WheelNotch has to arrive as -120 and not as a large positive number.
    system.InjectMouse(&window, Headless::MsgMouseWheel, 12, 13, -Headless::WheelNotch);
    system.ProcessMessages(nullptr);
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.events[0].type, YSystemEvent::MouseWheel);
    EXPECT_EQ(window.events[0].wheelDelta, -120);
    // The current pointer position of the tree, not the message's screen position.
    EXPECT_EQ(window.events[0].x, window.pointer.x);
    EXPECT_EQ(window.events[0].y, window.pointer.y);
    YPoint client;
    system.GetMousePosition(&window, client);
    // The position reads back relative to the client area, without the window's origin of 100, 50
    // added.
    EXPECT_EQ(client, (YPoint{12, 13}));
}

TEST_F(HeadlessWindowTest, InactiveWindowOnlyHoversUntilPressed)
{
    // While the window is inactive, a mouse move becomes a hover update and no event record.
    window.active = false;
    system.InjectMouse(&window, Headless::MsgMouseMove, 1, 1);
    system.ProcessMessages(nullptr);
    EXPECT_TRUE(window.events.empty());
    EXPECT_EQ(window.hoverUpdates, 1);
    system.InjectMouse(&window, Headless::MsgLeftButtonDown, 1, 1);
    system.ProcessMessages(nullptr);
    // The press first activates the window and is still delivered, so the click that activates it
    // is not lost.
    EXPECT_EQ(window.activations, 1);
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.events[0].type, YSystemEvent::LeftButtonDown);
}

TEST_F(HeadlessWindowTest, KeyboardEventsAndInputOptions)
{
    system.InjectKey(&window, Headless::MsgKeyDown, 0x41);
    system.InjectCharacter(&window, u'\u00e9');
    // The system-key form of a release is reported as an ordinary KeyUp, so a window needs no
    // separate case for it.
    system.InjectKey(&window, Headless::MsgSysKeyUp, 0x41);
    system.ProcessMessages(nullptr);
    ASSERT_EQ(window.events.size(), 3u);
    EXPECT_EQ(window.events[0].type, YSystemEvent::KeyDown);
    EXPECT_EQ(window.events[0].keyCode, 0x41u);
    EXPECT_EQ(window.events[1].type, YSystemEvent::Character);
    EXPECT_EQ(window.events[1].character, 0x00E9);
    EXPECT_EQ(window.events[2].type, YSystemEvent::KeyUp);

    window.events.clear();
    // The first flag suppresses keyboard input and the second mouse input. With true, false the
    // key press vanishes and the move arrives.
    system.SetInputOptions(true, false);
    system.InjectKey(&window, Headless::MsgKeyDown, 0x41);
    system.InjectMouse(&window, Headless::MsgMouseMove, 2, 2);
    system.ProcessMessages(nullptr);
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.events[0].type, YSystemEvent::MouseMove);
    system.SetInputOptions(false, true);
    system.InjectMouse(&window, Headless::MsgMouseMove, 2, 2);
    system.ProcessMessages(nullptr);
    // The log was not cleared, so the one record is still the earlier move. The suppressed move
    // shows up as a hover update instead.
    EXPECT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.hoverUpdates, 1);
}

TEST_F(HeadlessWindowTest, TimersFireOnTheClockAndStopWhenKilled)
{
    TimerControl control(&window);
    system.SetNativeTimer(&control, 50);
    // One millisecond short of the 50 ms period; the next step of 1 reaches it exactly, and that
    // already counts as due.
    system.AdvanceClock(49);
    system.ProcessMessages(nullptr);
    EXPECT_EQ(control.ticks, 0);
    system.AdvanceClock(1);
    system.ProcessMessages(nullptr);
    EXPECT_EQ(control.ticks, 1);
    system.AdvanceClock(500); // a late timer fires once, not once per period missed
    system.ProcessMessages(nullptr);
    EXPECT_EQ(control.ticks, 2);
    // An interval of 0 removes the timer, so the 500 ms that follow add no tick.
    system.SetNativeTimer(&control, 0);
    system.AdvanceClock(500);
    system.ProcessMessages(nullptr);
    EXPECT_EQ(control.ticks, 2);
    // Ticks go to the control that owns the timer and not to its root window.
    EXPECT_EQ(window.ticks, 0);
}

TEST_F(HeadlessWindowTest, ForgedTimerAndInvalidateMessagesReachNoPointer)
{
    TimerControl control(&window);
    // The clock is not advanced in this test, so this timer cannot fall due by itself; a tick
    // could come only from one of the raw messages.
    system.SetNativeTimer(&control, 1000);
    void* native = system.GetNativeHandle(&window);
    // A message from another process naming objects by address.
    system.PostRawMessage(native, Headless::MsgTimer, reinterpret_cast<uintptr_t>(&control), 0);
    system.PostRawMessage(native, Headless::MsgTimer, 0xDEADBEEF, 0x12345678);
    system.PostRawMessage(native, Headless::MsgDeferredInvalidate, 0, reinterpret_cast<intptr_t>(&window));
    system.PostRawMessage(native, Headless::MsgDeferredInvalidate, 0, 0x7FFF0000);
    system.PostRawMessage(native, Headless::MsgSizing, 0, 0x7FFF0000);
    EXPECT_EQ(system.ProcessMessages(nullptr), 4);
    // Even the real address of a control with a running timer has no effect as a message
    // parameter: the posted numbers must not be used as object pointers.
    EXPECT_EQ(control.ticks, 0);
    EXPECT_EQ(window.invalidations, 0);

    // The framework's own deferred request goes through.
    system.InvalidateNativeRect(&window, YRect{0, 0, 4, 4}, false);
    // The request made with false takes effect on this pump, which shows that the checks above do
    // not block genuine deferred invalidation.
    system.ProcessMessages(nullptr);
    EXPECT_EQ(window.invalidations, 1);
    system.SetNativeTimer(&control, 0);
}

TEST_F(HeadlessWindowTest, StaleWindowHandleResolvesToNothing)
{
    RecordingWindow second(20, 20);
    system.CreateNativeWindow(&second, "Second", false, 0, 0, 20, 20, 0);
    // Kept beyond the window's lifetime to act as an outdated handle.
    void* stale = system.GetNativeHandle(&second);
    const intptr_t handle = reinterpret_cast<intptr_t>(stale);
    system.DestroyNativeWindow(&second);
    RecordingWindow third(20, 20);
    system.CreateNativeWindow(&third, "Third", false, 0, 0, 20, 20, 0);
    // A new window must not get the handle just given up, otherwise old messages for the second
    // window would reach the third.
    EXPECT_NE(system.GetNativeHandle(&third), stale);
    // The old handle is tried in both roles: here as a parameter of a message to a live window,
    // below as the target of a message.
    system.PostRawMessage(system.GetNativeHandle(&window), Headless::MsgDeferredInvalidate, 0, handle);
    system.PostRawMessage(stale, Headless::MsgKeyDown, 0x41, 0);
    system.ProcessMessages(nullptr);
    EXPECT_EQ(second.invalidations + third.invalidations + window.invalidations, 0);
    EXPECT_TRUE(second.events.empty());
    system.DestroyNativeWindow(&third);
}

TEST_F(HeadlessWindowTest, ProcessMessagesIsBounded)
{
    void* native = system.GetNativeHandle(&window);
    for (int i = 0; i < 2000; ++i)
        system.PostRawMessage(native, Headless::MsgHelp, 0, 0);
    // One call handles at most 1024 messages, so a flood cannot hold the caller: 2000 - 1024 = 976
    // remain.
    EXPECT_EQ(system.ProcessMessages(nullptr), 1024);
    EXPECT_EQ(system.QueuedMessageCount(), 976);
    system.ProcessMessages(nullptr);
    system.ProcessMessages(nullptr);
    EXPECT_EQ(system.QueuedMessageCount(), 0);

    for (int i = 0; i < 20; ++i)
        system.PostRawMessage(native, Headless::MsgWakeUp, 0, 0);
    // An unbroken run of wake-ups ends the call long before the general limit: it stops after the
    // 11th, leaving 20 - 11 = 9.
    EXPECT_EQ(system.ProcessMessages(nullptr), 11);
    EXPECT_EQ(system.QueuedMessageCount(), 9);
    system.PostRawMessage(native, Headless::MsgHelp, 0, 0);
    // A run of 9 wake-ups, then an ordinary message: no early stop.
    EXPECT_EQ(system.ProcessMessages(nullptr), 10);
}

TEST_F(HeadlessWindowTest, WindowProcedureRefusesWhileAnotherThreadIsCounted)
{
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    // The second thread stays counted for as long as its MessageLoopCounter is in scope, which
    // lasts until release is set.
    std::thread other([&] {
        MessageLoopCounter count(&system, false);
        entered = true;
        while (!release)
            std::this_thread::yield();
    });
    // Without this wait the modal loop could start before the other thread is counted, and the
    // test would not exercise the refusal.
    while (!entered)
        std::this_thread::yield();
    void* native = system.GetNativeHandle(&window);
    system.InjectKey(&window, Headless::MsgKeyDown, 0x41);
    system.PostRawMessage(native, Headless::MsgUser, 0, reinterpret_cast<intptr_t>(native));
    EXPECT_EQ(system.RunModalLoop(&window), 0); // not counted itself
    // Has to come before join, because the other thread spins until it sees this flag.
    release = true;
    other.join();
    // The queued key press was not delivered while the other thread was counted.
    EXPECT_TRUE(window.events.empty());
}

TEST_F(HeadlessWindowTest, ModalLoopEndsWithResultOrCloseRequest)
{
    window.SetModalResult(0);
    // The result is set before the loop starts, so the loop returns it straight away.
    system.EndModal(&window, 7);
    system.EndModal(&window, 9); // the first result stays
    EXPECT_EQ(system.RunModalLoop(&window), 7);

    // Clears the 7 left by the first half; the close request is then seen to end the loop with 0.
    window.SetModalResult(0);
    TimerControl control(&window);
    system.SetNativeTimer(&control, 100);
    system.InjectClose(&window); // Alt+F4
    EXPECT_EQ(system.RunModalLoop(&window), 0);
    system.SetNativeTimer(&control, 0);
}

TEST_F(HeadlessWindowTest, ModalLoopWaitsForTimers)
{
    // A timer handler ends the loop after three ticks of simulated time.
    class Ender : public TimerControl
    {
    public:
        Ender(YWindowClient* root, YWindowSystem& system) : TimerControl(root), system(system) {}
        // Replaces the base handler, so it does the counting itself, and ends the loop from inside
        // a callback on the third tick.
        void OnTimer() override
        {
            if (++ticks == 3)
                system.EndModal(root, 42);
        }
        YWindowSystem& system;
    } ender(&window, system);
    system.SetNativeTimer(&ender, 250);
    const uint32_t start = system.Now();
    EXPECT_EQ(system.RunModalLoop(&window), 42);
    EXPECT_EQ(ender.ticks, 3);
    // Nothing here advances the clock, so the loop must move simulated time forward to the next
    // due timer: 3 ticks x 250 ms = 750.
    EXPECT_EQ(system.Now() - start, 750u);
    system.SetNativeTimer(&ender, 0);
}

TEST_F(HeadlessWindowTest, MaximiseAndRestoreGiveBackTheRectangle)
{
    YRect before;
    system.GetNativeRect(before, &window);
    // Right and bottom name the last pixel: 100 + 64 - 1 = 163 and 50 + 48 - 1 = 97. By the same
    // rule the 0 to 799 by 0 to 599 work area gives a client size of 800 x 600.
    EXPECT_EQ(before, (YRect{100, 50, 163, 97}));
    system.SetWorkArea(YRect{0, 0, 799, 599});
    system.MaximizeNativeWindow(&window);
    YRect maximised;
    system.GetNativeRect(maximised, &window);
    EXPECT_EQ(maximised, (YRect{0, 0, 799, 599}));
    EXPECT_EQ(window.size, (YPoint{800, 600}));
    EXPECT_TRUE(system.IsNativeWindowMaximized(&window));
    // A larger work area makes a repeated maximise detectable. The second call must neither resize
    // the window nor replace the saved rectangle, or the restore below would not return to the
    // original position.
    system.SetWorkArea(YRect{0, 0, 1023, 767});
    system.MaximizeNativeWindow(&window); // already maximised: nothing changes
    system.GetNativeRect(maximised, &window);
    EXPECT_EQ(maximised, (YRect{0, 0, 799, 599}));
    EXPECT_TRUE(system.RestoreNativeWindow(&window));
    YRect after;
    system.GetNativeRect(after, &window);
    EXPECT_EQ(after, before);
    EXPECT_EQ(window.size, (YPoint{64, 48}));
    EXPECT_FALSE(system.IsNativeWindowMaximized(&window));
}

TEST_F(HeadlessWindowTest, SizeChangeGivesNewBackBufferAndFullRepaint)
{
    // Taken as a baseline because the fixture may already have marked the window; the resize must
    // add exactly one.
    const int32_t marks = window.markAllDirty;
    EXPECT_TRUE(system.SetNativeSize(&window, YPoint{80, 30}));
    system.ProcessMessages(nullptr);
    EXPECT_EQ(window.markAllDirty, marks + 1);
    EXPECT_EQ(window.lastBufferWidth, 80);
    const YBitmap* surface = system.GetWindowSurface(&window);
    ASSERT_EQ(surface->Width(), 80);
    // The last pixel of the 80 x 30 surface lies outside the old width of 64, so it shows that the
    // new area was painted too.
    EXPECT_EQ(surface->GetPixel(79, 29), window.colour);
    YBitmap capture;
    EXPECT_TRUE(system.CaptureWindowBitmap(&window, capture));
    EXPECT_EQ(capture.Width(), 80);
    EXPECT_EQ(capture.GetPixel(40, 20) >> 24, 255u);
}

TEST_F(HeadlessWindowTest, ShapeCutsPixelsBelowThreshold)
{
    YAlphaMask mask;
    mask.SetSize(64, 48);
    // Fills the mask with full coverage so that the two probe pixels set below are the sole
    // exceptions.
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            mask.SetCoverage(x, y, 255);
    // These two values sit on either side of the cut: coverage 99 falls outside the shape and 100
    // is still inside.
    mask.SetCoverage(3, 3, 99);
    mask.SetCoverage(4, 3, 100);
    system.SetNativeShape(&window, mask);
    EXPECT_FALSE(system.ShapeContains(&window, 3, 3));
    EXPECT_TRUE(system.ShapeContains(&window, 4, 3));
    EXPECT_TRUE(system.ShapeContains(&window, 63, 47));
}

TEST_F(HeadlessWindowTest, ActivationEventsNameTheOtherWindow)
{
    RecordingWindow second(20, 20);
    system.CreateNativeWindow(&second, "Second", false, 300, 300, 20, 20, 0);
    // Makes the window the active one first, so it has an activation to lose, and the log is
    // cleared to leave just the switch to the second window.
    system.ActivateNativeWindow(&window);
    window.events.clear();
    system.ActivateNativeWindow(&second);
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.events[0].type, YSystemEvent::Activation);
    EXPECT_EQ(window.events[0].gained, 0);
    EXPECT_EQ(window.events[0].other, nullptr); // no manager lists it
    ASSERT_EQ(second.events.size(), 1u);
    // One switch yields a pair of records: gained is 0 for the window left and 1 for the window
    // entered.
    EXPECT_EQ(second.events[0].gained, 1);
    EXPECT_EQ(system.GetForegroundControl(), &second);
    system.DestroyNativeWindow(&second);
}

TEST_F(HeadlessWindowTest, PopupStaysOpenWhenFocusGoesToAMixerWindow)
{
    RecordingWindow mixer(50, 50);
    system.CreateNativeWindow(&mixer, "Track MIXER", false, 400, 400, 50, 50, 0);
    system.ShowNativeWindow(&mixer);
    system.ActivateNativeWindow(&window);
    window.modalPopup = true;
    window.events.clear();
    // The activation above may already have been counted, so the check compares against this
    // value.
    const int32_t activations = window.activations;
    // The pointer is put over the mixer window before the focus moves there.
    system.SetMousePosition(&mixer, 10, 10);
    system.ActivateNativeWindow(&mixer);
    EXPECT_TRUE(window.events.empty());
    // Instead of a record of lost activation, the popup's window is activated once more.
    EXPECT_EQ(window.activations, activations + 1);
    system.DestroyNativeWindow(&mixer);
}

TEST_F(HeadlessWindowTest, DroppedFilesNeedAnAcceptingControl)
{
    YStringList files;
    files.Append("/tmp/a.wav");
    system.InjectDropFiles(&window, 5, 6, files);
    system.ProcessMessages(nullptr);
    EXPECT_EQ(window.dropped.Count(), 0);
    window.acceptsFiles = true;
    // Injected again because the first drop was consumed, and discarded, by the earlier pump.
    system.InjectDropFiles(&window, 5, 6, files);
    system.ProcessMessages(nullptr);
    ASSERT_EQ(window.dropped.Count(), 1);
    EXPECT_TRUE(YWindowTest::SameText(window.dropped[0], "/tmp/a.wav"));
    EXPECT_EQ(window.dropPoint, (YPoint{5, 6}));
}

// Clamping keeps the left and top edges and moves right and bottom: 10 + 10 + 1 = 21 for the
// minimum, 0 + 500 + 1 = 501 and 0 + 400 + 1 = 401 for the maximum. The adjusted rectangle is
// returned directly, so no pump is needed.
TEST_F(HeadlessWindowTest, SizingIsClampedToTheLimits)
{
    const struct
    {
        YRect in;
        YRect out;
    } cases[] = {
        {{10, 10, 15, 15}, {10, 10, 21, 21}},     // below the minimal size 10 (+1)
        {{0, 0, 900, 900}, {0, 0, 501, 401}},     // above the maximal size 500 x 400 (+1)
        {{5, 5, 105, 55}, {5, 5, 105, 55}},       // inside
    };
    for (const auto& item : cases)
        EXPECT_EQ(system.InjectSizing(&window, item.in), item.out);
}

TEST_F(HeadlessWindowTest, CaptureLeaveFramesAndCursors)
{
    system.SetMouseCapture(&window, true);
    EXPECT_TRUE(system.HasCapture(&window));
    system.SetMouseCapture(&window, false);
    // Giving up the capture notifies the window, even though the window system itself was asked to
    // release it.
    EXPECT_EQ(window.captureLosses, 1);

    system.InjectMouseLeave(&window); // not tracked: nothing
    system.TrackMouseLeave(&window, true);
    system.InjectMouseLeave(&window);
    system.ProcessMessages(nullptr);
    // Two leaves were injected, but the one sent before tracking was switched on does not count.
    EXPECT_EQ(window.mouseLeaves, 1);

    system.DrawDragFrame(&window, 10, 10, 100, 50, false);
    EXPECT_EQ(system.DragFrameCount(), 1);
    // Drawing the same frame a second time removes it, so calls have to come in pairs with equal
    // arguments.
    system.DrawDragFrame(&window, 10, 10, 100, 50, false);
    EXPECT_EQ(system.DragFrameCount(), 0);

    YCursor cursor;
    system.SetMouseCursor(&window, &cursor, 0);
    system.SetMouseCursor(&window, &cursor, 0);
    // The native cursor is built on first use and kept as a property of the YCursor, so setting
    // the same cursor again reuses it.
    EXPECT_EQ(system.NativeCursorsBuilt(), 1);
    EXPECT_NE(cursor.GetProperty(YCursor::NativeCursorTag), nullptr);
    EXPECT_EQ(system.CurrentCursor(), &cursor);
}

TEST_F(HeadlessWindowTest, ShowFromAnotherThreadIsDeferred)
{
    // The fixture leaves the window visible, so it has to be hidden first for the deferred show to
    // be noticeable.
    system.HideNativeWindow(&window);
    std::thread other([this] { system.ShowNativeWindow(&window); });
    other.join();
    // The other thread has finished, yet its request waits in the queue until this thread pumps
    // messages.
    EXPECT_FALSE(system.IsNativeWindowVisible(&window));
    system.ProcessMessages(nullptr);
    EXPECT_TRUE(system.IsNativeWindowVisible(&window));
}

TEST_F(HeadlessWindowTest, EmbeddingAndCaption)
{
    // Any address will do as a host here: the test just checks that the same pointer comes back
    // and that null clears it.
    int host = 0;
    system.SetNativeParent(&window, &host);
    EXPECT_EQ(system.GetNativeParent(&window), &host);
    system.SetNativeParent(&window, nullptr);
    EXPECT_EQ(system.GetNativeParent(&window), nullptr);
    // Changes the text on the client side; UpdateNativeCaption then carries it over to the native
    // window.
    window.caption = "Renamed";
    system.UpdateNativeCaption(&window);
    EXPECT_TRUE(YWindowTest::SameText(system.GetNativeCaption(&window), "Renamed"));
}

} // namespace

#endif
