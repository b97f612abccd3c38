/*
 * Checks a scroll bar's arithmetic and its handling of mouse, wheel and keys, plus loading and
 * saving. The range includes both ends, the page is held between 0 and the number of positions,
 * and the last position is maximum - page + 1, with the minimum winning if the two conflict. The
 * thumb's pixels follow from that state and the style's arrow size, and mouse presses are judged
 * against them. The fixture therefore recomputes the thumb after each event it sends, which
 * painting would otherwise do.
 */
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

namespace
{
using E = YSystemEvent;

// A style with 16-pixel arrows and a minimal thumb of 20 pixels.
class ScrollBarTest : public WidgetTest
{
protected:
    // Both orientations get the same sizes, and these are the numbers that Thumb passes on. A
    // change here has to be made there as well, or the expected pixels no longer fit the style.
    void SetUp() override
    {
        WidgetTest::SetUp();
        for (auto* bar : {&style.hScrollBar, &style.vScrollBar})
        {
            bar->arrowSize = 16;
            bar->minimalLocatorLength = 20;
        }
        YSetWidgetStyle(window, &style);
    }
    // The style is a member of this fixture and dies before the window it was given to, so the
    // window has to let go of it first.
    void TearDown() override
    {
        YSetWidgetStyle(window, nullptr);
        WidgetTest::TearDown();
    }
    // A vertical bar 200 pixels long at window (10, 0), its thumb computed
    // as the style does before drawing it.
    YScrollBar& Vertical(int32_t minimum, int32_t maximum, int32_t position, int32_t page, int32_t step = 1)
    {
        bar = new YScrollBar(&window, "bar", YScrollBar::Vertical, minimum, maximum, position, page, step);
        Place(*bar, 10, 0, 16, 200);
        Thumb();
        return *bar;
    }
    void Thumb() { bar->UpdateThumb(16, 20); }
    // Takes window coordinates: the bar starts at x = 10, so x = 15 is 5 pixels inside it. The
    // thumb is computed again afterwards because the event may have moved the position, and the
    // next press is compared with the new bounds.
    void Send(const E& event)
    {
        window.DispatchEvent(event);
        Thumb();
    }

    YTexturedStyle style;
    // The bar made by the last call of Vertical. It is null until then, so Thumb and Send need
    // that call first.
    YScrollBar* bar = nullptr;
};

TEST_F(ScrollBarTest, SetRangeKeepsTheInvariantsAndDisablesAWholePage)
{
    auto& b = Vertical(0, 99, 0, 10);
    // For 0..99 with a page of 10 the last start is 99 - 10 + 1 = 90, so 95 becomes 90. For 10..5
    // there are no positions: the page becomes 0 and the last start would be 6, below the minimum,
    // so 10 is used. A bar whose page covers the range is disabled, and the fourth case shows that
    // a new range enables it again.
    struct Case
    {
        int32_t minimum, maximum, position, page;
        int32_t wantPosition, wantPage;
        bool enabled;
    } cases[] = {
        {0, 99, 95, 10, 90, 10, true},     // the last page start
        {0, 99, 0, 100, 0, 100, false},    // the page shows everything
        {0, 99, 0, 500, 0, 100, false},    // a page larger than the range
        {0, 99, -7, 10, 0, 10, true},      // below the minimum
        {50, 149, 10, 20, 50, 20, true},   // a range not starting at 0
        {0, 99, 50, -5, 50, 0, true},      // a negative page is empty
        {10, 5, 7, 3, 10, 0, false},       // an empty range: the lower bound wins
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.minimum << ".." << k.maximum << " pos " << k.position);
        b.SetRange(k.minimum, k.maximum, k.position, k.page, true);
        EXPECT_EQ(b.GetPosition(), k.wantPosition);
        EXPECT_EQ(b.GetPageSize(), k.wantPage);
        EXPECT_EQ(b.IsEnabled(), k.enabled);
        // SetRange notifies when asked to, even if nothing changed: the third case ends in the
        // same state as the second and still counts. Reading the count also resets it, hence 1 in
        // each round.
        EXPECT_EQ(Notified(), 1);
    }
    b.SetRange(0, 99, 0, 10, false);
    EXPECT_EQ(Notified(), 0);
    // Disabling writes a range of its own over the 0..99 and page 10 set above, and this call
    // notifies as requested.
    b.DisableScrolling(true);
    EXPECT_EQ(b.GetMaximum(), 100);
    EXPECT_EQ(b.GetPageSize(), 100);
    EXPECT_FALSE(b.IsEnabled());
    EXPECT_EQ(Notified(), 1);
}

TEST_F(ScrollBarTest, MovesClampAndNotifyOnlyOnChange)
{
    auto& b = Vertical(0, 99, 40, 10, 3);
    // The moves run in order on one bar, each from where the last one ended. A step is 3, a page
    // 10, and the end is 90. A move that is clamped back to the current position does not notify,
    // nor does one with notification turned off.
    struct Case
    {
        const char* name;
        std::function<void()> move;
        int32_t position;
        int32_t notifies;
    } cases[] = {
        {"step forward", [&] { b.StepForward(true); }, 43, 1},
        {"step back", [&] { b.StepBack(true); }, 40, 1},
        {"page forward", [&] { b.PageForward(true); }, 50, 1},
        {"page back", [&] { b.PageBack(true); }, 40, 1},
        {"to end", [&] { b.MoveToEnd(true); }, 90, 1},
        {"to end again", [&] { b.MoveToEnd(true); }, 90, 0},
        {"past the end", [&] { b.PageForward(true); }, 90, 0},
        {"to start", [&] { b.MoveToStart(true); }, 0, 1},
        {"below the minimum", [&] { b.SetPosition(-20, true); }, 0, 0},
        {"silent", [&] { b.SetPosition(30, false); }, 30, 0},
        {"same position", [&] { b.SetPosition(30, true); }, 30, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        k.move();
        EXPECT_EQ(b.GetPosition(), k.position);
        EXPECT_EQ(Notified(), k.notifies);
    }
}

TEST_F(ScrollBarTest, ThumbIsProportionalAndWidenedInsideTheTrack)
{
    auto& b = Vertical(0, 99, 0, 10);
    // In a bar of 200 pixels the two arrows leave a track of 168 from pixel 16 on. Position 50
    // starts at 16 + 168 * 50 / 100 = 100, and a page of 50 reaches to 16 + 168 = 184. A page of
    // 10 gives less than the minimal 20 pixels, so the thumb is widened and then shifted to stay
    // within 16..184. In 20 pixels the arrows leave no track, and the thumb shrinks to a point.
    struct Case
    {
        int32_t length, position, page;
        int32_t start, end;
    } cases[] = {
        {200, 0, 10, 16, 35},   // 17.8 pixels widened to 20, pushed back into the track
        {200, 50, 50, 100, 184}, // proportional, the second half
        {200, 90, 10, 165, 184}, // widened at the end, pushed forward
        {200, 0, 100, 16, 184},  // the whole track
        {20, 0, 10, 16, 16},     // no track between the arrows
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.length << " pos " << k.position << " page " << k.page);
        b.SetSizeY(k.length);
        b.SetRange(0, 99, k.position, k.page, false);
        // The thumb depends on the length, the range and the page, so it is computed after all of
        // them are set.
        Thumb();
        EXPECT_EQ(b.GetThumbStart(), k.start);
        EXPECT_EQ(b.GetThumbEnd(), k.end);
    }
}

TEST_F(ScrollBarTest, ArrowsStepAndTheTrackPagesOnPressReleaseAndMove)
{
    auto& b = Vertical(0, 99, 0, 10);
    // A click on the lower arrow steps on the press and on the release.
    Send(WidgetMouse(E::LeftButtonDown, 15, 195));
    EXPECT_EQ(b.GetPosition(), 1);
    Send(WidgetMouse(E::LeftButtonUp, 15, 195));
    EXPECT_EQ(b.GetPosition(), 2);
    EXPECT_EQ(Notified(), 2);
    // Below the thumb: pages twice.
    Send(WidgetMouse(E::LeftButtonDown, 15, 150));
    Send(WidgetMouse(E::LeftButtonUp, 15, 150));
    // The press and the release each page by 10 from position 2.
    EXPECT_EQ(b.GetPosition(), 22);
    // Held over the upper arrow every move steps again.
    Send(WidgetMouse(E::LeftButtonDown, 15, 3));
    Send(WidgetMouse(E::MouseMove, 15, 4, E::LeftButtonBit));
    Send(WidgetMouse(E::MouseMove, 15, 5, E::LeftButtonBit));
    // The press and both moves step back by one each, from 22 to 19, and the release below steps
    // once more.
    EXPECT_EQ(b.GetPosition(), 19);
    Send(WidgetMouse(E::LeftButtonUp, 15, 5));
    EXPECT_EQ(b.GetPosition(), 18);
    // Moves without a press in the bar do nothing.
    Notified();
    // The pointer is over the lower arrow, but no button is held, so the position stays and
    // nothing is notified.
    Send(WidgetMouse(E::MouseMove, 15, 195));
    EXPECT_EQ(b.GetPosition(), 18);
    EXPECT_EQ(Notified(), 0);
}

TEST_F(ScrollBarTest, DraggingTheThumbFollowsThePointerFromTheGrabPoint)
{
    // The range starts at 50 to show that the minimum is added when pixels are turned into a
    // position.
    auto& b = Vertical(50, 149, 50, 10);
    ASSERT_EQ(b.GetThumbStart(), 16);
    // The thumb starts at 16, so this grabs it 4 pixels in. The drag keeps that distance, and the
    // press alone does not move the thumb.
    Send(WidgetMouse(E::LeftButtonDown, 15, 20));
    EXPECT_TRUE(b.IsDragging());
    EXPECT_EQ(b.GetPosition(), 50);
    YCursor* custom = nullptr;
    // The point is on the track, well below the thumb at 16..35, but during a drag the move cursor
    // is shown there too.
    EXPECT_EQ(b.GetCursor(5, 100, custom), YStdCursorMove);
    // For y = 30 the sum is 100 * (30 - 4 - 16) / 168 = 5.95, cut to 5, so the position is 55. The
    // last two points lie outside the bar and still steer the drag. All four moves change the
    // position, which gives the four notifications.
    struct Step
    {
        int32_t y;
        int32_t position;
    } steps[] = {
        {104, 100}, // 50 + trunc(100 * (104 - 4 - 16) / 168)
        {30, 55},
        {-40, 50},  // clamped to the bar, then to the minimum
        {400, 140}, // the last page start
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.y);
        Send(WidgetMouse(E::MouseMove, 15, s.y, E::LeftButtonBit));
        EXPECT_EQ(b.GetPosition(), s.position);
    }
    EXPECT_EQ(Notified(), 4);
    // The release is far below the bar and still ends the drag, leaving the position alone.
    Send(WidgetMouse(E::LeftButtonUp, 15, 400));
    EXPECT_FALSE(b.IsDragging());
    EXPECT_EQ(b.GetPosition(), 140);
}

TEST_F(ScrollBarTest, ATinyBarDragsWithoutDividingByZero)
{
    auto& b = Vertical(0, 99, 0, 10);
    // Two arrows of 16 pixels use up the whole length, so the track length by which a drag divides
    // is 0.
    b.SetSizeY(32);
    Thumb();
    // The arrows fill the bar: the thumb is 16..16 on a track of no length.
    Send(WidgetMouse(E::LeftButtonDown, 15, 16));
    // An assertion that stops the test, because without a drag the move below would not reach the
    // division.
    ASSERT_TRUE(b.IsDragging());
    Send(WidgetMouse(E::MouseMove, 15, 16, E::LeftButtonBit));
    EXPECT_EQ(b.GetPosition(), 0);
    Send(WidgetMouse(E::LeftButtonUp, 15, 16));
    EXPECT_FALSE(b.IsDragging());
}

TEST_F(ScrollBarTest, WheelNotchesMoveByStepRoundedHalfUp)
{
    // The move is step * delta / 120. Step 16 takes position 50 to 34 or 66, and step 3 with half
    // a notch gives 1.5, rounded to 2, so 48. Ten notches would be 160 back and stop at 0.
    struct Case
    {
        int32_t orientation, step, delta;
        int32_t position;
    } cases[] = {
        {YScrollBar::Vertical, 16, 120, 34},   // a notch up on a vertical bar goes back
        {YScrollBar::Vertical, 16, -120, 66},
        {YScrollBar::Horizontal, 16, 120, 66}, // forward on a horizontal bar
        {YScrollBar::Vertical, 3, 60, 48},     // 1.5 goes up to 2
        {YScrollBar::Vertical, 16, 1200, 0},   // clamped
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.orientation << " step " << k.step << " delta " << k.delta);
        auto* b = new YScrollBar(&window, "w", k.orientation, 0, 99, 50, 10, k.step);
        Place(*b, 0, 0, 200, 200);
        EXPECT_EQ(b->OnEvent(WidgetWheel(k.delta)), 1);
        EXPECT_EQ(b->GetPosition(), k.position);
        EXPECT_EQ(Notified(), 1);
        // Removed before the next case, so that one bar at a time lies in the window.
        delete b;
    }
}

TEST_F(ScrollBarTest, KeysMoveTheSameWayForBothOrientations)
{
    // A new bar at 40 is made for each key, so the results do not build on each other: a page of
    // 10 gives 30 or 50, the ends are 90 and 0, and a step of 3 gives 43 or 37.
    struct Case
    {
        uint32_t key;
        int32_t position;
    } cases[] = {
        {33, 30}, {34, 50}, {35, 90}, {36, 0}, {37, 43}, {40, 43}, {38, 37}, {39, 37},
    };
    for (int32_t orientation : {YScrollBar::Horizontal, YScrollBar::Vertical})
        for (const Case& k : cases)
        {
            SCOPED_TRACE(testing::Message() << orientation << " key " << k.key);
            YScrollBar b(nullptr, "k", orientation, 0, 99, 40, 10, 3);
            EXPECT_EQ(b.OnEvent(WidgetKey(E::KeyDown, k.key)), 1);
            EXPECT_EQ(b.GetPosition(), k.position);
            // The release of a key that moves the bar is reported as handled too, although it
            // moves nothing. For a key the bar does not use, both events return 0 and remain free
            // for others.
            EXPECT_EQ(b.OnEvent(WidgetKey(E::KeyUp, k.key)), 1);
        }
    YScrollBar b(nullptr, "k", YScrollBar::Vertical, 0, 99, 40, 10, 3);
    EXPECT_EQ(b.OnEvent(WidgetKey(E::KeyDown, 'A')), 0);
    EXPECT_EQ(b.OnEvent(WidgetKey(E::KeyUp, 'A')), 0);
    EXPECT_EQ(b.GetPosition(), 40);
}

TEST_F(ScrollBarTest, CursorShowsArrowsTrackAndThumb)
{
    auto& b = Vertical(0, 99, 50, 10);
    // 84 .. 100.8 widened to 20 pixels: thumb 99..118.
    ASSERT_EQ(b.GetThumbStart(), 99);
    ASSERT_EQ(b.GetThumbEnd(), 118);
    YCursor* custom = nullptr;
    // The values lie on both sides of each border: arrow up to 15, track from 16, thumb 99..118,
    // track up to 184, arrow from 185. The coordinates are the bar's own, unlike those given to
    // Send.
    struct Case
    {
        int32_t y;
        int32_t cursor;
    } cases[] = {
        {0, YStdCursorLink},   {15, YStdCursorLink},   {16, YStdCursorArrow},  {98, YStdCursorArrow},
        {99, YStdCursorMove},  {118, YStdCursorMove},  {119, YStdCursorArrow}, {184, YStdCursorArrow},
        {185, YStdCursorLink},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.y);
        EXPECT_EQ(b.GetCursor(3, k.y, custom), k.cursor);
    }
}

TEST_F(ScrollBarTest, PropertiesAreStoredAsGivenAndTheOrientationDefaultsToVertical)
{
    // Built horizontal on purpose: an element without the attribute then has to turn the bar
    // vertical. The layout ratio of 100 lies along the bar's length.
    YScrollBar b(nullptr, "p", YScrollBar::Horizontal, 0, 10, 0, 1, 1);
    YXmlItem plain("scrollbar");
    b.LoadProperties(plain);
    EXPECT_EQ(b.GetControlType(), YControlTypeVScrollBar);
    EXPECT_EQ(b.GetLayoutRatioX(), 0);
    EXPECT_EQ(b.GetLayoutRatioY(), 100);

    YXmlItem element("scrollbar");
    element.SetAttribute("vertical", "0");
    element.SetAttribute("mmin", "5");
    element.SetAttribute("mmax", "20");
    element.SetAttribute("pagesize", "4");
    element.SetAttribute("increase", "2");
    element.SetAttribute("position", "300");
    b.LoadProperties(element);
    EXPECT_EQ(b.GetControlType(), YControlTypeHScrollBar);
    EXPECT_EQ(b.GetLayoutRatioX(), 100);
    EXPECT_EQ(b.GetMinimum(), 5);
    EXPECT_EQ(b.GetMaximum(), 20);
    EXPECT_EQ(b.GetPageSize(), 4);
    EXPECT_EQ(b.GetStep(), 2);
    // Loading does not clamp: 300 is kept although the range ends at 20. The step back then
    // computes 300 - 2 and clamps it to 20 - 4 + 1 = 17.
    EXPECT_EQ(b.GetPosition(), 300);
    // The next move brings it back into the range.
    b.StepBack(false);
    EXPECT_EQ(b.GetPosition(), 17);
}

TEST_F(ScrollBarTest, StateRoundTripsThroughSetRange)
{
    YScrollBar source(nullptr, "s", YScrollBar::Vertical, 10, 209, 150, 25, 1);
    YXmlItem state("s");
    EXPECT_TRUE(source.SaveState(state));
    EXPECT_EQ(Text(state.GetAttribute("mmin")), "10");
    EXPECT_EQ(Text(state.GetAttribute("mmax")), "209");
    EXPECT_EQ(Text(state.GetAttribute("pos")), "150");
    EXPECT_EQ(Text(state.GetAttribute("pagesize")), "25");

    // Starts with a different range, position and page, so each value checked below has to come
    // from the saved state.
    YScrollBar target(nullptr, "t", YScrollBar::Vertical, 0, 99, 0, 10, 1);
    target.LoadState(state);
    EXPECT_EQ(target.GetMinimum(), 10);
    EXPECT_EQ(target.GetMaximum(), 209);
    EXPECT_EQ(target.GetPosition(), 150);
    EXPECT_EQ(target.GetPageSize(), 25);

    // An edited file is clamped like any range; missing keys keep the current values.
    YXmlItem edited("t");
    edited.SetAttribute("pos", "100000");
    edited.SetAttribute("pagesize", "-3");
    target.LoadState(edited);
    // The file named no maximum, so the 209 loaded before stays, while the page of -3 becomes 0.
    EXPECT_EQ(target.GetMaximum(), 209);
    EXPECT_EQ(target.GetPageSize(), 0);
    // With an empty page the last start is one past the maximum.
    EXPECT_EQ(target.GetPosition(), 210);
}
} // namespace
