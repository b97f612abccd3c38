// Control trees in windows of the headless window system: input injected as
// native messages, painting read back from the window's screen image,
// timers on the virtual clock, modal loops.
#ifndef _WIN32
#include "framework/controls/YColorBox.h"
#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using Headless = YWindowSystemHeadless;

// The style's colour and state-alpha answers for the paint pass.
class StyleDrawer : public YDrawerToYBitmap
{
public:
    // The drawer factory in SetUp hands this drawer to the window, so the colours checked by the
    // pixel probes come from the two answers below.
    explicit StyleDrawer(YBitmap* target) : YDrawerToYBitmap(target) {}
    // Index 2 gives orange and other indices slate. The right box has colorIndex 2 and the left
    // one keeps its default, which lets a probe tell which box it hit.
    uint32_t GetStdColor(int32_t index) override { return index == 2 ? 0xFFE08020u : 0xFF405060u; }
    int32_t GetStateAlpha() override { return 255; }
};

// A control that counts clicks and timer ticks and can end its window's
// modal loop from a tick.
class Clickable : public YColorBox
{
public:
    // The name goes on to YColorBox. The counter that receives the clicks is a member, so it lives
    // exactly as long as the control it listens to.
    explicit Clickable(YControl* parent, const char* name) : YColorBox(parent, name)
    {
        // The tests click these boxes and walk the focus between them with Tab, so they are made
        // non-passive tab stops.
        SetFlag(FlagPassive, false);
        SetFlag(FlagTabStop, true);
        OnLeftClick.Connect(&clicks, &Counter::Count);
    }
    // Runs through the whole list on a single tick. With {3, 1} EndModal is called twice in a row,
    // which is how the modal test shows that the first result wins; an empty list just counts the
    // tick.
    void OnTimer() override
    {
        ++ticks;
        for (int32_t result : endWith)
            EndModal(result);
    }
    // Keeps positions instead of a bare number: the size gives the count of clicks. The points are
    // in window coordinates, as a release at 101, 41 is stored unchanged although the right box
    // starts at x 80.
    struct Counter : YEventTarget
    {
        void Count(const YOnClickParams& p) { positions.push_back(YPoint{p.x, p.y}); }
        std::vector<YPoint> positions;
    } clicks;
    int32_t ticks = 0;
    std::vector<int32_t> endWith;
};

// Builds a 160 x 100 window around a panel with two boxes in a row. The window is a member, so it
// is destroyed after TearDown has already deleted the YWindows object. SetUp leaves it unshown: a
// test has to call ShowWindow and Pump before it can read pixels or inject input.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        system = new Headless();
        windows = YWindows::Create(nullptr, nullptr, system);
        // Timers follow the clock the test moves with AdvanceClock, so tick counts do not depend
        // on how fast the machine is.
        system->SetManualClock(true);
        // With automatic minimal sizing left on, the window might not keep the 160 x 100 that the
        // probes and the move table are computed from.
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        window.SetSizeX(160);
        window.SetSizeY(100);
        window.SetCaption("Tree", window.GetCaptionType());
        window.SetDrawerFactory([](YControl&, YBitmap* target, bool) { return std::make_unique<StyleDrawer>(target); });
        panel = new YPanel(&window, "panel");
        // With 140 x 80 at 10, 10 the panel covers x 10 to 149 and y 10 to 89. The row splits the
        // width in two: left is 10 to 79, right 80 to 149.
        panel->SetPosition(10, 10);
        panel->SetSizeX(140);
        panel->SetSizeY(80);
        // The boxes are children of the panel; the row is given them as well, to place them side
        // by side.
        auto* row = new YLayoutHorizontal(panel);
        left = new Clickable(panel, "left");
        right = new Clickable(panel, "right");
        right->colorIndex = 2;
        for (Clickable* c : {left, right}) {
            c->inset = 4;
            row->AddControl(c);
        }
    }
    // The global pointer is cleared before the object goes, so it does not point at a deleted
    // YWindows while the fixture's window is destroyed afterwards.
    void TearDown() override
    {
        YSetGlobalWindows(nullptr);
        delete windows;
    }
    // Handling one message can post others, such as a paint, so rounds repeat until one handles
    // nothing. The limit of ten keeps a test from hanging when messages keep coming.
    void Pump()
    {
        for (int i = 0; i < 10 && system->ProcessMessages(nullptr) > 0; ++i) {
        }
    }
    // Null until the window has been shown for the first time.
    YWindowClient* Native() { return window.GetNativeWindow(); }
    // Needs a shown and painted window, since the surface is dereferenced without a check.
    uint32_t Pixel(int32_t x, int32_t y) { return system->GetWindowSurface(Native())->GetPixel(x, y); }

    Headless* system = nullptr;
    YWindows* windows = nullptr;
    YTestWindow window;
    YPanel* panel = nullptr;
    Clickable* left = nullptr;
    Clickable* right = nullptr;
};

// Notes the controls whose paint callback ran, in order.
struct PaintedOrder
{
    // The notification carries the control's address as a plain number in data, hence the cast
    // back to a pointer.
    void Painted(const YOnNotifyParams& p) { controls.push_back(reinterpret_cast<YControl*>(p.data)); }
    std::vector<YControl*> controls;
};

TEST_F(WindowTest, AShownTreePaintsEachControlIntoTheWindow)
{
    PaintedOrder order;
    // Connected before the window is shown, so that the very first paint is recorded.
    for (YControl* c : std::vector<YControl*>{panel, left, right})
        c->OnPainted.AddMember<PaintedOrder, &PaintedOrder::Painted>(&order);
    window.ShowWindow();
    Pump();
    // Each control's callback runs after its children were painted.
    ASSERT_GE(order.controls.size(), 3u);
    // Compares the first three entries alone, because a further paint during Pump would append the
    // same controls again.
    EXPECT_EQ(std::vector<YControl*>(order.controls.begin(), order.controls.begin() + 3),
              (std::vector<YControl*>{left, right, panel}));
    ASSERT_NE(Native(), nullptr);
    EXPECT_EQ(Text(system->GetNativeCaption(Native())), "Tree");
    window.SetCaption("Other tree", window.GetCaptionType());
    // The new caption reaches the native window without a Pump in between.
    EXPECT_EQ(Text(system->GetNativeCaption(Native())), "Other tree");
    ASSERT_NE(system->GetWindowSurface(Native()), nullptr);
    // Two boxes side by side fill the panel; each is inset by 4 pixels.
    EXPECT_EQ(left->GetWindowX(), 10);
    EXPECT_EQ(right->GetWindowX(), 80);
    // Probes sit on both sides of each edge. The left box spans 10 to 79, so an inset of 4 fills
    // 14 to 75: pixel 14 is coloured and 13 still black. The right box fills 84 to 145, so 145 is
    // coloured and 146 black.
    struct Probe
    {
        int32_t x, y;
        uint32_t colour;
    } probes[] = {
        {0, 0, 0xFF000000u},        {10 + 4, 10 + 4, 0xFF405060u}, {10 + 3, 10 + 3, 0xFF000000u},
        {79 - 4, 89 - 4, 0xFF405060u}, {80 + 4, 14, 0xFFE08020u},     {149 - 4, 85, 0xFFE08020u},
        {149 - 3, 85, 0xFF000000u},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;

    const std::filesystem::path folder = std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(folder);
    system->SaveWindowPNG(Native(), YString::YStringCopy8Bit((folder / "YWindowTest-boxes.png").string().c_str()));
}

TEST_F(WindowTest, WindowsMoveIntoTheWorkAreaCentreAndEmbed)
{
    // A 1280 x 800 work area away from the origin; the window is 160 x 100.
    system->SetWorkArea(YRect{100, 50, 1379, 849});
    window.ShowWindow();
    Pump();
    // Reads the position back from the window system, to compare it with the one the control
    // itself reports.
    auto nativeTopLeft = [&] {
        YRect r;
        system->GetNativeRect(r, Native());
        return YPoint{r.left, r.top};
    };
    // The work area's edges are inclusive. The largest left is 1379 - 160 + 1 = 1220 and the
    // largest top 849 - 100 + 1 = 750; smaller targets are raised to 100, 50.
    struct Move
    {
        YPoint to, expected;
    } moves[] = {
        {{200, 100}, {200, 100}},
        {{1300, 100}, {1220, 100}}, // shifted left, not flipped
        {{1300, 800}, {1220, 750}},
        {{0, 0}, {100, 50}},
    };
    for (const Move& m : moves) {
        window.MoveOnScreen(m.to);
        EXPECT_EQ(window.GetPosX(), m.expected.x) << m.to.x << "," << m.to.y;
        EXPECT_EQ(window.GetPosY(), m.expected.y) << m.to.x << "," << m.to.y;
        EXPECT_EQ(nativeTopLeft().x, m.expected.x);
        EXPECT_EQ(nativeTopLeft().y, m.expected.y);
    }
    // Centre: (100 + 1379) / 2 - 80, (50 + 849) / 2 - 50.
    left->CenterWindow();
    // The call went to a child and moved its window. The halves round down: 1479 / 2 = 739, less
    // 80 gives 659, and 899 / 2 = 449, less 50 gives 399.
    EXPECT_EQ(window.GetPosX(), 659);
    EXPECT_EQ(window.GetPosY(), 399);

    // "movetoscreencenter" centres once when placed, unless a position was restored.
    for (bool restored : {false, true}) {
        YTestWindow dialog;
        dialog.SetFlag(YControl::FlagAutoMinimalSize, false);
        dialog.SetSizeX(200);
        dialog.SetSizeY(100);
        dialog.SetPosition(5, 6);
        dialog.SetFlag(YControl::FlagMoveToScreenCenter, true);
        dialog.SetFlag(YControl::FlagPositionRestored, restored);
        dialog.PlaceTree();
        // The dialog is 200 wide, so centring gives 739 - 100 = 639. With a restored position it
        // stays at 5, 6, yet the request flag is cleared in both cases.
        EXPECT_EQ(dialog.GetPosX(), restored ? 5 : 639);
        EXPECT_EQ(dialog.GetPosY(), restored ? 6 : 399);
        EXPECT_FALSE(dialog.GetFlag(YControl::FlagMoveToScreenCenter));
        // With the flag gone, a second placement must leave a position set in the meantime alone.
        dialog.SetPosition(7, 8);
        dialog.PlaceTree();
        EXPECT_EQ(dialog.GetPosX(), 7);
    }

    // The pointer moves to a point of a control.
    EXPECT_TRUE(right->MovePointerTo(3, 4));
    // The pointer is reported in screen coordinates: for x that is the window's 659, the box's 80
    // and the 3 asked for, 742 in total.
    YPoint pointer;
    system->GetScreenMousePosition(pointer);
    EXPECT_EQ(pointer.x, nativeTopLeft().x + right->GetWindowX() + 3);
    EXPECT_EQ(pointer.y, nativeTopLeft().y + right->GetWindowY() + 4);

    // Embedding into a host window and back; a window embedded before its
    // first show is embedded when its native window is made.
    int host = 0;
    // The host serves as a mere address here: a pointer to a local int goes in, and the same
    // pointer must come back as the native parent.
    window.SetParentWindow(&host);
    EXPECT_EQ(system->GetNativeParent(Native()), &host);
    EXPECT_TRUE(window.GetFlag(YControl::FlagEmbedded));
    window.SetParentWindow(nullptr);
    EXPECT_EQ(system->GetNativeParent(Native()), nullptr);
    EXPECT_FALSE(window.GetFlag(YControl::FlagEmbedded));
    YTestWindow editor;
    editor.SetFlag(YControl::FlagAutoMinimalSize, false);
    editor.SetSizeX(50);
    editor.SetSizeY(40);
    editor.SetParentWindow(&host);
    editor.ShowWindow();
    ASSERT_NE(editor.GetNativeWindow(), nullptr);
    EXPECT_EQ(system->GetNativeParent(editor.GetNativeWindow()), &host);
}

// Runs outside the fixture, so no YWindows is created. There is then no work area to clamp to: the
// top of -20 is kept, centring changes nothing and moving the pointer reports failure.
TEST(YControlWithoutWindows, FrameOperationsKeepThePlainPosition)
{
    YTestWindow window;
    window.SetSizeX(100);
    window.SetSizeY(50);
    window.MoveOnScreen(YPoint{3000, -20});
    EXPECT_EQ(window.GetPosX(), 3000);
    EXPECT_EQ(window.GetPosY(), -20);
    window.CenterWindow();
    EXPECT_EQ(window.GetPosX(), 3000);
    EXPECT_FALSE(window.MovePointerTo(1, 1));
}

TEST_F(WindowTest, ClicksAndKeysArriveAsNativeMessages)
{
    window.ShowWindow();
    Pump();
    // The first focusable control took the focus when the window was shown.
    EXPECT_EQ(window.GetFocusControl(), left);
    // Press and release both fall into the right box, one pixel apart. The click reports the point
    // of the release, and the press has moved the focus from left to right.
    system->InjectMouse(Native(), Headless::MsgLeftButtonDown, 100, 40);
    system->InjectMouse(Native(), Headless::MsgLeftButtonUp, 101, 41);
    Pump();
    ASSERT_EQ(right->clicks.positions.size(), 1u);
    EXPECT_EQ(right->clicks.positions[0].x, 101);
    EXPECT_EQ(right->clicks.positions[0].y, 41);
    EXPECT_TRUE(left->clicks.positions.empty());
    EXPECT_EQ(window.GetFocusControl(), right);
    EXPECT_FALSE(system->HasCapture(Native()));
    // Tab wraps from the last control to the first.
    system->InjectKey(Native(), Headless::MsgKeyDown, 9);
    system->InjectKey(Native(), Headless::MsgKeyUp, 9);
    Pump();
    EXPECT_EQ(window.GetFocusControl(), left);
    // While the press holds the capture, the native capture is held too.
    system->InjectMouse(Native(), Headless::MsgLeftButtonDown, 30, 40);
    Pump();
    EXPECT_TRUE(system->HasCapture(Native()));
    // The press was at x 30 in the left box and the release is at 120, over the right one. Left
    // gets no click for that, but the capture must still end.
    system->InjectMouse(Native(), Headless::MsgMouseMove, 120, 40);
    system->InjectMouse(Native(), Headless::MsgLeftButtonUp, 120, 40);
    Pump();
    EXPECT_TRUE(left->clicks.positions.empty());
    EXPECT_FALSE(system->HasCapture(Native()));
}

TEST_F(WindowTest, TimersTickOnTheClockUntilStopped)
{
    window.ShowWindow();
    Pump();
    left->SetTimer(100);
    // Five steps of 50 make 250, so a timer of 100 is due at 100 and 200 and has ticked twice.
    for (int step = 0; step < 5; ++step) {
        system->AdvanceClock(50);
        Pump();
    }
    EXPECT_EQ(left->ticks, 2);
    left->SetTimer(0);
    system->AdvanceClock(500);
    Pump();
    EXPECT_EQ(left->ticks, 2);
    // Set and killed before the clock moves, so not even one tick may arrive.
    right->SetTimer(50);
    right->KillTimer();
    EXPECT_FALSE(right->GetFlag(YControl::FlagUsedTimer));
    system->AdvanceClock(500);
    Pump();
    EXPECT_EQ(right->ticks, 0);
}

TEST_F(WindowTest, ModalLoopsAnswerTheFirstResult)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> endWith;
        bool escape;
        int32_t result;
    } cases[] = {
        {"ok from a timer", {1}, false, 1},
        {"second result ignored", {3, 1}, false, 3},
        {"escape closes with 2", {}, true, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        left->endWith = k.endWith;
        // The control is shared by the cases, so its count starts afresh each time.
        left->ticks = 0;
        window.ShowWindow();
        Pump();
        if (k.escape) {
            // Queued without a Pump, so the key is still waiting when ShowModal starts and is
            // handled by the modal loop.
            system->InjectKey(Native(), Headless::MsgKeyDown, 27);
        } else {
            // No AdvanceClock follows, so the tick that ends the loop has to come while ShowModal
            // is running.
            left->SetTimer(20);
        }
        EXPECT_EQ(window.ShowModal(), k.result);
        // Stops the timer before the next case; otherwise its EndModal calls could reach a loop
        // that expects Escape.
        left->SetTimer(0);
        EXPECT_FALSE(window.GetFlag(YControl::FlagModalLoop));
        EXPECT_FALSE(window.GetFlag(YControl::FlagShown));
        EXPECT_FALSE(system->IsNativeWindowVisible(Native()));
    }
    // Outside a modal loop EndModal does nothing, and closing hides.
    window.ShowWindow();
    Pump();
    // Read beforehand, so the check does not depend on what the cases above left behind.
    const int32_t last = window.GetModalResult();
    window.EndModal(1);
    EXPECT_EQ(window.GetModalResult(), last);
    window.Close();
    EXPECT_FALSE(system->IsNativeWindowVisible(Native()));
}
TEST_F(WindowTest, OwnedWindowsFollowTheirOwner)
{
    window.ShowWindow();
    Pump();
    // Lives on the heap because it has to outlast the owner in the inner block below; the test
    // deletes it at the end.
    auto* dialog = new YTestWindow();
    dialog->SetFlag(YControl::FlagAutoMinimalSize, false);
    dialog->SetSizeX(60);
    dialog->SetSizeY(40);
    auto* tick = new Clickable(dialog, "tick");
    tick->SetSizeX(10);
    tick->SetSizeY(10);
    dialog->SetOwner(right); // the window of a control
    EXPECT_EQ(dialog->GetOwner(), &window);
    ASSERT_EQ(window.GetOwnedWindows().size(), 1u);
    dialog->ShowWindow();
    Pump();
    EXPECT_EQ(system->GetNativeOwner(dialog->GetNativeWindow()), Native());
    EXPECT_FALSE(window.IsBlockedByModal());

    // Hiding the owner hides the owned window; showing brings it back.
    window.HideWindow();
    EXPECT_FALSE(system->IsNativeWindowVisible(dialog->GetNativeWindow()));
    window.ShowWindow();
    Pump();
    EXPECT_TRUE(system->IsNativeWindowVisible(dialog->GetNativeWindow()));

    // While the owned window runs modally its owner is blocked.
    bool blockedDuringLoop = false;
    tick->endWith = {1};
    tick->SetTimer(20);
    // Asks on each of its ticks whether the owner is blocked. The answer is latched with ||, so a
    // later tick that finds the owner free cannot erase an earlier true.
    class Watch : public YTimerClient
    {
    public:
        Watch(YWindow& owner, YWindowClient* window, bool& seen) : owner(owner), window(window), seen(seen) {}
        YWindowClient* TimerWindow() override { return window; }
        void OnTimer() override { seen = seen || owner.IsBlockedByModal(); }
        YWindow& owner;
        YWindowClient* window;
        bool& seen;
    } watch(window, dialog->GetNativeWindow(), blockedDuringLoop);
    // An interval of 5 against the 20 of the tick that ends the loop leaves room for the watch to
    // fire while the loop still runs.
    system->SetNativeTimer(&watch, 5);
    EXPECT_EQ(dialog->ShowModal(), 1);
    // The watch is a local object, so its timer has to be removed before it goes out of scope.
    system->SetNativeTimer(&watch, 0);
    tick->SetTimer(0);
    EXPECT_TRUE(blockedDuringLoop);
    EXPECT_FALSE(window.IsBlockedByModal());
    // The result 1 belongs to the dialog; the owner's own result is untouched.
    EXPECT_EQ(window.GetModalResult(), 0);

    // Closing the owner closes the owned window; deleting the owner leaves
    // it without owner.
    dialog->ShowWindow();
    Pump();
    window.Close();
    EXPECT_FALSE(dialog->GetFlag(YControl::FlagShown));
    EXPECT_FALSE(system->IsNativeWindowVisible(dialog->GetNativeWindow()));
    {
        YTestWindow owner;
        // A window has one owner at a time: taking the new one removes the dialog from the old
        // owner's list.
        dialog->SetOwner(&owner);
        EXPECT_TRUE(window.GetOwnedWindows().empty());
    }
    EXPECT_EQ(dialog->GetOwner(), nullptr);
    delete dialog;
}
} // namespace
#endif
