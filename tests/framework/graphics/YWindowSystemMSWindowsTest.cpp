// The Win32 back end, built for Windows targets only. The window tests need
// a display (under Wine: an X server); without one they are skipped.
#ifdef _WIN32

#include "framework/core/YEvent.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YAlphaMask.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/win32/YGDIObjects.h"
#include "framework/graphics/win32/YWindowSystemMSWindows.h"
#include "tests/framework/graphics/YWindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using YWindowTest::RecordingWindow;
using YWindowTest::TimerControl;

namespace {

// Widens the class name one UTF-16 unit at a time. On Windows wchar_t holds 16 bits, so the cast
// loses nothing. The result is a copy, which a test can still use once the back end and its
// ClassName() are gone.
std::wstring WideClassName(const YWindowSystemMSWindows& system)
{
    std::wstring wide;
    for (int32_t i = 0; i < system.ClassName().Length(); ++i)
        wide.push_back(static_cast<wchar_t>(system.ClassName().UnitAt(i)));
    return wide;
}

// Asks Windows for the class under this exact pair of instance and name. A class belongs to the
// module that registered it, so the instance must be the back end's own; cbSize has to be filled
// in before the call.
bool ClassRegistered(HINSTANCE instance, const std::wstring& name)
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    return GetClassInfoExW(instance, name.c_str(), &info) != FALSE;
}

bool ClassRegistered(const YWindowSystemMSWindows& system)
{
    return ClassRegistered(system.Instance(), WideClassName(system));
}

// Both back ends are alive at once. Windows refuses a second class of the same name in one module,
// so the two can register side by side only under different names.
TEST(MSWindowsSystemTest, EveryBackEndRegistersItsOwnClass)
{
    YWindowSystemMSWindows first, second;
    EXPECT_NE(first.Initialize(nullptr), 0);
    EXPECT_NE(second.Initialize(nullptr), 0);
    EXPECT_TRUE(ClassRegistered(first));
    EXPECT_TRUE(ClassRegistered(second));
    const YString& a = first.ClassName();
    const YString& b = second.ClassName();
    ASSERT_GE(a.Length(), 15); // "YWindow" and at least 8 hexadecimal digits
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(a.UnitAt(i), static_cast<char16_t>("YWindow"[i]));
    // A difference in length already settles the question. The loop therefore runs only for equal
    // lengths, which keeps the index into `b` in range.
    bool differ = a.Length() != b.Length();
    for (int32_t i = 0; !differ && i < a.Length(); ++i)
        differ = a.UnitAt(i) != b.UnitAt(i);
    EXPECT_TRUE(differ);
}

TEST(MSWindowsSystemTest, BackBuffersAreDIBSections)
{
    YWindowSystemMSWindows system;
    system.Initialize(nullptr);
    YBitmap bitmap(7, 3, true);
    ASSERT_NE(bitmap.SystemBitmap(), nullptr);
    HBITMAP handle = static_cast<HBITMAP>(bitmap.SystemBitmap()->Handle());
    ASSERT_NE(handle, nullptr);
    DIBSECTION section{};
    // GetObjectW fills a whole DIBSECTION only for a bitmap made as a DIB section. For any other
    // bitmap it returns the smaller size of a BITMAP, so the equality is the actual proof.
    ASSERT_EQ(GetObjectW(handle, sizeof(section), &section), static_cast<int>(sizeof(section)));
    EXPECT_EQ(section.dsBm.bmWidth, 7);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
    // The last pixel of a 7 by 3 bitmap: its bytes start at 2 * stride + 24. A bottom-up row order
    // or a wrong stride would make the read below miss it.
    bitmap.SetPixel(6, 2, 0xFF112233u);
    int32_t width = 0, height = 0, stride = 0;
    uint8_t* pixels = YReadGDIBitmapPixels(handle, 4, width, height, stride);
    ASSERT_NE(pixels, nullptr);
    uint32_t last;
    std::memcpy(&last, pixels + 2 * stride + 6 * 4, 4);
    delete[] pixels;
    // The mask drops the alpha byte, so 0xFF112233 is compared as 0x112233.
    EXPECT_EQ(last & 0xFFFFFF, 0x112233u); // top-down rows, BGRA
}

TEST(GDIObjectsTest, CopiesShareOneHandle)
{
    // Kept outside both scopes, so that the handle can still be queried after the last wrapper has
    // gone.
    HGDIOBJ handle;
    {
        YWin32Brush brush(0xFF102030u);
        handle = brush.Handle();
        {
            YWin32Brush copy = brush;
            EXPECT_EQ(copy.Handle(), handle);
        }
        LOGBRUSH info{};
        EXPECT_NE(GetObjectW(handle, sizeof(info), &info), 0); // still alive after the copy went
        // The brush takes its colour as ARGB, while GDI stores red in the lowest byte: 0xFF102030
        // has to come back as RGB(0x10, 0x20, 0x30), which is 0x302010.
        EXPECT_EQ(info.lbColor, RGB(0x10, 0x20, 0x30));
    }
    LOGBRUSH gone{};
    // GetObjectW returns 0 for a handle that no longer exists, so the last wrapper to go must have
    // deleted the brush.
    EXPECT_EQ(GetObjectW(handle, sizeof(gone), &gone), 0);
}

TEST(GDIObjectsTest, WrappedDeviceContextIsNotReleased)
{
    // The test creates this device context and stays its owner. After the wrapper's scope it must
    // still answer GetDeviceCaps, and DeleteDC must succeed, which it would not on a context
    // already deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    {
        YWin32DC wrapper = YWin32DC::Wrap(dc);
        EXPECT_EQ(wrapper.DC(), dc);
    }
    EXPECT_NE(GetDeviceCaps(dc, BITSPIXEL), 0);
    EXPECT_NE(DeleteDC(dc), FALSE);
}

TEST(GDIObjectsTest, RegionFromMaskCutsPixelsBelowThreshold)
{
    YAlphaMask mask;
    mask.SetSize(8, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            mask.SetCoverage(x, y, 200);
    // These two pixels straddle the threshold: coverage 99 is cut out of the region, 100 stays in.
    mask.SetCoverage(2, 3, 99);
    mask.SetCoverage(5, 5, 100);
    YWin32Region region(mask, YWindowSystem::ShapeThreshold);
    HRGN handle = static_cast<HRGN>(region.Handle());
    EXPECT_FALSE(PtInRegion(handle, 2, 3));
    EXPECT_TRUE(PtInRegion(handle, 5, 5));
    EXPECT_TRUE(PtInRegion(handle, 7, 7));
    // The region ends with the mask: 7 is the last row and column, so (8, 8) lies outside.
    EXPECT_FALSE(PtInRegion(handle, 8, 8));
}

// The rectangles include their right and bottom edges: 0, 0, 3, 24 covers 4 by 25 pixels and the
// source 0, 0, 3, 9 covers 4 by 10. The target thus gets two whole tiles and the first five rows
// of a third.
TEST(GDIObjectsTest, VerticalTilesRepeatTheSourceAndCutTheLast)
{
    void* sourceBits = nullptr;
    void* targetBits = nullptr;
    YWin32Bitmap source(YCreateDIBSection32(4, 10, &sourceBits), true);
    YWin32Bitmap target(YCreateDIBSection32(4, 25, &targetBits), true);
    ASSERT_TRUE(source.HasHandle());
    ASSERT_TRUE(target.HasHandle());
    auto* in = static_cast<uint32_t*>(sourceBits);
    // Each source row carries its own number in the low byte, from 0 to 180 in steps of 20, so a
    // target row shows which source row it came from.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 4; ++x)
            in[y * 4 + x] = 0xFF000000u | static_cast<uint32_t>(y * 20);
    // GDI may batch its calls. Flushing is required whenever the code changes between touching the
    // bits of a DIB section directly and drawing on it through GDI, here and again before the
    // result is read.
    GdiFlush();
    YWin32DC sourceDC, targetDC;
    sourceDC.CreateCompatibleWithDesktop();
    targetDC.CreateCompatibleWithDesktop();
    sourceDC.Select(source);
    targetDC.Select(target);
    targetDC.AlphaBlendTiledVertically(0, 0, 3, 24, sourceDC, 0, 0, 3, 9, 255, false);
    targetDC.AlphaBlend(0, 0, -1, 24, sourceDC, 0, 0, 3, 9, 255, false); // empty: nothing, no error
    GdiFlush();
    auto* out = static_cast<const uint32_t*>(targetBits);
    // Target row 24, for example, must equal source row 4, so its low byte is 80.
    for (int32_t y = 0; y < 25; ++y)
        EXPECT_EQ(out[y * 4 + 1] & 0xFF, static_cast<uint32_t>((y % 10) * 20)) << "row " << y;
    // A bitmap should not be deleted while it is selected into a device context, so both are
    // deselected before the wrappers go out of scope.
    sourceDC.Deselect(source);
    targetDC.Deselect(target);
}

// Keeps the payloads in the order in which the handler ran. There is no lock: the vector is filled
// and read on the thread that runs the events, not on the one that posts them.
class Recorder : public YEventTarget
{
public:
    void OnNotify(const YOnNotifyParams& params) { seen.push_back(params.data); }
    std::vector<intptr_t> seen;
};

TEST(MSWindowsSystemTest, WorkerPostsWakeTheUserInterfaceThread)
{
    // A manager left over from an earlier test would be returned by Create in place of a new one,
    // so the global must be empty here. With no back end passed, Create makes the Win32 one.
    ASSERT_EQ(YGetGlobalWindows(), nullptr);
    YWindows* windows = YWindows::Create(nullptr, nullptr, nullptr);
    ASSERT_NE(dynamic_cast<YWindowSystemMSWindows*>(windows->WindowSystem()), nullptr);
    Recorder recorder;
    YEvent<YOnNotifyParams> event;
    event.Connect(&recorder, &Recorder::OnNotify);
    std::thread worker([&] {
        for (intptr_t i = 0; i < 10; ++i)
        {
            // Post only queues the event; the handler does not run on the worker. SetPendingFlag
            // then asks for the user-interface thread to be woken.
            event.Post(windows, YOnNotifyParams{windows, i});
            windows->SetPendingFlag();
        }
    });
    worker.join();
    // The wake-up message arrives within a few periods; a loop that only
    // looks for it then runs the events.
    const DWORD start = GetTickCount();
    MSG message;
    bool woken = false;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32.
    while (!woken && GetTickCount() - start < 2000)
    {
        // Messages taken here are not dispatched, so the loop itself runs no events. The null
        // window also lets messages through that were posted to the thread and belong to no
        // window.
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            woken = message.message == YWindowSystemMSWindows::WakeUpMessage;
        else
            Sleep(1);
    }
    EXPECT_TRUE(woken);
    EXPECT_TRUE(recorder.seen.empty()); // nothing runs before the user-interface thread does
    // The wake-up message was already taken off the queue above, yet this call must still run all
    // ten events, in the order they were posted.
    windows->WindowSystem()->ProcessMessages(nullptr);
    ASSERT_EQ(recorder.seen.size(), 10u);
    for (intptr_t i = 0; i < 10; ++i)
        EXPECT_EQ(recorder.seen[static_cast<size_t>(i)], i);
    // Cleared before the manager is deleted, so that the global never points to a dead object and
    // the next test can create its own.
    YSetGlobalWindows(nullptr);
    delete windows;
}

// A window whose framework window outlives the back end (its manager was
// deleted first) goes with the back end, and its class with it: a message
// still queued for it (a timer's, a deferred invalidation) is then never
// delivered to the record freed with the back end.
TEST(MSWindowsSystemTest, AWindowLeftOpenGoesWithItsBackEnd)
{
    // Held by pointer so that the test can destroy the back end while `window` is still alive.
    auto system = std::make_unique<YWindowSystemMSWindows>();
    system->Initialize(nullptr);
    RecordingWindow window{64, 48};
    try
    {
        system->CreateNativeWindow(&window, "Editor", false, 10, 10, 64, 48, 0);
    }
    catch (const YException&)
    {
        GTEST_SKIP() << "no display to create windows on";
    }
    const auto native = static_cast<HWND>(system->GetNativeHandle(&window));
    ASSERT_NE(native, nullptr);
    TimerControl control(&window);
    // The timer and the deferred invalidation are left outstanding on purpose: both may have
    // messages on their way when the back end goes.
    system->SetNativeTimer(&control, 1);
    system->InvalidateNativeRect(&window, YRect{0, 0, 4, 4}, false);
    // Name and instance are taken now, since they are needed after the back end has been
    // destroyed.
    const std::wstring className = WideClassName(*system);
    const HINSTANCE instance = system->Instance();
    system.reset();
    EXPECT_FALSE(IsWindow(native));
    // Windows does not unregister a class that still has a window, so this also depends on the
    // window having been destroyed first.
    EXPECT_FALSE(ClassRegistered(instance, className));
    if (IsWindow(native))
    {
        // Left open, its queued messages would reach the freed record in the
        // next test's loop: unlinked here, so that the rest of the program runs.
        SetWindowLongPtrW(native, GWLP_USERDATA, 0);
        DestroyWindow(native);
    }
}

// Gives each test a real 64 by 48 window. When none can be created, the skip in SetUp keeps the
// test body from running.
class MSWindowsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        system.Initialize(nullptr);
        try
        {
            system.CreateNativeWindow(&window, "Editor", false, 10, 10, 64, 48, 0);
        }
        catch (const YException&)
        {
            GTEST_SKIP() << "no display to create windows on";
        }
        native = static_cast<HWND>(system.GetNativeHandle(&window));
    }
    // Members are destroyed in reverse order, so `window` would go before `system`. The native
    // window therefore has to go here, while its client still exists. TearDown also runs after a
    // skip, so the call must cope with a window whose creation threw.
    void TearDown() override { system.DestroyNativeWindow(&window); }

    // Several passes let messages be handled that arise while earlier ones are processed; the
    // fixed number keeps a steady stream from holding the test.
    void Pump()
    {
        for (int i = 0; i < 5; ++i)
            system.ProcessMessages(nullptr);
    }

    YWindowSystemMSWindows system;
    RecordingWindow window{64, 48};
    HWND native = nullptr;
};

TEST_F(MSWindowsWindowTest, WindowHasNoNonClientAreaAndPaintsItsBackBuffer)
{
    // The point is in screen coordinates and lies inside the window, which starts at (10, 10).
    // Near an edge a usual frame would give another answer than HTCLIENT.
    EXPECT_EQ(SendMessageW(native, WM_NCHITTEST, 0, MAKELPARAM(20, 20)), HTCLIENT);
    // A result of 1 tells Windows that the background is dealt with, so it does not erase it
    // before the paint.
    EXPECT_EQ(SendMessageW(native, WM_ERASEBKGND, 0, 0), 1);
    system.ShowNativeWindow(&window);
    system.UpdateNativeWindow(&window);
    Pump();
    // A lower bound only, because the system may ask for further paints of its own.
    EXPECT_GE(window.paints, 1);
    EXPECT_EQ(window.lastBufferWidth, 64);
    YDrawerToYBitmap* drawer = system.GetWindowDrawer(&window);
    ASSERT_NE(drawer, nullptr);
    ASSERT_NE(drawer->Target(), nullptr);
    EXPECT_EQ(drawer->GetWidth(), 64);
    EXPECT_EQ(drawer->GetPixel(YPoint{5, 5}), window.colour);
    EXPECT_EQ(drawer->Target()->GetPixel(5, 5), window.colour);
}

TEST_F(MSWindowsWindowTest, MouseAndKeyMessagesBecomeEventRecords)
{
    // SendMessageW calls the window procedure directly on this thread, so the event is recorded by
    // the time it returns.
    SendMessageW(native, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(5, 7));
    // The window now answers 0 to a double click, and the back end follows up with a plain
    // button-down. That is why three messages give four events.
    window.handleDoubleClicks = false;
    SendMessageW(native, WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(1, 2));
    SendMessageW(native, WM_CHAR, 0x20AC, 0);
    ASSERT_EQ(window.events.size(), 4u);
    EXPECT_EQ(window.events[0].type, YSystemEvent::LeftButtonDown);
    EXPECT_EQ(window.events[0].x, 5);
    EXPECT_EQ(window.events[0].y, 7);
    EXPECT_EQ(window.events[0].inputState & (YSystemEvent::LeftButtonBit | YSystemEvent::ShiftBit),
              YSystemEvent::LeftButtonBit | YSystemEvent::ShiftBit);
    EXPECT_EQ(window.events[1].type, YSystemEvent::RightDoubleClick);
    EXPECT_EQ(window.events[2].type, YSystemEvent::RightButtonDown);
    EXPECT_EQ(window.events[3].type, YSystemEvent::Character);
    EXPECT_EQ(window.events[3].character, 0x20AC);
}

TEST_F(MSWindowsWindowTest, ForgedPointerMessagesAreIgnored)
{
    TimerControl control(&window);
    // The period of ten seconds keeps the real timer from firing during Pump, so a tick could come
    // only from the posted messages.
    system.SetNativeTimer(&control, 10000);
    // The address belongs to a live control with a running timer, but a message must carry a
    // handle, not an address. The same goes for the window's address in the invalidation message
    // below.
    PostMessageW(native, WM_TIMER, reinterpret_cast<WPARAM>(&control), 0);
    PostMessageW(native, WM_TIMER, 0x5EED, 0);
    PostMessageW(native, YWindowSystemMSWindows::DeferredInvalidateMessage, 0, reinterpret_cast<LPARAM>(&window));
    Pump();
    EXPECT_EQ(control.ticks, 0);
    EXPECT_EQ(window.invalidations, 0);
    // The proper route as a cross-check: the same kind of message, sent by the back end itself,
    // gets through exactly once.
    system.InvalidateNativeRect(&window, YRect{0, 0, 4, 4}, false);
    Pump();
    EXPECT_EQ(window.invalidations, 1);
    // An interval of 0 stops the timer. `control` is a local, so this must happen before the test
    // returns.
    system.SetNativeTimer(&control, 0);
}

TEST_F(MSWindowsWindowTest, TimerReachesItsControl)
{
    TimerControl control(&window);
    system.SetNativeTimer(&control, 10);
    const DWORD start = GetTickCount();
    // Waits for the first tick only, for at most about two seconds, as timer messages can arrive
    // well after their period.
    while (control.ticks == 0 && GetTickCount() - start < 2000)
    {
        system.ProcessMessages(nullptr);
        Sleep(5);
    }
    system.SetNativeTimer(&control, 0);
    EXPECT_GE(control.ticks, 1);
}

// A message window owned by a smaller window shows whole: it stays a
// top-level window with an owner, not a child clipped to the owner.
TEST_F(MSWindowsWindowTest, AnOwnedWindowStaysTopLevel)
{
    RecordingWindow message{200, 100};
    system.CreateNativeWindow(&message, "Information", false, 40, 30, 200, 100, 0);
    const auto owned = static_cast<HWND>(system.GetNativeHandle(&message));
    system.SetNativeOwner(&message, &window, true);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), native);
    EXPECT_EQ(GetAncestor(owned, GA_PARENT), GetDesktopWindow());
    // GetAncestor and the style are checked besides the owner, because SetNativeOwner must not
    // turn the window into a child.
    EXPECT_EQ(GetWindowLongPtrW(owned, GWL_STYLE) & WS_CHILD, 0);
    system.SetNativeOwner(&message, nullptr, true);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), nullptr);
    // An embedded window keeps its host whatever its owner.
    system.SetNativeParent(&message, native);
    // Clearing the owner of an embedded window must not detach it; only SetNativeParent with null
    // makes it top-level again.
    system.SetNativeOwner(&message, nullptr, true);
    EXPECT_EQ(GetAncestor(owned, GA_PARENT), native);
    system.SetNativeParent(&message, nullptr);
    EXPECT_EQ(GetAncestor(owned, GA_PARENT), GetDesktopWindow());
    system.DestroyNativeWindow(&message);
}

TEST_F(MSWindowsWindowTest, CloseRequestEndsTheModalLoop)
{
    // Posted beforehand, because RunModalLoop blocks this thread until something ends the loop. A
    // close request gives the result 0.
    PostMessageW(native, WM_CLOSE, 0, 0);
    EXPECT_EQ(system.RunModalLoop(&window), 0);
    // Ending the modal state before the loop starts must be remembered: the next RunModalLoop
    // returns 3 at once instead of waiting for messages.
    system.EndModal(&window, 3);
    EXPECT_EQ(system.RunModalLoop(&window), 3);
}

} // namespace

#endif
