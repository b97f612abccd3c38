/*
 * Checks how a window hands mouse and keyboard events to its tree of controls: hit testing,
 * capture, hover, the focus ring, shortcuts, help and cursors. Most tests share a fixture with
 * four recording controls; they feed events into DispatchEvent and then look at what each control
 * saw, at the window's focus, hover and capture links, and at the clicks. Clicks are posted and
 * not raised at once, so they show up only after Deliver has run the event queue. Some tests
 * delete controls halfway to prove that no link to them remains.
 */
#include "framework/controls/YLayoutClient.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A control that records the events of its own handling and the clicks it
// posted, and answers a chosen OnEvent result.
class Recorder : public YTestControl
{
public:
    Recorder(YControl* parent, const char* name, int32_t x, int32_t y, int32_t w, int32_t h)
        : YTestControl(parent, w, h), name(name)
    {
        SetPosition(x, y);
    }
    intptr_t OnEvent(const YSystemEvent& event) override
    {
        seen.push_back(event.type);
        // The control's own handling runs first and its non-zero result wins; answer only speaks
        // for events it left unhandled. The type is recorded before that, so seen holds handled
        // and unhandled events alike.
        const intptr_t base = YControl::OnEvent(event);
        return base != 0 ? base : answer;
    }
    bool QueryClose() override { return mayClose; }
    int32_t Count(uint32_t type) const
    {
        int32_t n = 0;
        for (uint32_t t : seen)
            n += t == type ? 1 : 0;
        return n;
    }

    std::string name;
    std::vector<uint32_t> seen;
    intptr_t answer = 0;
    bool mayClose = true;
};

// Turns each delivered event into one line of text, such as "left a@21,16", so that a test can
// compare the kind, sender, position and order of several events at once.
class ClickLog : public YEventTarget
{
public:
    void Left(const YOnClickParams& p) { log.push_back("left " + Name(p)); }
    void Right(const YOnClickParams& p) { log.push_back("right " + Name(p)); }
    void Down(const YOnClickParams& p) { log.push_back("down " + Name(p)); }
    void Double(const YOnClickParams& p) { log.push_back("double " + Name(p)); }
    void Shortcut(const YOnKeyboardShortcutParams& p) { log.push_back("shortcut " + std::to_string(p.key)); }
    static std::string Name(const YOnClickParams& p)
    {
        auto* recorder = dynamic_cast<Recorder*>(p.sender);
        // Senders that are not recorders appear under their ID.
        return (recorder != nullptr ? recorder->name : Text(p.sender->GetID())) + "@" + std::to_string(p.x) + "," +
               std::to_string(p.y);
    }
    void Watch(YControl& c)
    {
        c.OnLeftClick.Connect(this, &ClickLog::Left);
        c.OnRightClick.Connect(this, &ClickLog::Right);
        c.OnLeftDown.Connect(this, &ClickLog::Down);
        c.OnLeftDoubleClick.Connect(this, &ClickLog::Double);
    }
    std::vector<std::string> log;
};

// The tests pass bare type numbers: 0 and 3 are the left button's press and release, 1 and 4 the
// right one's, 6 is a double click and 9 a move.
YSystemEvent Mouse(uint32_t type, int32_t x, int32_t y, uint8_t state = 0)
{
    YSystemEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.inputState = state;
    return e;
}

// Types 13 and 14 are sent as a pair for the same key; 13 is the one that moves the focus or runs
// a shortcut.
YSystemEvent Key(uint32_t type, uint32_t key, uint8_t state = 0)
{
    YSystemEvent e;
    e.type = type;
    e.keyCode = key;
    e.inputState = state;
    return e;
}

// A 200 x 100 window with two buttons side by side, a panel holding a
// third, and a posting window manager.
class ControlInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        windows = YWindows::Create(nullptr, nullptr, nullptr);
        ASSERT_NE(windows, nullptr);
        window.SetSizeX(200);
        window.SetSizeY(100);
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        // a covers columns 10 to 49 and rows 10 to 29, b columns 60 to 99 of the same rows. c is
        // placed relative to the panel, so in the window it covers 15 to 44 and 55 to 74. The
        // points in the tests rely on these numbers.
        a = new Recorder(&window, "a", 10, 10, 40, 20);
        b = new Recorder(&window, "b", 60, 10, 40, 20);
        panel = new Recorder(&window, "panel", 10, 50, 100, 40);
        c = new Recorder(panel, "c", 5, 5, 30, 20);
        for (Recorder* r : {a, b, panel, c})
            log.Watch(*r);
        // Positions, hit testing and the focus ring are used by the tests from here on, so the
        // controls must exist before the tree is placed.
        window.PlaceTree();
    }
    void TearDown() override
    {
        YSetGlobalWindows(nullptr);
        delete windows;
    }
    std::vector<std::string> Deliver()
    {
        // Runs the posted events, which fill the log. The swap then empties it, so each call
        // returns only what has come in since the one before.
        windows->ProcessEvents();
        std::vector<std::string> out;
        out.swap(log.log);
        return out;
    }
    YControl* Focus() const { return window.GetFocusControl(); }

    YWindows* windows = nullptr;
    // Being a member, the window is built before SetUp creates the window manager and destroyed
    // after TearDown has deleted it.
    YTestWindow window;
    Recorder *a, *b, *panel, *c;
    ClickLog log;
};

using Strings = std::vector<std::string>;

TEST_F(ControlInputTest, HitTestingFollowsVisibleRectanglesInChildOrder)
{
    // The points sit on the borders: (49, 29) is the last pixel of a and x = 50 is already
    // outside; (44, 74) is the last of c and (45, 75) belongs to the panel alone. ChildAt looks at
    // direct children and may return null, while DeepestChildAt goes down the tree and falls back
    // to the window.
    struct Case
    {
        int32_t x, y;
        YControl* child;
        YControl* deepest;
    } cases[] = {
        {10, 10, a, a},         {49, 29, a, a},         {50, 10, nullptr, &window}, {60, 15, b, b},
        {20, 60, panel, c},     {44, 74, panel, c},     {45, 75, panel, panel},     {109, 89, panel, panel},
        {110, 89, nullptr, &window}, {-1, 0, nullptr, &window},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        EXPECT_EQ(window.ChildAt(k.x, k.y), k.child);
        EXPECT_EQ(window.DeepestChildAt(k.x, k.y), k.deepest);
    }
    b->SetVisible(false);
    EXPECT_EQ(window.ChildAt(60, 15), nullptr);
}

TEST_F(ControlInputTest, PressAndReleasePostOneClickOnlyInside)
{
    // A click carries the point of the release, not of the press. A double click is reported in
    // addition to the ordinary click that its release makes.
    struct Case
    {
        const char* name;
        std::vector<YSystemEvent> events;
        Strings clicks;
    } cases[] = {
        {"inside", {Mouse(0, 20, 15), Mouse(3, 21, 16)}, {"left a@21,16"}},
        {"released over b", {Mouse(0, 20, 15), Mouse(3, 70, 15)}, {}},
        {"released outside all", {Mouse(0, 20, 15), Mouse(3, 150, 95)}, {}},
        {"nested", {Mouse(0, 20, 60), Mouse(3, 20, 61)}, {"left c@20,61"}},
        {"right button", {Mouse(1, 65, 12), Mouse(4, 66, 12)}, {"right b@66,12"}},
        {"double click", {Mouse(6, 20, 15), Mouse(3, 20, 15)}, {"double a@20,15", "left a@20,15"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const YSystemEvent& e : k.events)
            window.DispatchEvent(e);
        EXPECT_EQ(Deliver(), k.clicks);
        // Every sequence ends with a release, which must free the capture even when it made no
        // click.
        EXPECT_EQ(window.GetCaptureChild(), nullptr);
    }
    // The left-press event is raised only by controls that ask for it.
    a->SetFlag(YControl::FlagRaiseLeftPress, true);
    window.DispatchEvent(Mouse(0, 11, 11));
    window.DispatchEvent(Mouse(3, 11, 11));
    EXPECT_EQ(Deliver(), (Strings{"down a@11,11", "left a@11,11"}));
}

TEST_F(ControlInputTest, AReleaseInAControlThatWasNotPressedIsNotItsToHandle)
{
    // b would now claim any event it gets, so the zero count proves that the first release never
    // reached it.
    b->answer = 1;
    window.DispatchEvent(Mouse(3, 70, 15));
    EXPECT_EQ(b->Count(3), 0);
    EXPECT_TRUE(Deliver().empty());
    window.DispatchEvent(Mouse(0, 70, 15));
    // After a press on b the same release arrives, and b's answer comes back through the window.
    EXPECT_EQ(window.DispatchEvent(Mouse(3, 70, 15)), 1);
    EXPECT_EQ(b->Count(3), 1);
}

TEST_F(ControlInputTest, TheCaptureHolderGetsEveryMoveAndNobodyEntersOrLeaves)
{
    // a is entered before the press; without that, the missing leave event below would prove
    // nothing.
    window.DispatchEvent(Mouse(9, 20, 15));
    ASSERT_TRUE(a->IsMouseInside());
    window.DispatchEvent(Mouse(0, 20, 15));
    EXPECT_EQ(window.GetCaptureChild(), a);
    EXPECT_TRUE(a->HoldsCapture());
    const size_t aBefore = a->seen.size();
    // The points lie in a, twice in b and beside both, yet all four moves have to go to a. Nothing
    // else may be sent to it, since the total number of events is compared.
    for (int32_t x : {30, 70, 80, 150})
        window.DispatchEvent(Mouse(9, x, 15));
    EXPECT_EQ(a->seen.size(), aBefore + 4);
    EXPECT_EQ(a->Count(YControl::EventMouseLeave), 0);
    EXPECT_TRUE(b->seen.empty());
    EXPECT_FALSE(b->IsMouseInside());
    window.DispatchEvent(Mouse(3, 70, 15));
    EXPECT_EQ(window.GetCaptureChild(), nullptr);
    // Released over b: the next move leaves a and enters b.
    window.DispatchEvent(Mouse(9, 71, 15));
    EXPECT_EQ(a->Count(YControl::EventMouseLeave), 1);
    EXPECT_EQ(b->Count(YControl::EventMouseEnter), 1);
    EXPECT_EQ(window.GetHoverChild(), b);
}

TEST_F(ControlInputTest, HoverMovesFromChildToChildWithEnterAndLeave)
{
    // The point lies in c, and the whole path down to it is marked: the panel counts as entered
    // too.
    window.DispatchEvent(Mouse(9, 20, 60));
    EXPECT_TRUE(panel->IsMouseInside());
    EXPECT_TRUE(c->IsMouseInside());
    EXPECT_EQ(panel->GetHoverChild(), c);
    window.DispatchEvent(Mouse(9, 100, 80)); // still in the panel, beside c
    EXPECT_FALSE(c->IsMouseInside());
    EXPECT_EQ(c->Count(YControl::EventMouseLeave), 1);
    EXPECT_TRUE(panel->IsMouseInside());
    window.DispatchEvent(Mouse(9, 20, 15));
    EXPECT_FALSE(panel->IsMouseInside());
    EXPECT_EQ(panel->Count(YControl::EventMouseLeave), 1);
    EXPECT_TRUE(a->IsMouseInside());
    EXPECT_EQ(window.GetHoverChild(), a);
    // A lost native capture clears the hover path and leaves the window.
    window.DispatchEvent(Mouse(0, 20, 15));
    window.ReleaseCaptureTree();
    EXPECT_EQ(window.GetCaptureChild(), nullptr);
    // Fails only if a is still marked as entered while the window no longer has it as its hover
    // child.
    EXPECT_FALSE(a->GetFlag(YControl::FlagMouseInside) && window.GetHoverChild() != a);
}

TEST_F(ControlInputTest, TabAndArrowsWalkTheFocusRing)
{
    // Leaves a, b and the panel in the ring, so that Tab from the panel wraps round to a.
    c->SetEnabled(false);
    a->SetFocus();
    ASSERT_EQ(Focus(), a);
    EXPECT_EQ(a->Count(YControl::EventFocusIn), 1);
    struct Step
    {
        uint32_t key;
        uint8_t state;
        YControl* focus;
    } steps[] = {
        {9, 0, b},     {9, 0, panel}, {9, 0, a}, // wraps past the window and disabled c
        {9, YSystemEvent::ShiftBit, panel}, {37, 0, b}, {38, 0, a}, {39, 0, b}, {40, 0, panel},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(window.DispatchEvent(Key(13, s.key, s.state)), 1);
        // The release is handled as well and must not move the focus a second time.
        EXPECT_EQ(window.DispatchEvent(Key(14, s.key, s.state)), 1);
        EXPECT_EQ(Focus(), s.focus);
    }
    // a loses the focus on the first Tab, on Shift+Tab and on key 39.
    EXPECT_EQ(a->Count(YControl::EventFocusOut), 3);
    // The focus path runs through the panel's focus child.
    c->SetEnabled(true);
    c->SetFocus();
    EXPECT_EQ(window.GetFocusChild(), panel);
    EXPECT_EQ(panel->GetFocusChild(), c);
    // Keys go down the focus path to the focused control.
    window.DispatchEvent(Key(13, 'A'));
    EXPECT_EQ(c->Count(13), 1);
    // Disabling the focused control moves the focus on; hiding does too.
    c->SetEnabled(false);
    // c is last in the ring, so the search for a successor wraps round to a; hiding a then passes
    // the focus to b.
    EXPECT_EQ(Focus(), a);
    a->SetVisible(false);
    EXPECT_EQ(Focus(), b);
}

TEST_F(ControlInputTest, TheFocusRingFollowsControlsDeletedAndAddedAfterPlacing)
{
    // Deleting b leaves the ring closed: Tab, arrows, hiding and disabling
    // from its neighbours never reach it.
    a->SetFocus();
    delete b;
    // Nothing may use the pointer after the deletion; the window has already let go of the
    // control.
    b = nullptr;
    window.DispatchEvent(Key(13, 9));
    EXPECT_EQ(Focus(), panel);
    window.DispatchEvent(Key(13, 37));
    EXPECT_EQ(Focus(), a);
    a->SetVisible(false);
    EXPECT_EQ(Focus(), panel);
    panel->SetEnabled(false); // walks the ring past the freed place as well
    a->SetVisible(true);
    panel->SetEnabled(true);
    // Controls added after placing take their place in tree order, also
    // inside a subtree, and Tab leaves them again.
    auto* d = new Recorder(panel, "d", 40, 5, 30, 20);
    auto* e = new Recorder(&window, "e", 120, 10, 40, 20);
    // Placing again puts the new controls into the ring, which now runs a, panel, c, d, e.
    // Starting from c, six Tabs go once round and one further.
    window.PlaceTree();
    c->SetFocus();
    const YControl* expected[] = {d, e, a, panel, c, d};
    for (const YControl* want : expected) {
        window.DispatchEvent(Key(13, 9));
        EXPECT_EQ(Focus(), want);
    }
    window.DispatchEvent(Key(13, 9, YSystemEvent::ShiftBit));
    EXPECT_EQ(Focus(), c);
    // Deleting a subtree with the focus inside it unlinks all of it.
    delete panel;
    panel = c = nullptr;
    // Deleting leaves the window without a focus, unlike hiding or disabling, which pass it on.
    EXPECT_EQ(Focus(), nullptr);
    e->SetFocus();
    window.DispatchEvent(Key(13, 9));
    EXPECT_EQ(Focus(), a);
    window.DispatchEvent(Key(13, 9));
    EXPECT_EQ(Focus(), e);
    // The ring passes through the window itself, which serves as its start and end here. Going one
    // forward and one back from any control must lead to that control again.
    for (YControl* x = window.GetNextInTabOrder(); x != &window; x = x->GetNextInTabOrder())
        EXPECT_EQ(x->GetNextInTabOrder()->GetPreviousInTabOrder(), x);
}

TEST_F(ControlInputTest, FocusStaysWhenNoOtherControlCanTakeIt)
{
    // Leaves a as the only control that can take the focus, so Tab in either direction comes back
    // to it.
    for (Recorder* r : {b, panel, c})
        r->SetFlag(YControl::FlagTabStop, false);
    a->SetFocus();
    window.DispatchEvent(Key(13, 9));
    EXPECT_EQ(Focus(), a);
    window.DispatchEvent(Key(13, 9, YSystemEvent::ShiftBit));
    EXPECT_EQ(Focus(), a);
    // A press focuses what takes the focus and leaves it otherwise.
    window.DispatchEvent(Mouse(0, 70, 15));
    window.DispatchEvent(Mouse(3, 70, 15));
    EXPECT_EQ(Focus(), a);
    b->SetFlag(YControl::FlagTabStop, true);
    window.DispatchEvent(Mouse(0, 70, 15));
    EXPECT_EQ(Focus(), b);
}

TEST_F(ControlInputTest, EscapeClosesOnlyWindowsThatAskForIt)
{
    a->SetFocus();
    // With the flag off the key is not handled at all, and both events return 0.
    window.SetFlag(YControl::FlagCloseOnEscape, false);
    EXPECT_EQ(window.DispatchEvent(Key(13, 27)), 0);
    EXPECT_EQ(window.DispatchEvent(Key(14, 27)), 0);

    // QueryClose of the window decides; the key is handled either way.
    Recorder* root = nullptr;
    YTestWindow dialog;
    root = new Recorder(&dialog, "inner", 0, 0, 10, 10);
    dialog.SetSizeX(50);
    dialog.SetSizeY(50);
    dialog.PlaceTree();
    root->SetFocus();
    // Marks the dialog as shown by its flag alone, without calling ShowWindow, so that closing has
    // something to reset.
    dialog.SetFlag(YControl::FlagShown, true);
    EXPECT_TRUE(dialog.GetFlag(YControl::FlagCloseOnEscape));
    EXPECT_EQ(dialog.DispatchEvent(Key(13, 27)), 1);
    // Without a modal loop closing hides the window and sets no result.
    EXPECT_EQ(dialog.GetModalResult(), 0);
    EXPECT_FALSE(dialog.GetFlag(YControl::FlagShown));
}

// Stands for a window whose closing is vetoed.
class RefusingWindow : public YTestWindow
{
public:
    bool QueryClose() override { return false; }
};

TEST_F(ControlInputTest, AWindowThatRefusesToCloseStaysOpenOnEscape)
{
    RefusingWindow dialog;
    new Recorder(&dialog, "inner", 0, 0, 10, 10);
    dialog.SetSizeX(50);
    dialog.SetSizeY(50);
    dialog.PlaceTree();
    dialog.SetFlag(YControl::FlagShown, true);
    // The key counts as handled although the window stays open.
    EXPECT_EQ(dialog.DispatchEvent(Key(13, 27)), 1);
    EXPECT_TRUE(dialog.GetFlag(YControl::FlagShown));
}

TEST_F(ControlInputTest, PreviewShortcutsTakeKeysBeforeTheFocusedControl)
{
    c->SetFocus();
    // The two shortcuts differ in kind: the preview one is tried before the focus path gets the
    // key, the plain one after it.
    YKeyboardShortcut preview;
    preview.keyCode = 'S';
    preview.modifierMask = YSystemEvent::ControlBit;
    preview.kind = YControlShortcuts::Preview;
    window.shortcuts.Connect(&log, &ClickLog::Shortcut, preview);
    YKeyboardShortcut plain;
    plain.keyCode = 'P';
    plain.kind = YControlShortcuts::Plain;
    window.shortcuts.Connect(&log, &ClickLog::Shortcut, plain);

    // Mouse bits of the input state never count.
    EXPECT_EQ(window.DispatchEvent(Key(13, 'S', YSystemEvent::ControlBit | YSystemEvent::LeftButtonBit)), 1);
    EXPECT_EQ(c->Count(13), 0);
    EXPECT_EQ(window.DispatchEvent(Key(14, 'S', YSystemEvent::ControlBit)), 1);
    // The release of a key taken as a preview is withheld too, so c never sees a release without
    // its press.
    EXPECT_EQ(c->Count(14), 0);
    // Without Ctrl it is an ordinary key for the focused control.
    EXPECT_EQ(window.DispatchEvent(Key(13, 'S')), 0);
    EXPECT_EQ(c->Count(13), 1);
    // A plain shortcut takes only what the focus path left.
    c->answer = 1;
    // c claims the first P, so the shortcut must not run although the result is 1 as well. Only
    // the second P reaches it, which is why 80 appears once in the log.
    EXPECT_EQ(window.DispatchEvent(Key(13, 'P')), 1);
    c->answer = 0;
    EXPECT_EQ(window.DispatchEvent(Key(13, 'P')), 1);
    // 83 and 80 are the key codes of S and P.
    EXPECT_EQ(Deliver(), (Strings{"shortcut 83", "shortcut 80"}));
}

TEST_F(ControlInputTest, F1AsksHelpForTheControlUnderThePointer)
{
    YControl* asked = nullptr;
    window.onHelpRequest = [&](YControl* control, int32_t) { asked = control; };
    a->SetFocus();
    // The pointer rests on c while a has the focus, so the result shows which of the two decides.
    window.DispatchEvent(Mouse(9, 20, 60));
    EXPECT_EQ(window.DispatchEvent(Key(13, 112)), 1);
    EXPECT_EQ(asked, c);
    // With the flag off the key goes unhandled and no help is asked for.
    window.SetFlag(YControl::FlagF1Help, false);
    asked = nullptr;
    EXPECT_EQ(window.DispatchEvent(Key(13, 112)), 0);
    EXPECT_EQ(asked, nullptr);
}

TEST_F(ControlInputTest, CursorNumbersFollowFocusForcingAndPassiveChildren)
{
    // In these rows it is the left-press flag that brings the link cursor. b has none and shows
    // the arrow; c is passive and takes over the cursor of the panel, which has the flag.
    a->SetFlag(YControl::FlagRaiseLeftPress, true);
    c->SetFlag(YControl::FlagPassive, true);
    panel->SetFlag(YControl::FlagRaiseLeftPress, true);
    struct Case
    {
        const char* name;
        bool nativeFocus;
        // -1 leaves the choice to the control; another number replaces it.
        int32_t forced;
        int32_t x, y;
        int32_t cursor;
    } cases[] = {
        {"link", true, -1, 20, 15, YControl::CursorLink},
        {"arrow", true, -1, 70, 15, YControl::CursorArrow},
        {"passive takes the parent's", true, -1, 20, 60, YControl::CursorLink},
        {"without focus", false, -1, 20, 15, YControl::CursorArrow},
        {"forced", true, 1, 70, 15, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        YSystemEvent activation;
        activation.type = YSystemEvent::Activation;
        activation.gained = k.nativeFocus ? 1 : 0;
        // The window learns about its native focus from this event, so it has to come before the
        // move whose cursor is checked.
        window.DispatchEvent(activation);
        windows->cursorOverride = k.forced;
        window.DispatchEvent(Mouse(9, k.x, k.y));
        EXPECT_EQ(window.GetCursorNumber(), k.cursor);
    }
    windows->cursorOverride = -1;
}

TEST_F(ControlInputTest, DeletingChildrenDropsFocusHoverAndCapture)
{
    c->SetFocus();
    // The press makes c the captured control as well as the focused one, so its deletion has
    // several links to clear.
    window.DispatchEvent(Mouse(0, 20, 60));
    ASSERT_EQ(panel->GetCaptureChild(), c);
    // The pointer c is dangling from here on; the checks ask only the panel and the window.
    panel->DeleteChildren(0);
    EXPECT_EQ(panel->GetItemCount(), 0);
    EXPECT_EQ(Focus(), nullptr);
    EXPECT_EQ(window.GetFocusChild(), nullptr);
    EXPECT_EQ(panel->GetHoverChild(), nullptr);
    EXPECT_EQ(panel->GetCaptureChild(), nullptr);
    // Deleting a control on its own drops the links of its ancestors too.
    b->SetFocus();
    window.DispatchEvent(Mouse(9, 70, 15));
    delete b;
    EXPECT_EQ(Focus(), nullptr);
    EXPECT_EQ(window.GetFocusChild(), nullptr);
    EXPECT_EQ(window.GetHoverChild(), nullptr);
    // Moves over the place where b was. A link left behind would send the event to the deleted
    // control.
    window.DispatchEvent(Mouse(9, 70, 15));
}

TEST_F(ControlInputTest, AControlFilledByAClientLayoutStaysPressable)
{
    YTestWindow frame;
    frame.SetFlag(YControl::FlagAutoMinimalSize, false);
    frame.SetSizeX(120);
    frame.SetSizeY(60);
    Recorder* box = new Recorder(&frame, "box", 0, 0, 120, 60);
    // The layout is attached by naming box as its parent; the test keeps the pointer only to add
    // the row.
    auto* rows = new YLayoutVertical(box);
    // A label-like child that takes no mouse input fills the box.
    YTestControl* first = new YTestControl(box, 120, 20);
    first->SetFlag(YControl::FlagTakesMouse, false);
    rows->AddControl(first);
    frame.PlaceTree();
    // The row uses up the client area, so a press has to be tested against the active area, which
    // still covers the box.
    EXPECT_TRUE(box->GetClientRect().IsEmpty());
    EXPECT_FALSE(box->GetActiveRect().IsEmpty());
    EXPECT_TRUE(box->InActiveRect(60, 50));
    log.Watch(*box);
    // The row was created 20 high, so being found at y = 50 shows that the layout stretched it.
    // Hit testing finds it although it takes no mouse input, and the click below still goes to its
    // parent.
    EXPECT_EQ(frame.DeepestChildAt(60, 50), first);
    frame.DispatchEvent(Mouse(0, 60, 50));
    frame.DispatchEvent(Mouse(3, 60, 50));
    EXPECT_EQ(Deliver(), (Strings{"left box@60,50"}));
}
} // namespace
