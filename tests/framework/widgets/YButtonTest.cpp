/*
 * Checks how buttons turn mouse, key and timer input into clicks, and how switched state, rings,
 * dialog kinds, XML properties and flat painting behave. Most tests make placed buttons on the
 * fixture's window, send events or call a handler directly, then compare draw state and the
 * recorded click IDs. Reading the record first processes pending events and then empties it, so
 * each check sees only the clicks since the last one. The painting test swaps in a drawer with
 * fixed colours, so that the fill values can be worked out by hand.
 */
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <string>
#include <vector>

namespace
{
using E = YSystemEvent;

class ClickCounter : public YEventTarget
{
public:
    void Watch(YButton& button) { button.OnButtonClick.Connect(this, &ClickCounter::Count); }
    void Count(const YOnClickParams& p) { clicks.push_back(Text(p.sender->GetID())); }
    std::vector<std::string> clicks;
};

class ButtonTest : public WidgetTest
{
protected:
    // The ID doubles as the button's text. With the default x the button covers 10 to 49 across
    // and 10 to 29 down; x = 60 gives a second button that does not overlap it.
    YButton* Make(const char* id, int32_t x = 10)
    {
        auto* button = new YButton(&window, id, YString(id));
        clicks.Watch(*button);
        Place(*button, x, 10, 40, 20);
        return button;
    }
    std::vector<std::string> Clicks()
    {
        // Must come before the swap, so that clicks still waiting for delivery are counted in this
        // call and not in the next.
        windows->ProcessEvents();
        std::vector<std::string> out;
        out.swap(clicks.clicks);
        return out;
    }
    void Send(const E& e) { window.DispatchEvent(e); }
    ClickCounter clicks;
};

using Strings = std::vector<std::string>;

TEST_F(ButtonTest, MouseAndEnterClickOnlyWhenBothEndsBelongToTheButton)
{
    YButton* a = Make("a");
    YButton* b = Make("b", 60);
    struct Case
    {
        const char* name;
        // In these rows mouse event 0 is a press, 3 a release and 9 a move; key event 13 is a
        // press and 14 a release, and the second argument is the key, 13 for Enter and 32 for
        // another key.
        std::vector<E> events;
        Strings clicks;
    } cases[] = {
        {"inside", {WidgetMouse(0, 20, 15), WidgetMouse(3, 21, 16)}, {"a"}},
        {"released outside", {WidgetMouse(0, 20, 15), WidgetMouse(9, 150, 90, 1), WidgetMouse(3, 150, 90)}, {}},
        {"enter", {WidgetKey(13, 13), WidgetKey(14, 13)}, {"a"}},
        {"enter released only", {WidgetKey(14, 13)}, {}},
        {"other key", {WidgetKey(13, 32), WidgetKey(14, 32)}, {}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // The key rows need the focus on a, since keys go to the window and not to a position.
        a->SetFocus();
        for (const E& e : k.events)
            Send(e);
        EXPECT_EQ(Clicks(), k.clicks);
        // Holds for the unfinished clicks as well: a release outside must not leave the button
        // looking pressed.
        EXPECT_EQ(a->GetDrawState() & YControl::DrawPressed, 0);
    }
    // The pressed look lasts from the press to the release.
    Send(WidgetMouse(0, 70, 15));
    EXPECT_NE(b->GetDrawState() & YControl::DrawPressed, 0);
    // 170 is beyond b's right edge, so this release clears the pressed look without being over the
    // button.
    Send(WidgetMouse(3, 170, 15));
    EXPECT_EQ(b->GetDrawState() & YControl::DrawPressed, 0);
}

// The style draws pressed-and-hot as held and pressed alone as switched.
TEST_F(ButtonTest, SwitchedButtonsReportPressedWithoutHotUnlessHeld)
{
    YButton* a = Make("a");
    a->switchable = true;
    // Masking with both bits keeps other draw state flags out of the comparisons.
    constexpr int32_t PressedHot = YControl::DrawPressed | YControl::DrawHot;
    Send(WidgetMouse(9, 20, 15));
    EXPECT_EQ(a->GetDrawState() & PressedHot, YControl::DrawHot);
    a->SetSwitched(true);
    // The pointer is still over the button, yet hot is dropped, because pressed with hot would
    // read as held.
    EXPECT_EQ(a->GetDrawState() & PressedHot, YControl::DrawPressed);
    Send(WidgetMouse(0, 20, 15));
    EXPECT_EQ(a->GetDrawState() & PressedHot, PressedHot);
    // The release completes a click, which toggles the button off; only hot remains, as the
    // pointer has not moved.
    Send(WidgetMouse(3, 20, 15));
    EXPECT_FALSE(a->IsSwitched());
    EXPECT_EQ(a->GetDrawState() & PressedHot, YControl::DrawHot);
    // Held by Enter away from the pointer: still the held look.
    Send(WidgetMouse(9, 150, 90));
    a->SetFocus();
    Send(WidgetKey(13, 13));
    EXPECT_EQ(a->GetDrawState() & PressedHot, PressedHot);
    Send(WidgetKey(14, 13));
    EXPECT_TRUE(a->IsSwitched());
    EXPECT_EQ(a->GetDrawState() & PressedHot, YControl::DrawPressed);
}

TEST_F(ButtonTest, SwitchableButtonsToggleAndNotifyOnEachClick)
{
    YButton* a = Make("a");
    a->switchable = true;
    // The first click switches on and the second off, so the button is off again when the text
    // checks start.
    for (bool expected : {true, false})
    {
        a->OnClick(0, 0);
        EXPECT_EQ(a->IsSwitched(), expected);
        EXPECT_EQ(Clicks(), Strings{"a"});
        EXPECT_EQ(notified.count, 1);
        // The counter adds up over clicks, so it is reset for the next round to expect exactly 1
        // again.
        notified.count = 0;
        EXPECT_EQ((a->GetDrawState() & YControl::DrawPressed) != 0, expected);
    }
    // The switched text shows while switched.
    a->SetSwitchedContent("on");
    EXPECT_EQ(Text(a->GetContentText()), "a");
    a->SetSwitched(true);
    EXPECT_EQ(Text(a->GetContentText()), "on");
    a->ClearSwitchedContent();
    EXPECT_EQ(Text(a->GetContentText()), "a");
    // A bound bool carries the state.
    bool outside = false;
    a->SetSwitchedVariable(YValueRef<bool>::At(&outside));
    // The button was switched on just before, so false here shows that binding takes the state
    // from the variable and does not push the old state into it.
    EXPECT_FALSE(a->IsSwitched());
    a->OnClick(0, 0);
    EXPECT_TRUE(outside);
}

// The integer holds the switched value of the selected member, here 1 for a and 2 for b, and a
// member counts as switched while the integer equals its own value.
TEST_F(ButtonTest, RingMembersShareOneInteger)
{
    int32_t ring = 1;
    YButton* a = Make("a");
    YButton* b = Make("b", 60);
    for (YButton* button : {a, b})
        button->switchable = true;
    a->SetSwitchedValue(1);
    b->SetSwitchedValue(2);
    a->JoinRing(&ring);
    b->JoinRing(&ring, a);
    struct Case
    {
        bool unswitchable;
        // Ring values after the first and second click on b. The second click clears the ring to
        // -1 if b is unswitchable; otherwise b stays selected and the ring stays 2.
        int32_t after1, after2;
    } cases[] = {{true, 2, -1}, {false, 2, 2}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.unswitchable);
        // Writing the integer directly is enough to select a again; no button has to be told.
        ring = 1;
        b->unswitchable = k.unswitchable;
        EXPECT_TRUE(a->IsSwitched());
        b->OnClick(0, 0);
        EXPECT_EQ(ring, k.after1);
        EXPECT_FALSE(a->IsSwitched());
        EXPECT_TRUE(b->IsSwitched());
        b->OnClick(0, 0);
        EXPECT_EQ(ring, k.after2);
    }
    // The state file restores the switched member.
    YXmlItem state("b");
    ring = 2;
    EXPECT_TRUE(b->SaveState(state));
    EXPECT_EQ(Text(state.GetAttribute("switched")), "1");
    // Moves the selection to a, so that loading b's state has something to change: it must write
    // b's value 2 back.
    ring = 1;
    b->LoadState(state);
    EXPECT_EQ(ring, 2);
}

TEST_F(ButtonTest, DialogKindsAndModalValues)
{
    struct Case
    {
        int32_t kind;
        const char* text;
        // Close shares icon 28 and modal value 2 with Cancel. Process has modal value 0, and kind
        // 9, which matches no row before it, gives empty text, icon -1 and modal value 0.
        int32_t icon, modal;
    } cases[] = {
        {0, "Ok", 29, 1},  {1, "Cancel", 28, 2},  {2, "Close", 28, 2}, {3, "Yes", 29, 3},
        {4, "No", 28, 4},  {5, "Process", 38, 0}, {9, "", -1, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.kind);
        YButton button(nullptr, "k", static_cast<YButton::Kind>(k.kind));
        EXPECT_EQ(Text(button.GetText()), k.text);
        EXPECT_EQ(button.GetIcon(), k.icon);
        EXPECT_EQ(button.modalValue, k.modal);
    }
    // Unknown and empty names give 0, the same as none, and a capital letter as in Cancel is
    // accepted.
    for (const auto& [name, value] : std::vector<std::pair<const char*, int32_t>>{
             {"none", 0}, {"ok", 1}, {"Cancel", 2}, {"yes", 3}, {"no", 4}, {"maybe", 0}, {"", 0}})
        EXPECT_EQ(YButton::ParseModalValue(name), value) << name;
}

TEST_F(ButtonTest, PropertiesSetFlagsAndTheFlatLook)
{
    YButton* a = Make("a");
    YXmlItem element("button");
    element.SetAttribute("switchable", "1");
    // Hexadecimal text is accepted for the flag; the save below writes it back as a plain 1, not
    // as the switched value -3.
    element.SetAttribute("switched", "0x1");
    element.SetAttribute("switchedvalue", "-3");
    element.SetAttribute("modalvalue", "cancel");
    element.SetAttribute("showbackground", "0");
    a->LoadProperties(element);
    EXPECT_TRUE(a->switchable);
    EXPECT_TRUE(a->IsSwitched());
    EXPECT_EQ(a->modalValue, YButton::ModalCancel);
    EXPECT_EQ(a->GetControlType(), YControlTypeNoBackground);
    YXmlItem saved("a");
    a->SaveState(saved);
    EXPECT_EQ(Text(saved.GetAttribute("switched")), "1");
}

TEST_F(ButtonTest, DefaultButtonTakesTheEnterNobodyHandled)
{
    YButton* ok = Make("ok");
    ok->SetDefault();
    EXPECT_EQ(ok->GetFont(), YStdFontBold);
    // An Enter released without its press (the press opened the dialog)
    // confirms nothing.
    EXPECT_NE(ok->OnFrameEvent(WidgetKey(14, 13)), 0);
    EXPECT_EQ(Clicks(), Strings{});
    EXPECT_NE(ok->OnFrameEvent(WidgetKey(13, 13)), 0);
    EXPECT_NE(ok->OnFrameEvent(WidgetKey(14, 13)), 0);
    EXPECT_EQ(Clicks(), Strings{"ok"});
    // Zero leaves a key other than Enter to whoever is asked next.
    EXPECT_EQ(ok->OnFrameEvent(WidgetKey(13, 32)), 0);
}

TEST_F(ButtonTest, RepeaterShortensItsIntervalDownToTheMinimum)
{
    auto* repeater = new YRepeaterButton(&window, "r", "r");
    clicks.Watch(*repeater);
    Place(*repeater, 10, 10, 40, 20);
    Send(WidgetMouse(0, 20, 15));
    // The first click comes with the press itself, before any timer tick.
    EXPECT_EQ(Clicks(), Strings{"r"});
    EXPECT_EQ(repeater->GetInterval(), 200);
    std::vector<int32_t> intervals;
    for (int32_t i = 0; i < 16; ++i)
    {
        // Ticks are called by hand, so the test waits for no real time. Each one clicks and cuts
        // the interval to nine tenths, rounded down: 162 gives 145. After 43 the result would be
        // 38, so the minimum of 40 applies.
        repeater->OnTimer();
        intervals.push_back(repeater->GetInterval());
    }
    EXPECT_EQ(intervals, (std::vector<int32_t>{180, 162, 145, 130, 117, 105, 94, 84, 75, 67, 60, 54, 48, 43, 40, 40}));
    EXPECT_EQ(Clicks().size(), 16u);
    Send(WidgetMouse(3, 20, 15));
    EXPECT_FALSE(repeater->IsRepeating());
    // A late tick after the release must do nothing; the empty list below also shows that the
    // release added no click.
    repeater->OnTimer();
    EXPECT_EQ(Clicks(), Strings{});
}
} // namespace

#include "tests/framework/styles/YStyleTestSupport.h"

namespace
{
class FlatDrawer : public YCallDrawer
{
public:
    // The top byte 0x80 is the 128 in the sums below, and each colour channel is C0, which inverts
    // to 3F.
    uint32_t GetStdColor(int32_t) override { return 0x80C0C0C0u; }
    int32_t GetStateAlpha() override { return 255; }
};

// Paints into a fresh drawer and returns the value of each recorded call, so an empty list means
// that nothing was recorded.
std::vector<uint32_t> FlatFills(YButton& button)
{
    FlatDrawer drawer;
    button.Paint(drawer);
    std::vector<uint32_t> fills;
    for (const YCallDrawer::Call& call : drawer.calls)
        fills.push_back(call.value);
    return fills;
}

TEST_F(ButtonTest, FlatButtonsFillInvertedWhilePressedAndFaintlyUnderThePointer)
{
    YButton* flat = Make("flat");
    flat->SetControlType(YControlTypeNoBackground);
    EXPECT_EQ(FlatFills(*flat), std::vector<uint32_t>{});
    Send(WidgetMouse(E::MouseMove, 20, 15));
    // ((128 + 1) x 30) >> 8.
    EXPECT_EQ(FlatFills(*flat), std::vector<uint32_t>{0x0FC0C0C0u});
    flat->switchable = true;
    // The pointer is still over the button, so this also shows that the pressed fill replaces the
    // faint one and is not added to it.
    flat->SetSwitched(true);
    // Inverted, ((128 + 1) x 230) >> 8.
    EXPECT_EQ(FlatFills(*flat), std::vector<uint32_t>{0x733F3F3Fu});
    // A button with a background leaves the look to the style.
    flat->SetControlType(YControlTypeButton);
    // The button is still switched and under the pointer; the control type alone makes the fills
    // go away.
    EXPECT_EQ(FlatFills(*flat), std::vector<uint32_t>{});
}
} // namespace
