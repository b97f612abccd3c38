/*
 * Drives the tracker, rotator and progress bar through made-up events and direct calls, then
 * checks the number in the bound value, the text shown, the notifications posted and the area to
 * repaint. The tests hold the bound values themselves, hand the controls raw pointers to them, and
 * write Number() directly to set a starting point without passing through the control. Reading
 * Notified() also starts its count again, so an expectation covers what was posted since the
 * previous read. Events carry window coordinates, while GetCursor, GetValueBox and PositionOf work
 * in the control's own, which matters wherever a control is placed at 10, 10.
 */
#include "framework/controls/YRenderer_YBitmap.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/widgets/YControlValue.h"
#include "framework/widgets/YProgressBar.h"
#include "framework/widgets/YRotator.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <string>

namespace
{
using E = YSystemEvent;
constexpr uint8_t Ctrl = E::ControlBit, Alt = E::AltBit, Shift = E::ShiftBit;

class ValueControlTest : public WidgetTest
{
protected:
    void TearDown() override
    {
        // The installed function captures this fixture, and the prompt is static, so it must go
        // before the fixture does; otherwise a later test could call into a destroyed object.
        YControlValue::SetTextPrompt(nullptr);
        WidgetTest::TearDown();
    }
    // A prompt that records its calls and answers with a text.
    void AnswerPrompt(const char* answer, bool ok = true)
    {
        // The answer is captured as a bare pointer and read when the prompt runs, so it must
        // outlive the call to AnswerPrompt; string literals do.
        YControlValue::SetTextPrompt([this, answer, ok](YControl&, const YString& prompt, YString& text) {
            // Recorded before the answer overwrites the text, so the entry shows what the control
            // offered for editing, as in "Enter new value:5".
            prompts.push_back(Text(prompt) + ":" + Text(text));
            // The text is replaced even when ok is false, which lets a test show that a cancelled
            // entry is ignored although a usable number came back.
            text = answer;
            return ok;
        });
    }
    std::vector<std::string> prompts;
};

TEST_F(ValueControlTest, WithoutValueNothingChangesOrPosts)
{
    // The null value pointer is the point here: stepping, positioning, resetting, typing and mouse
    // input must all cope with a control that has nothing to change.
    auto* tracker = new YTracker(&window, "t", nullptr, false);
    Place(*tracker, 0, 0, 100, 20);
    AnswerPrompt("5");
    tracker->StepValue(3, false);
    tracker->SetPercents(0.5, false);
    tracker->ResetToDefault();
    tracker->EditValueAsText(false);
    for (const E& e : {WidgetMouse(E::LeftButtonDown, 50, 5), WidgetMouse(E::LeftButtonUp, 50, 5), WidgetWheel(120)})
        window.DispatchEvent(e);
    EXPECT_EQ(Text(tracker->GetText()), "");
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(Notified(), 0);
}

TEST_F(ValueControlTest, ChangesNotifyOnlyWhenTheValueChanged)
{
    // The arguments are the current number, the upper limit and the number a reset returns to.
    auto value = RealValue(98, 100, 10);
    auto* tracker = new YTracker(&window, "t", value.get(), false);
    Place(*tracker, 0, 0, 100, 20);
    // The cases build on each other: a case starts from the number the one before it left, so
    // their order matters. The first step goes from 98 by 5 to 103 and is held at 100; the next
    // finds the value already at 100 and must post nothing.
    struct Case
    {
        const char* name;
        std::function<void()> change;
        int32_t number;
        int32_t notifies;
    } cases[] = {
        {"step to limit", [&] { tracker->StepValue(5, false); }, 100, 1},
        {"step clamped at limit", [&] { tracker->StepValue(1, false); }, 100, 0},
        {"zero steps", [&] { tracker->StepValue(0, false); }, 100, 0},
        {"below 0", [&] { tracker->SetPercents(-0.5, false); }, 0, 1},
        {"above 1", [&] { tracker->SetPercents(1.7, false); }, 100, 1},
        {"same position", [&] { tracker->SetPercents(1.0, false); }, 100, 0},
        {"reset", [&] { tracker->ResetToDefault(); }, 10, 1},
        {"reset again", [&] { tracker->ResetToDefault(); }, 10, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        k.change();
        EXPECT_EQ(value->Number(), k.number);
        EXPECT_EQ(Text(tracker->GetText()), Text(value->GetDisplayText()));
        EXPECT_EQ(Notified(), k.notifies);
    }
}

TEST_F(ValueControlTest, RangeIsPutInOrderAndShownWithBothTexts)
{
    // The two ends are handed over in the wrong order on purpose. The constructor swaps the
    // numbers inside the bound values, not the pointers, so low itself reads 20 afterwards.
    auto low = IntValue(70), high = IntValue(20);
    auto* tracker = new YTracker(&window, "t", low.get(), false, high.get(), false);
    Place(*tracker, 0, 0, 100, 20);
    EXPECT_EQ(low->Number(), 20);
    EXPECT_EQ(high->Number(), 70);
    EXPECT_EQ(Text(tracker->GetText()), "20 .. 70");
    double a = 0, b = 0;
    // The ends come back as fractions of the value's range, so 20 and 70 out of 100 give 0.2 and
    // 0.7.
    tracker->GetValueRange(a, b);
    EXPECT_DOUBLE_EQ(a, 0.2);
    EXPECT_DOUBLE_EQ(b, 0.7);
}

TEST_F(ValueControlTest, TypedEntrySetsTheValueAndNotifiesEvenWithoutChange)
{
    auto value = IntValue(5);
    auto* rotator = new YRotator(&window, "r", value.get(), false);
    Place(*rotator, 0, 0, 40, 40);
    AnswerPrompt("42");
    rotator->EditValueAsText(false);
    // The prompt starts from the current number, not from an empty field.
    EXPECT_EQ(prompts, (std::vector<std::string>{"Enter new value:5"}));
    EXPECT_EQ(value->Number(), 42);
    EXPECT_EQ(Notified(), 1);
    AnswerPrompt("not a number");
    rotator->EditValueAsText(false);
    EXPECT_EQ(value->Number(), 42);
    // An accepted entry posts even if the text cannot be read as a number and the value stays at
    // 42. Stepping and positioning differ: they post only after a real change.
    EXPECT_EQ(Notified(), 1);
    AnswerPrompt("7", false);
    rotator->EditValueAsText(false);
    EXPECT_EQ(value->Number(), 42);
    // A cancelled prompt drops the 7 and posts nothing.
    EXPECT_EQ(Notified(), 0);
}

TEST_F(ValueControlTest, StateKeepsBothEndsAndCallsTheLoadedHandlersAtOnce)
{
    auto low = IntValue(20), high = IntValue(70);
    // The lower value is saved under its own attribute name, which is why the lookup below asks
    // for "low". The upper value goes into a sub-item "MaxValue" instead.
    low->attributeName = "low";
    auto* tracker = new YTracker(&window, "t", low.get(), false, high.get(), false);
    Place(*tracker, 0, 0, 100, 20);
    YXmlItem state("t");
    EXPECT_TRUE(tracker->SaveState(state));
    EXPECT_EQ(Text(state.GetAttribute("low")), "20");
    ASSERT_NE(state.FindSubItem("MaxValue"), nullptr);
    EXPECT_EQ(Text(state.FindSubItem("MaxValue")->GetAttribute("value")), "70");

    // Both numbers are moved away from the saved ones, so the checks after LoadState can pass only
    // if loading really wrote them.
    low->Number() = 0;
    high->Number() = 100;
    NotifyCounter loaded;
    tracker->OnStateLoaded.Connect(&loaded, &NotifyCounter::Count);
    tracker->LoadState(state);
    // The handler has run by the time LoadState returns, with no event dispatched in between.
    // Loading a state is not a user change, so the last check expects no posted notification.
    EXPECT_EQ(loaded.count, 1);
    EXPECT_EQ(low->Number(), 20);
    EXPECT_EQ(high->Number(), 70);
    EXPECT_EQ(Notified(), 0);
}

TEST_F(ValueControlTest, PropertiesCreateOwnedValuesAndKeepBoundOnesAlive)
{
    // A bound value is not owned: loading properties without a "value"
    // element forgets it without deleting it (the test still reads it).
    auto bound = IntValue(3);
    auto* tracker = new YTracker(&window, "t", bound.get(), false);
    Place(*tracker, 0, 0, 100, 20);
    YXmlItem empty("tracker");
    tracker->LoadProperties(empty);
    EXPECT_EQ(tracker->GetValue(), nullptr);
    EXPECT_EQ(bound->Number(), 3);

    YXmlItem element("tracker");
    YXmlItem* definition = element.AddSubItem("value");
    definition->SetAttribute("type", "int32");
    definition->SetAttribute("min", "0");
    definition->SetAttribute("max", "10");
    tracker->LoadProperties(element);
    ASSERT_NE(tracker->GetValue(), nullptr);
    // Position 1 is the upper limit of the loaded definition, so the text "10" shows that min and
    // max were taken from the element.
    tracker->SetPercents(1.0, false);
    EXPECT_EQ(Text(tracker->GetText()), "10");
    // Loading again replaces (and deletes) the owned value; an unknown
    // type leaves the control without one.
    definition->SetAttribute("type", "nosuchkind");
    tracker->LoadProperties(element);
    EXPECT_EQ(tracker->GetValue(), nullptr);
}

// ---- Tracker

class TrackerTest : public ValueControlTest
{
protected:
    // Builds a fresh tracker at window position 10, 10 with size 100 by 20, the lower value at 0
    // and the upper at 100. With range false the upper value still exists but is not bound, so a
    // test can check that it stays at 100. May be called again within a test; recorded prompts are
    // kept.
    void Make(bool range)
    {
        // The old tracker points at the old values, so it is deleted before the next two lines
        // replace them.
        window.DeleteChildren(0);
        low = RealValue(0, 100, 30);
        high = RealValue(100, 100, 80);
        tracker = new YTracker(&window, "t", low.get(), false, range ? high.get() : nullptr, false);
        Place(*tracker, 10, 10, 100, 20);
        // Key events go to the focused control, so without this the key cases would not reach the
        // tracker.
        tracker->SetFocus();
        AnswerPrompt("55");
    }
    // Wheel turns over the middle of the track.
    void Send(E e)
    {
        // The event is a private copy, so a position can be put in here without touching the
        // caller's. Window 60, 15 is 50, 5 in the tracker.
        if (e.type == E::MouseWheel)
            e.x = 60, e.y = 15;
        window.DispatchEvent(e);
    }
    std::unique_ptr<YValueDouble> low, high;
    YTracker* tracker = nullptr;
};

TEST_F(TrackerTest, WheelKeysAndAltFollowTheTable)
{
    // A full wheel notch of 120 moves four steps, so 50 becomes 54 and two notches down give 42;
    // half a notch moves nothing. Arrow keys move one step, and keys 35 and 36 go to the upper and
    // lower limit. Alt selects the upper end of a range and makes no difference on a single value.
    // Where key 36 with Alt sends the upper end from 100 to 0, it passes the lower end at 50, so
    // the ends are put in order again as 0 and 50.
    struct Case
    {
        bool range;
        E event;
        int32_t low, high;
    } cases[] = {
        {false, WidgetWheel(120), 54, 100},        {false, WidgetWheel(60), 50, 100},
        {false, WidgetWheel(-240), 42, 100},       {false, WidgetKey(E::KeyDown, 38), 51, 100},
        {false, WidgetKey(E::KeyDown, 39), 51, 100}, {false, WidgetKey(E::KeyDown, 37), 49, 100},
        {false, WidgetKey(E::KeyDown, 40), 49, 100}, {false, WidgetKey(E::KeyDown, 35), 100, 100},
        {false, WidgetKey(E::KeyDown, 36), 0, 100},  {false, WidgetWheel(120, Alt), 54, 100},
        {true, WidgetWheel(-120, Alt), 50, 96},    {true, WidgetKey(E::KeyDown, 36, Alt), 0, 50},
        {true, WidgetKey(E::KeyDown, 40, Alt), 50, 99},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.event.type) + "/" + std::to_string(k.event.keyCode) + "/" +
                     std::to_string(k.event.wheelDelta));
        Make(k.range);
        low->Number() = 50;
        Send(k.event);
        EXPECT_EQ(low->Number(), k.low);
        EXPECT_EQ(high->Number(), k.high);
    }
}

TEST_F(TrackerTest, ClicksJumpDragAndTheRightButtonResetsOrMovesTheUpperEnd)
{
    Make(false);
    // Track from window x 10 to 109: x 60 is the middle.
    Send(WidgetMouse(E::LeftButtonDown, 60, 15));
    // The position is the control's x divided by the width: (60 - 10) / 100 = 0.5, so the press
    // alone already sets 50.
    EXPECT_EQ(low->Number(), 50);
    Send(WidgetMouse(E::MouseMove, 85, 15, E::LeftButtonBit));
    EXPECT_EQ(low->Number(), 75);
    Send(WidgetMouse(E::LeftButtonUp, 35, 15));
    EXPECT_EQ(low->Number(), 25);
    // Press, move and release each changed the number (50, 75, 25), so each posted once.
    EXPECT_EQ(Notified(), 3);
    Send(WidgetMouse(E::RightButtonDown, 90, 15));
    Send(WidgetMouse(E::RightButtonUp, 90, 15));
    // On a single value the right button ignores where it was pressed and restores the default of
    // 30.
    EXPECT_EQ(low->Number(), 30);

    Make(true);
    low->Number() = 10;
    Send(WidgetMouse(E::RightButtonDown, 80, 15));
    // With a range the right button drives the upper end by position instead: (80 - 10) / 100
    // gives 70, and the release at x 90 gives 80.
    EXPECT_EQ(high->Number(), 70);
    Send(WidgetMouse(E::RightButtonUp, 90, 15));
    EXPECT_EQ(high->Number(), 80);
    EXPECT_EQ(low->Number(), 10);
}

// The pointer relative to the shown window.
YPoint Pointer(YWindows& windows, YControl& window)
{
    // Starts outside the window, so a query that leaves the point unwritten cannot match an
    // expected grab point.
    YPoint at{-1, -1};
    windows.WindowSystem()->GetMousePosition(YGetRendererWindowClient(window), at);
    return at;
}

TEST_F(TrackerTest, AFineDragHoldsThePointerAtTheGrabPoint)
{
    Make(false);
    // Holding the pointer needs a real window, so the test is skipped where none can be shown.
    if (!ShowNativeWindow(window))
        GTEST_SKIP() << "no display to create windows on";
    ASSERT_NE(YGetRendererWindowClient(window), nullptr);
    low->Number() = 40;
    Send(WidgetMouse(E::LeftButtonDown, 30, 15, Ctrl));
    // Each move counts from the grab point and puts the pointer back there.
    struct Step
    {
        // The pointer returns to 30, 15 after each move, so y is compared with 15 and not with the
        // previous step. From 40: y 10 adds 5, y 5 adds 10, y 15 adds nothing however far x went,
        // and y 18 takes 3 away, which leaves 52.
        int32_t x, y, number;
    } steps[] = {{30, 10, 45}, {30, 5, 55}, {90, 15, 55}, {60, 18, 52}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.y);
        Send(WidgetMouse(E::MouseMove, step.x, step.y, E::LeftButtonBit | Ctrl));
        EXPECT_EQ(low->Number(), step.number);
        EXPECT_EQ(Pointer(*windows, window), (YPoint{30, 15}));
    }
    // The release leaves it there too, also where the last move was not held.
    Send(WidgetMouse(E::LeftButtonUp, 70, 25));
    EXPECT_EQ(Pointer(*windows, window), (YPoint{30, 15}));
    // The release at y 25 is ten pixels below the grab point, yet it must not count as a last
    // move.
    EXPECT_EQ(low->Number(), 52);
    // An absolute drag leaves the pointer where it is.
    Send(WidgetMouse(E::LeftButtonDown, 40, 15));
    Send(WidgetMouse(E::MouseMove, 50, 15, E::LeftButtonBit));
    Send(WidgetMouse(E::LeftButtonUp, 50, 15));
    EXPECT_EQ(Pointer(*windows, window), (YPoint{30, 15}));
    window.HideWindow();
}

// Without a native window the pointer cannot be held: each move counts
// from the last one.
TEST_F(TrackerTest, FineDragStepsOnePerPixelUpwards)
{
    Make(false);
    low->Number() = 40;
    Send(WidgetMouse(E::LeftButtonDown, 30, 15, Ctrl));
    // A press with Ctrl only grabs; a plain press at this x would have jumped to 20.
    EXPECT_EQ(low->Number(), 40);
    YCursor* custom = nullptr;
    // Control position 20, 5 is the grab point 30, 15 in the window.
    EXPECT_EQ(tracker->GetCursor(20, 5, custom), YTracker::CursorHollow);
    Send(WidgetMouse(E::MouseMove, 30, 10, E::LeftButtonBit | Ctrl));
    Send(WidgetMouse(E::MouseMove, 30, 5, E::LeftButtonBit | Ctrl));
    // Five pixels up, then five more from there: 40, 45, 50. The next move changes only x and must
    // leave 50 alone.
    EXPECT_EQ(low->Number(), 50);
    Send(WidgetMouse(E::MouseMove, 90, 5, E::LeftButtonBit | Ctrl));
    EXPECT_EQ(low->Number(), 50);
    Send(WidgetMouse(E::MouseMove, 90, 8, E::LeftButtonBit | Ctrl));
    Send(WidgetMouse(E::LeftButtonUp, 90, 8));
    // Three pixels down take three off, and the release at the same place adds nothing.
    EXPECT_EQ(low->Number(), 47);
    // The middle button drags finely without Ctrl.
    Send(WidgetMouse(E::MiddleButtonDown, 30, 15));
    Send(WidgetMouse(E::MouseMove, 30, 13, E::MiddleButtonBit));
    Send(WidgetMouse(E::MiddleButtonUp, 30, 13));
    Send(WidgetMouse(E::MouseMove, 30, 3));
    // The two pixels up add 2 to 47. The last move, ten pixels higher with no button held, comes
    // after the release and must be ignored.
    EXPECT_EQ(low->Number(), 49);
}

TEST_F(TrackerTest, ShiftClickTypesTheValueOnTheReleaseOnly)
{
    Make(false);
    low->Number() = 40;
    Send(WidgetMouse(E::LeftButtonDown, 80, 15, Shift));
    // The press would set 70 if it jumped; with Shift it must neither move the value nor open the
    // prompt yet.
    EXPECT_EQ(low->Number(), 40);
    EXPECT_TRUE(prompts.empty());
    Send(WidgetMouse(E::LeftButtonUp, 80, 15, Shift));
    EXPECT_EQ(prompts.size(), 1u);
    // This is the scripted answer that Make installs.
    EXPECT_EQ(low->Number(), 55);
    // A release without a press in the tracker opens nothing.
    Send(WidgetMouse(E::LeftButtonUp, 80, 15, Shift));
    EXPECT_EQ(prompts.size(), 1u);
}

TEST_F(TrackerTest, NarrowOrStylelessTrackersShowNoValueBox)
{
    Make(false);
    EXPECT_TRUE(tracker->GetValueBox().IsEmpty());
    // A click anywhere jumps instead of typing.
    Send(WidgetMouse(E::LeftButtonDown, 109, 15));
    Send(WidgetMouse(E::LeftButtonUp, 109, 15));
    // Window x 109 is the last pixel, control x 99 of 100, so a click gives 99 and the limit
    // itself is not reached this way.
    EXPECT_EQ(low->Number(), 99);
    EXPECT_TRUE(prompts.empty());
    // An empty tracker answers position 0 instead of dividing by its width.
    tracker->SetSizeX(0);
    EXPECT_EQ(tracker->PositionOf(5), 0.0);
}

// ---- Rotator

TEST_F(ValueControlTest, RotatorDragsWheelsAndResets)
{
    auto value = RealValue(50, 100, 20);
    auto* rotator = new YRotator(&window, "r", value.get(), false);
    Place(*rotator, 0, 0, 40, 40);
    rotator->SetFocus();
    AnswerPrompt("66");
    // The number is put back to 50 before each case, so unlike the tracker's change table these
    // cases are independent. A plain drag moves four per pixel and Ctrl slows it to one: three
    // pixels up give 62 or 53, two down give 42. A wheel notch is a single step here, against four
    // on the tracker, and 119 falls short of a notch.
    struct Case
    {
        const char* name;
        std::vector<E> events;
        int32_t number;
    } cases[] = {
        {"3 up", {WidgetMouse(0, 20, 20), WidgetMouse(9, 20, 17, E::LeftButtonBit), WidgetMouse(3, 20, 17)}, 62},
        {"3 up with ctrl",
         {WidgetMouse(0, 20, 20), WidgetMouse(9, 20, 17, E::LeftButtonBit | Ctrl), WidgetMouse(3, 20, 17)},
         53},
        {"2 down", {WidgetMouse(0, 20, 20), WidgetMouse(9, 20, 22, E::LeftButtonBit), WidgetMouse(3, 20, 22)}, 42},
        {"notch", {WidgetWheel(120)}, 51},
        {"less than a notch", {WidgetWheel(119)}, 50},
        {"right press resets", {WidgetMouse(1, 20, 20)}, 20},
        {"middle press alone", {WidgetMouse(2, 20, 20), WidgetMouse(9, 20, 10, E::MiddleButtonBit)}, 50},
        {"end", {WidgetKey(E::KeyDown, 35)}, 100},
        {"down key", {WidgetKey(E::KeyDown, 40)}, 49},
        {"shift click types", {WidgetMouse(0, 20, 20, Shift), WidgetMouse(3, 20, 20, Shift)}, 66},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        value->Number() = 50;
        for (const E& e : k.events)
            window.DispatchEvent(e);
        EXPECT_EQ(value->Number(), k.number);
        // The right and middle press cases send no release of their own. These two events let the
        // buttons go, so a held button cannot carry over into the next case.
        for (const E& e : {WidgetMouse(1 + 3, 20, 20), WidgetMouse(5, 20, 20)})
            window.DispatchEvent(e);
        value->Number() = 50;
    }
}

TEST_F(ValueControlTest, ARotatorDragHoldsThePointerAtTheGrabPoint)
{
    auto value = RealValue(0, 100, 20);
    auto* rotator = new YRotator(&window, "r", value.get(), false);
    Place(*rotator, 10, 10, 40, 40);
    if (!ShowNativeWindow(window))
        GTEST_SKIP() << "no display to create windows on";
    ASSERT_NE(YGetRendererWindowClient(window), nullptr);
    window.DispatchEvent(WidgetMouse(E::LeftButtonDown, 30, 30));
    window.DispatchEvent(WidgetMouse(E::MouseMove, 30, 27, E::LeftButtonBit));
    // Three pixels up at four per pixel, from 0.
    EXPECT_EQ(value->Number(), 12);
    EXPECT_EQ(Pointer(*windows, window), (YPoint{30, 30}));
    window.DispatchEvent(WidgetMouse(E::MouseMove, 31, 25, E::LeftButtonBit | Ctrl));
    // Counted from the grab point again: y 25 is five above 30, and Ctrl makes that five steps, so
    // 12 becomes 17. Ctrl may thus be pressed in the middle of a drag.
    EXPECT_EQ(value->Number(), 17);
    EXPECT_EQ(Pointer(*windows, window), (YPoint{30, 30}));
    window.DispatchEvent(WidgetMouse(E::LeftButtonUp, 35, 34));
    EXPECT_EQ(Pointer(*windows, window), (YPoint{30, 30}));
    EXPECT_EQ(value->Number(), 17);
    window.HideWindow();
}

// ---- Progress bar

TEST_F(ValueControlTest, ProgressTextRoundsHalfUp)
{
    // The text is the position's share of the range, rounded: 1 of 8 is 12.5 and shows 13%, while
    // 0.999 of 8 is 12.4875 and shows 12%. A range of no width reads 100% wherever the position
    // lies, which avoids a division by zero. Positions outside the range are not clamped to 0 or
    // 100.
    struct Case
    {
        double minimum, maximum, position;
        const char* text;
    } cases[] = {
        {0, 8, 1, "13%"}, {0, 8, 0.999, "12%"}, {5, 5, 0, "100%"}, {5, 5, 17, "100%"},
        {0, 1, -0.5, "-50%"}, {0, 1, 2, "200%"}, {0, 1, 0.005, "1%"},
        // Far outside the range the text is held within a 64-bit integer.
        {0, 10, 8.9e25, "1000000000000000000%"}, {0, 10, -8.9e25, "-1000000000000000000%"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.text);
        YProgressBar bar(nullptr, "p", k.minimum, k.maximum);
        bar.SetValue(k.position);
        EXPECT_EQ(Text(bar.GetPercentText()), k.text);
    }
}

TEST_F(ValueControlTest, ProgressRepaintsTheStripWhileThePercentageStays)
{
    window.SetSizeX(1100);
    auto* bar = new YProgressBar(&window, "p", 0, 1);
    Place(*bar, 0, 0, 1001, 20);
    // Sets a position and returns the area it marked for repainting. The dirty flag and rectangle
    // are cleared first, so nothing left from an earlier call can widen the result; an empty
    // rectangle means no repaint was asked for.
    const auto dirtyAfter = [&](double x) {
        bar->SetDirty(false);
        bar->SetDirtyRect(YRect{0, 0, -1, -1});
        bar->SetValue(x);
        return bar->IsDirty() ? bar->GetDirtyRect() : YRect{0, 0, -1, -1};
    };
    // The bar ends before the percentage the style puts at its right.
    YStyle* style = YWidgetStyleOf(*bar);
    ASSERT_NE(style, nullptr);
    // The filled part can reach only up to where the percentage text starts, so strip positions
    // are worked out from this width and not from the control's 1001 pixels.
    const int32_t barWidth = style->GetValueTextRect(*bar).left;
    ASSERT_GT(barWidth, 900);
    ASSERT_LT(barWidth, 1001);
    // Last pixel of the filled part for a fraction, cut down to a whole pixel. With a width of
    // 951, for example, 0.104 gives 98.8 and so 98.
    const auto end = [&](double f) { return static_cast<int32_t>(f * (barWidth - 1)); };
    // Only sets the starting position; the next call repeats it and must mark nothing.
    dirtyAfter(0.1001);
    EXPECT_TRUE(dirtyAfter(0.1001).IsEmpty());
    // Both positions read 10%, so the text can stay and only the strip between the old and the new
    // end is repainted. Rectangles include their last pixel, hence 19 for a height of 20.
    EXPECT_EQ(dirtyAfter(0.1002), (YRect{end(0.1001), 0, end(0.1002), 19}));
    EXPECT_EQ(dirtyAfter(0.104), (YRect{end(0.1002), 0, end(0.104), 19}));
    // 10.6 rounds to 11%, so the text changes too and the whole control is marked.
    EXPECT_EQ(dirtyAfter(0.106), (YRect{0, 0, 1000, 19}));

    YXmlItem element("progressbar");
    element.SetAttribute("mmin", "2");
    element.SetAttribute("mmax", "4");
    element.SetAttribute("value", "3");
    bar->LoadProperties(element);
    // The definition gives 3 in the range's own units, but GetValue answers with the share of the
    // range: (3 - 2) / (4 - 2) = 0.5.
    EXPECT_DOUBLE_EQ(bar->GetValue(), 0.5);
}
} // namespace

#include "framework/styles/YTexturedStyle.h"

namespace
{
TEST_F(TrackerTest, TheStylesValueBoxTypesTheValueAndShowsTheLinkCursor)
{
    YTexturedStyle style;
    style.tracker.enableValueButton = true;
    style.tracker.valueButton.states[0].shape.width = 30;
    // Set on the window before Make, so the tracker created there finds it through its parent.
    YSetWidgetStyle(window, &style);
    Make(false);
    // Track 100 wide from window x 10: the box covers control x 70..99.
    EXPECT_EQ(tracker->GetValueBox(), (YRect{70, 0, 99, 19}));
    YCursor* custom = nullptr;
    EXPECT_EQ(tracker->GetCursor(75, 5, custom), YControl::CursorLink);
    EXPECT_NE(tracker->GetCursor(20, 5, custom), YControl::CursorLink);
    Send(WidgetMouse(E::LeftButtonDown, 85, 15));
    // Window x 85 is control x 75, inside the box, so the press must not jump. As with a Shift
    // click, the prompt waits for the release.
    EXPECT_EQ(low->Number(), 0);
    Send(WidgetMouse(E::LeftButtonUp, 85, 15));
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(low->Number(), 55);
    // Not editable: the box is part of the track.
    tracker->editable = false;
    Send(WidgetMouse(E::LeftButtonDown, 85, 15));
    Send(WidgetMouse(E::LeftButtonUp, 85, 15));
    EXPECT_EQ(prompts.size(), 1u);
    // The number is 100 and not 75 because the position is still measured over the stretch left of
    // the box; control x 75 lies beyond it and is held at 1.
    EXPECT_EQ(low->Number(), 100);
    // Too narrow for 1.3 box widths: no box.
    tracker->SetSizeX(38);
    EXPECT_TRUE(tracker->GetValueBox().IsEmpty());
    // The style is local to this test while the window belongs to the fixture and outlives it, so
    // the window must let go of the style here.
    YSetWidgetStyle(window, nullptr);
}
} // namespace

namespace
{
TEST_F(ValueControlTest, RotatorCursorShowsTheLinkWithShiftAndHidesWhileDragging)
{
    auto value = RealValue(50);
    auto* rotator = new YRotator(&window, "r", value.get(), false);
    Place(*rotator, 0, 0, 40, 40);
    YCursor* custom = nullptr;
    // GetCursor receives only a position, so the rotator learns about Shift from the last mouse
    // event it was sent. That is why a move comes before each query.
    window.DispatchEvent(WidgetMouse(E::MouseMove, 20, 20, Shift));
    EXPECT_EQ(rotator->GetCursor(20, 20, custom), YControl::CursorLink);
    window.DispatchEvent(WidgetMouse(E::MouseMove, 20, 20));
    EXPECT_NE(rotator->GetCursor(20, 20, custom), YControl::CursorLink);
    window.DispatchEvent(WidgetMouse(E::LeftButtonDown, 20, 20));
    EXPECT_EQ(rotator->GetCursor(20, 20, custom), YRotator::CursorHollow);
    window.DispatchEvent(WidgetMouse(E::LeftButtonUp, 20, 20));
    // With typing switched off a Shift click has nothing to offer, so the link cursor must not
    // appear either.
    rotator->editable = false;
    window.DispatchEvent(WidgetMouse(E::MouseMove, 20, 20, Shift));
    EXPECT_NE(rotator->GetCursor(20, 20, custom), YControl::CursorLink);
}
} // namespace
