/*
 * Checks how a window is resized and moved by its frame: which zone and cursor a point gets, which
 * rectangle a drag yields, and how mouse messages, maximising and minimising act on the native
 * window. The first two tests call the window's methods directly from tables and need no window
 * system. The others, left out on Windows, create one, keep their window in an inner block so that
 * it goes first, and then clear the global pointer and delete the system. Automatic minimal size
 * is switched off throughout, so that the sizes set by hand apply.
 */
#include "framework/controls/YColorBox.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct ZoneCase
{
    const char* name;
    bool embedded, resizableX, resizableY;
    int32_t x, y;
    // A combination of edge bits: the rows use 10 for the bottom-right corner and 5 for the
    // top-left one, and 0 for no zone.
    int32_t zone;
    int32_t cursor;
};

TEST(YControlFrame, ResizeZonesOfA400By300Window)
{
    // The last column is 399 and the last row 299. The point (380, 290) is 20 and 10 pixels from
    // the far edges, outside the border of 6 but within the corner's 24. Where only the width may
    // change, the same corner point counts as the right edge.
    const ZoneCase cases[] = {
        {"left edge", false, true, true, 2, 150, YControl::ZoneLeft, YControl::CursorArrowLeftRight},
        {"bottom-right corner, grab width 24", false, true, true, 398, 299, 10, YControl::CursorSize},
        {"corner grab beyond the edge width", false, true, true, 380, 290, 10, YControl::CursorSize},
        {"middle", false, true, true, 200, 150, 0, YControl::CursorArrow},
        {"bottom edge", false, true, true, 200, 298, YControl::ZoneBottom, YControl::CursorArrowUpDown},
        {"top-left corner", false, true, true, 2, 2, 5, YControl::CursorSize},
        {"embedded: no left zone", true, true, true, 2, 150, 0, YControl::CursorArrow},
        {"embedded: no top-left", true, true, true, 2, 2, 0, YControl::CursorArrow},
        {"embedded: bottom-right", true, true, true, 398, 299, 10, YControl::CursorSize},
        {"fixed size", false, false, false, 2, 150, 0, YControl::CursorArrow},
        {"only wider", false, true, false, 398, 299, YControl::ZoneRight, YControl::CursorArrowLeftRight},
    };
    for (const ZoneCase& k : cases) {
        SCOPED_TRACE(k.name);
        YTestWindow window;
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        window.SetSizeX(400);
        window.SetSizeY(300);
        window.SetFlag(YControl::FlagEmbedded, k.embedded);
        window.SetFlag(YControl::FlagResizableX, k.resizableX);
        window.SetFlag(YControl::FlagResizableY, k.resizableY);
        window.PlaceTree();
        // The border is 6 in every row, embedded and fixed windows included, so it is the flags
        // that take zones away and not a missing border.
        EXPECT_EQ(window.GetResizeBorder(), 6);
        EXPECT_EQ(window.GetResizeZone(k.x, k.y), k.zone);
        YCursor* custom = nullptr;
        EXPECT_EQ(window.GetCursor(k.x, k.y, custom), k.cursor);
    }
    // A child under the point takes it: no zone there.
    YTestWindow window;
    window.SetFlag(YControl::FlagAutoMinimalSize, false);
    window.SetSizeX(400);
    window.SetSizeY(300);
    // The child covers columns 0 to 19 over the full height: it hides the left edge at x = 2 and
    // leaves the right edge at 398 free.
    auto* child = new YTestControl(&window, 20, 300);
    child->SetPosition(0, 0);
    window.PlaceTree();
    EXPECT_EQ(window.GetResizeZone(2, 150), 0);
    EXPECT_EQ(window.GetResizeZone(398, 150), YControl::ZoneRight);
}

struct DragCase
{
    const char* name;
    int32_t zone;
    bool resizableX;
    // Relative to the window, whose left edge is at 100 on the screen.
    int32_t x;
    int32_t left, width;
};

TEST(YControlFrame, ResizeDragsKeepTheMinimalSizeAndTheOppositeEdge)
{
    // The window covers columns 100 to 499. Dragging the left edge to x = 100 moves it to 200 and
    // leaves 300 of the width. At x = 300 only 100 would remain, so the minimum of 150 holds and
    // the left edge stops at 350. A right-edge drag takes x itself as the width, again no less
    // than 150.
    const DragCase cases[] = {
        {"left edge inwards", YControl::ZoneLeft, true, 100, 200, 300},
        {"left edge past the minimum", YControl::ZoneLeft, true, 300, 350, 150},
        {"left edge outwards", YControl::ZoneLeft, true, -50, 50, 450},
        {"right edge", YControl::ZoneRight, true, 250, 100, 250},
        {"right edge below the minimum", YControl::ZoneRight, true, 20, 100, 150},
        {"right edge of a window that does not widen", YControl::ZoneRight, false, 250, 100, 150},
        {"bottom edge leaves the width", YControl::ZoneBottom, true, 250, 100, 400},
    };
    for (const DragCase& k : cases) {
        SCOPED_TRACE(k.name);
        YTestWindow window;
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        window.SetPosition(100, 50);
        window.SetSizeX(400);
        window.SetSizeY(300);
        window.SetMinimalWidth(150);
        window.SetMinimalHeight(100);
        window.SetFlag(YControl::FlagResizableX, k.resizableX);
        window.PlaceTree();
        // Press and drag use the same point, so the new size follows from where the pointer is and
        // not from how far it travelled.
        window.BeginResize(k.x, 10, k.zone);
        EXPECT_TRUE(window.GetFlag(YControl::FlagDragging));
        const YRect r = window.DragRectangle(k.x, 10);
        EXPECT_EQ(r.left, k.left);
        // Both ends of the rectangle are inclusive, hence the 1.
        EXPECT_EQ(r.right - r.left + 1, k.width);
        // A left-edge drag must hold the right edge at 499, also when the minimum cuts it short.
        if ((k.zone & YControl::ZoneLeft) != 0)
            EXPECT_EQ(r.right, 100 + 400 - 1);
        // The first call applies the size and ends the drag; the second finds none running and
        // returns false.
        EXPECT_TRUE(window.EndDrag(k.x, 10));
        EXPECT_EQ(window.GetSizeX(), k.width);
        EXPECT_EQ(window.GetDragMode(), 0);
        EXPECT_FALSE(window.EndDrag(k.x, 10));
    }
}

#ifndef _WIN32
// Moves and resizes through the window system's mouse messages.
TEST(YControlFrame, PressingTheFrameMovesOrResizesTheNativeWindow)
{
    YWindows* windows = YWindows::Create(nullptr, nullptr, nullptr);
    YWindowSystem* system = windows->WindowSystem();
    {
        YTestWindow window;
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        // With this flag off, a press in the middle of the window is enough to move it.
        window.SetFlag(YControl::FlagMoveByCaption, false);
        window.SetSizeX(400);
        window.SetSizeY(300);
        window.SetMinimalWidth(100);
        window.SetMinimalHeight(100);
        window.ShowWindow();
        // Works off the messages that showing has caused before the starting rectangle is read.
        system->ProcessMessages(nullptr);
        YWindowClient* native = window.GetNativeWindow();
        YRect before;
        system->GetNativeRect(before, native);

        // A press in the middle moves the window by the pointer's travel.
        auto send = [&](uint32_t type, int32_t x, int32_t y) {
            YSystemEvent e;
            e.type = type;
            e.x = x;
            e.y = y;
            return native->DispatchEvent(e);
        };
        EXPECT_EQ(send(YSystemEvent::LeftButtonDown, 200, 150), 1);
        EXPECT_TRUE(window.GetFlag(YControl::FlagDragIsMove));
        // Two moves show that travel is measured from the press at (200, 150): the second gives 30
        // and 20 in total. Adding up the steps would give 40 and 30.
        send(YSystemEvent::MouseMove, 210, 160);
        send(YSystemEvent::MouseMove, 230, 170);
        send(YSystemEvent::LeftButtonUp, 230, 170);
        YRect moved;
        system->GetNativeRect(moved, native);
        EXPECT_EQ(moved.left - before.left, 30);
        EXPECT_EQ(moved.top - before.top, 20);
        EXPECT_FALSE(window.GetFlag(YControl::FlagDragging));

        // A press on the right edge resizes it live.
        EXPECT_EQ(send(YSystemEvent::LeftButtonDown, 398, 150), 1);
        EXPECT_EQ(window.GetDragMode(), YControl::ZoneRight);
        send(YSystemEvent::MouseMove, 450, 150);
        EXPECT_EQ(window.GetSizeX(), 450);
        // The release lies 10 pixels beyond the last move and must be applied as well, giving 460.
        send(YSystemEvent::LeftButtonUp, 460, 150);
        EXPECT_EQ(window.GetSizeX(), 460);
        YRect resized;
        system->GetNativeRect(resized, native);
        EXPECT_EQ(resized.left, moved.left);
        EXPECT_EQ(window.GetSizeY(), 300);
    }
    // The global pointer is cleared first, so that it never refers to a deleted object.
    YSetGlobalWindows(nullptr);
    delete windows;
}

TEST(YControlFrame, MaximizeRestoreAndMinimize)
{
    YWindows* windows = YWindows::Create(nullptr, nullptr, nullptr);
    YWindowSystem* system = windows->WindowSystem();
    {
        YTestWindow window;
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        window.SetSizeX(200);
        window.SetSizeY(100);
        window.ShowWindow();
        system->ProcessMessages(nullptr);
        YWindowClient* native = window.GetNativeWindow();
        window.ToggleMaximize();
        EXPECT_TRUE(window.IsMaximized());
        // A maximised window has no resize zones.
        EXPECT_EQ(window.GetResizeZone(2, 50), 0);
        window.ToggleMaximize();
        EXPECT_FALSE(window.IsMaximized());
        window.Minimize();
        EXPECT_TRUE(system->IsNativeWindowMinimized(native));
        // Restored so that the last check starts from a window that is not minimised.
        system->RestoreNativeWindow(native);

        // Fixed-size windows do not maximise; embedded ones do not minimise.
        window.SetFlag(YControl::FlagResizableX, false);
        // Both directions have to be fixed here; the earlier part of the test maximised the window
        // with its flags as they were.
        window.SetFlag(YControl::FlagResizableY, false);
        window.Maximize();
        EXPECT_FALSE(window.IsMaximized());
        window.SetFlag(YControl::FlagEmbedded, true);
        window.Minimize();
        EXPECT_FALSE(system->IsNativeWindowMinimized(native));
    }
    YSetGlobalWindows(nullptr);
    delete windows;
}
#endif
} // namespace
