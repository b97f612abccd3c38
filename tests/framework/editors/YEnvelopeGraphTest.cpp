/*
 * Drives an envelope graph directly with an area and mouse events, without a window. The area has
 * to be placed and passed to OnViewChanged before any event, because hit tests and the conversion
 * between values and pixels use that view. A press chooses the drag mode: 0 for a rubber band, 1
 * for one point, 2 for the selection, 3 for a curvature handle. Moves then act in that mode until
 * the release. The tests read the results from the envelope, from a counter of change events or
 * from the pixels of a painted bitmap.
 */
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/graphics/YKeyCodes.h"

#include "framework/editors/YGraphArea.h"
#include "framework/graphics/YBitmap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using M = YGraphMouse;

// A 446 x 222 editor: graph rectangle 41 ... 440 by 5 ... 204, so x maps to
// column 41 + 399 x and y to row 204 - 199 y.
struct Fixture
{
    YGraphArea area;
    YEnvelopeGraph graph;
    int changes = 0;

    // The view is passed on after Place, as it depends on the graph rectangle. The callback
    // captures this, so a Fixture must not be copied or moved.
    Fixture()
    {
        area.Place(YRect{0, 0, 445, 221});
        graph.OnViewChanged(area);
        graph.onChange = [this] { ++changes; };
    }
    YEnvelope& E() { return graph.GetEnvelope(); }
    // Truncates to a whole pixel, so converting back is not exact: 0.25 gives 41 + 99.75, which is
    // column 140 and stands for 99 / 399 = 0.2481. Tests that compare dragged values therefore
    // start from the pixel.
    static int32_t Col(double x) { return static_cast<int32_t>(41 + 399 * x); }
    static int32_t Row(double y) { return static_cast<int32_t>(204 - 199 * y); }
    // Returns what OnMouse returns, that is, whether the graph made use of the event.
    bool Send(M::Type type, int32_t x, int32_t y, uint32_t modifiers = 0, uint32_t buttons = 0)
    {
        M e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.modifiers = modifiers;
        e.buttons = buttons;
        return graph.OnMouse(area, e);
    }
};

TEST(YEnvelopeGraph, HitTestsFindPointsHandlesSegmentsAndControllers)
{
    Fixture f;
    f.E().points = {YEnvelopePoint(0.25, 0.5), YEnvelopePoint(0.26, 0.5), YEnvelopePoint(0.75, 0.5)};
    // The first two points are at columns 140 and 144. At c + 3 = 143 the second is nearer, but
    // both are within the reach of 5 pixels, so the order in the list decides.
    const int32_t c = Fixture::Col(0.25), r = Fixture::Row(0.5);
    EXPECT_EQ(f.graph.GetPointAt(c + 5, r - 5), 0);
    EXPECT_EQ(f.graph.GetPointAt(c - 6, r), -1);
    EXPECT_EQ(f.graph.GetPointAt(c + 3, r), 0);  // both within reach: the earlier
    // A segment is named by the index of its left point and is hit up to 2 rows away from the
    // curve.
    EXPECT_EQ(f.graph.GetSegmentAt(Fixture::Col(0.5), r + 2), 1);
    EXPECT_EQ(f.graph.GetSegmentAt(Fixture::Col(0.5), r + 3), -1);
    EXPECT_EQ(f.graph.GetSegmentAt(Fixture::Col(0.9), r), -1);  // after the last point

    // Handles: a vertical "Mode 1" segment halfway in y; "Free 1" at (Q.x, P.y).
    YEnvelope v;
    v.points = {YEnvelopePoint(0.5, 0.2, YEnvelopePointMode1), YEnvelopePoint(0.5, 0.8), YEnvelopePoint(1, 0.8)};
    YEnvelopeComputer computer(v);
    double x = 0, y = 0;
    // Both ends share x = 0.5, so there is no width to place the handle in. It goes to the middle
    // height, (0.2 + 0.8) / 2.
    f.graph.ComputeCurvatureHandle(v, computer, 0, x, y);
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, 0.5);
    YEnvelope free;
    free.points = {YEnvelopePoint(0.2, 0.1, YEnvelopePointFree1), YEnvelopePoint(0.6, 0.9)};
    // The handle is a weighted middle: x = ((1 - cx) * P.x + (1 + cx) * Q.x) / 2, and y likewise
    // with c. With cx = 1 only Q.x counts, with c = -1 only P.y.
    free.points[0].cx = 1;
    free.points[0].c = -1;
    YEnvelopeComputer freeComputer(free);
    f.graph.ComputeCurvatureHandle(free, freeComputer, 0, x, y);
    EXPECT_DOUBLE_EQ(x, 0.6);
    EXPECT_DOUBLE_EQ(y, 0.1);

    // The smoothing controller spans 8 columns either side of its point.
    f.E().points = {YEnvelopePoint(0.2, 0.5), YEnvelopePoint(0.8, 0.5)};
    // Filled in by the hit test to tell which side of the point was hit, since the two sides are
    // smoothed separately.
    bool left = false;
    EXPECT_EQ(f.graph.GetSmoothingHandleAt(Fixture::Col(0.2) - 8, r, left), 0);
    EXPECT_TRUE(left);
    EXPECT_EQ(f.graph.GetSmoothingHandleAt(Fixture::Col(0.8) + 3, r + 5, left), 1);
    EXPECT_FALSE(left);
    EXPECT_EQ(f.graph.GetSmoothingHandleAt(Fixture::Col(0.5), r - 6, left), -1);
}

TEST(YEnvelopeGraph, CursorFollowsWhatLiesUnderThePointer)
{
    Fixture f;
    // A flat curve at row 104: the pointer is on the segment there, while row 20 is empty space.
    f.E().points = {YEnvelopePoint(0, 0.5), YEnvelopePoint(1, 0.5)};
    const int32_t r = Fixture::Row(0.5);
    EXPECT_EQ(f.graph.CursorAt(Fixture::Col(0), r, 0), YGraphCursor::Move);
    EXPECT_EQ(f.graph.CursorAt(Fixture::Col(0.5), r, 0), YGraphCursor::Link);  // "Mode 2" handle on the curve
    EXPECT_EQ(f.graph.CursorAt(Fixture::Col(0.3), r, 0), YGraphCursor::ArrowUpDown);
    EXPECT_EQ(f.graph.CursorAt(Fixture::Col(0.3), 20, 0), YGraphCursor::Arrow);
    EXPECT_EQ(f.graph.CursorAt(Fixture::Col(0.3), 20, M::Ctrl), YGraphCursor::Pen);
    EXPECT_EQ(f.graph.CursorAt(Fixture::Col(0), r, M::Alt), YGraphCursor::None);
    f.E().points[0].flags |= YEnvelopePoint::LockedPointFlag;  // locked
    // A locked point cannot be moved, so its place must no longer offer the move cursor. What is
    // shown instead is left open.
    EXPECT_NE(f.graph.CursorAt(Fixture::Col(0), r, 0), YGraphCursor::Move);
    f.E().DrawingMode = true;
    EXPECT_EQ(f.graph.CursorAt(Fixture::Col(0.3), 20, 0), YGraphCursor::Pen);
}

TEST(YEnvelopeGraph, DragsPointsFinelyAndAsASelection)
{
    Fixture f;
    f.E().points = {YEnvelopePoint(0, 0), YEnvelopePoint(0.2, 0.5), YEnvelopePoint(0.4, 0.5), YEnvelopePoint(1, 1)};
    const int32_t c = Fixture::Col(0.2), r = Fixture::Row(0.5);
    ASSERT_TRUE(f.Send(M::LeftPress, c, r));
    // The pressed point is not selected, so it is dragged alone.
    EXPECT_EQ(f.graph.DragMode(), 1);
    f.Send(M::Move, c + 100, r, M::Shift);  // fine: 100 pixels are 1 % of the range
    EXPECT_NEAR(f.E().points[1].x, 0.21, 1e-12);
    EXPECT_NEAR(f.E().points[1].y, 0.5, 1e-12);
    // Without Shift the point follows the pointer itself again. Column 160 gives 119 / 399 =
    // 0.2982 rather than 0.3, hence the expected value worked out from the pixel.
    f.Send(M::Move, Fixture::Col(0.3), Fixture::Row(0.75));
    EXPECT_NEAR(f.E().points[1].x, (Fixture::Col(0.3) - 41) / 399.0, 1e-12);
    EXPECT_NEAR(f.E().points[1].y, (204 - Fixture::Row(0.75)) / 199.0, 1e-12);
    EXPECT_TRUE(f.Send(M::LeftRelease, 0, 0));
    EXPECT_GT(f.changes, 0);

    // Points 1 and 2 selected: dragging past max x stops at it, the other
    // point keeps its distance.
    Fixture g;
    g.E().points = {YEnvelopePoint(0, 0), YEnvelopePoint(0.6, 0.5), YEnvelopePoint(0.8, 0.5), YEnvelopePoint(1, 1)};
    g.E().points[0].flags |= YEnvelopePoint::FixedInXFlag;  // fixed in x
    g.E().points[3].flags |= YEnvelopePoint::FixedInXFlag;
    g.E().points[1].flags |= YEnvelopePoint::SelectedFlag;
    g.E().points[2].flags |= YEnvelopePoint::SelectedFlag;
    const double gap = 0.2;
    ASSERT_TRUE(g.Send(M::LeftPress, Fixture::Col(0.8), Fixture::Row(0.5)));
    EXPECT_EQ(g.graph.DragMode(), 2);
    // 300 columns would be 0.75 of the range, but only 0.2 is left up to the maximum. The whole
    // selection is held to that, so the other point ends at 0.8.
    g.Send(M::Move, Fixture::Col(0.8) + 300, Fixture::Row(0.5));
    EXPECT_NEAR(g.E().points[2].x, 1.0, 1e-9);
    EXPECT_NEAR(g.E().points[2].x - g.E().points[1].x, gap, 1e-9);
}

TEST(YEnvelopeGraph, CurvatureDragsOnFlatOrVerticalSegmentsLeaveTheCurvature)
{
    struct Case
    {
        YEnvelopePoint p, q;
    } cases[] = {
        {YEnvelopePoint(0.2, 0.5, YEnvelopePointFree1), YEnvelopePoint(0.8, 0.5)},   // flat
        {YEnvelopePoint(0.2, 0.5, YEnvelopePointStairs), YEnvelopePoint(0.8, 0.5)},  // flat, free handle
    };
    for (const Case& c : cases) {
        Fixture f;
        f.E().points = {c.p, c.q};
        f.E().points[0].c = 0.25;
        f.E().points[0].cx = 0.5;
        // (0.5 * 0.2 + 1.5 * 0.8) / 2 = 0.65, which is column 300. The press has to hit this
        // handle to start a drag of mode 3.
        const double hx = ((1 - 0.5) * 0.2 + (1 + 0.5) * 0.8) / 2;  // the weighted middle
        const int32_t column = static_cast<int32_t>(41 + 399 * hx);
        ASSERT_TRUE(f.Send(M::LeftPress, column, Fixture::Row(0.5)));
        ASSERT_EQ(f.graph.DragMode(), 3) << c.p.type;
        f.Send(M::Move, column + 20, Fixture::Row(0.5) - 30);
        const YEnvelopePoint& p = f.E().points[0];
        EXPECT_FALSE(std::isnan(p.c)) << c.p.type;
        // The curvature follows from the height between the two points. That height is 0 here, so
        // c must keep its value instead of turning into NaN.
        EXPECT_DOUBLE_EQ(p.c, 0.25) << c.p.type;  // no height to divide by
        if (c.p.type == YEnvelopePointFree1) {
            // The horizontal part still works, as the segment has a width: column 320 is x =
            // 0.6992, which gives cx = 0.664.
            EXPECT_NEAR(p.cx, std::clamp(2 * (f.graph.XAt(column + 20) - 0.2) / 0.6 - 1, -1.0, 1.0), 1e-12);
        }
        EXPECT_NO_THROW(YEnvelopeComputer{f.E()}.GetValue(0.5));
    }
}

TEST(YEnvelopeGraph, DoubleClicksClearDeleteOrInsert)
{
    Fixture f;
    f.E().points = {YEnvelopePoint(0, 0.5), YEnvelopePoint(0.5, 0.5, YEnvelopePointFree1), YEnvelopePoint(1, 0.5)};
    f.E().points[1].c = 0.5;
    f.E().points[1].cx = -0.5;
    // The handle is at (0.625, 0.5), column 290, well away from its point at column 240. The first
    // double click therefore resets the curvature and the second one deletes the point.
    const double hx = ((1.5) * 0.5 + 0.5 * 1) / 2, hy = ((0.5) * 0.5 + 1.5 * 0.5) / 2;
    EXPECT_TRUE(f.Send(M::LeftDoubleClick, static_cast<int32_t>(41 + 399 * hx), Fixture::Row(hy)));
    EXPECT_EQ(f.E().points[1].c, 0);
    EXPECT_EQ(f.E().points[1].cx, 0);
    EXPECT_TRUE(f.Send(M::LeftDoubleClick, Fixture::Col(0.5), Fixture::Row(0.5)));  // a free point: deleted
    EXPECT_EQ(f.E().PointCount(), 2);
    // Empty space: a point that follows the mouse until the release.
    EXPECT_TRUE(f.Send(M::LeftDoubleClick, Fixture::Col(0.3), Fixture::Row(0.9)));
    ASSERT_EQ(f.E().PointCount(), 3);
    // The new point is already being dragged although no separate press was sent.
    EXPECT_EQ(f.graph.DragMode(), 1);
    f.Send(M::Move, Fixture::Col(0.35), Fixture::Row(0.8));
    EXPECT_NEAR(f.E().points[1].x, (Fixture::Col(0.35) - 41) / 399.0, 1e-12);
    f.Send(M::LeftRelease, 0, 0);
    f.graph.minimumPoints = 3;  // at the minimum nothing is deleted
    // The envelope has three points again, so with a minimum of 3 the call must refuse.
    EXPECT_FALSE(f.graph.DeletePointAt(f.area, Fixture::Col(0.35), Fixture::Row(0.8)));
}

TEST(YEnvelopeGraph, StrokesEraseAndInsertByColumn)
{
    Fixture f;
    f.E().points.clear();
    // Half a column is added so that each point lies in the middle of its pixel and Column
    // truncates back to the same number.
    for (int32_t column : {99, 101, 104, 107, 108})
        f.E().points.emplace_back(f.graph.XAt(column + 0.5), 0.2);
    f.graph.DrawStroke(f.area, 104, Fixture::Row(0.6), 100);  // moving right: columns 101 ... 107
    ASSERT_EQ(f.E().PointCount(), 3);  // 99, 108 and the new point
    EXPECT_EQ(static_cast<int32_t>(f.graph.Column(f.E().points[1].x)), 104);
    EXPECT_NEAR(f.E().points[1].y, f.graph.YAt(Fixture::Row(0.6)), 1e-12);

    Fixture e;
    e.E().points.clear();
    for (int32_t column : {50, 51, 55, 56})
        e.E().points.emplace_back(e.graph.XAt(column + 0.5), 0.2);
    // Of the four points only the one at column 55 lies in the erased range, so 50, 51 and 56
    // remain.
    EXPECT_TRUE(e.Send(M::RightPress, 52, 100, M::Ctrl));  // c0 = c1: columns 52 ... 55
    EXPECT_EQ(e.E().PointCount(), 3);
    // The range now also takes the point at column 56. Column 51 lies behind the movement and
    // stays.
    e.Send(M::Move, 54, 100, M::Ctrl, M::RightHeld);  // 52 -> 54: columns 53 ... 57
    ASSERT_EQ(e.E().PointCount(), 2);
    EXPECT_EQ(static_cast<int32_t>(e.graph.Column(e.E().points[1].x)), 51);

    // With snap to grid X a stroke keeps the point and moves only its y.
    Fixture s;
    s.E().SnapToGridX = true;
    s.E().points = {YEnvelopePoint(0.5, 0.2)};
    // Row 64 stands for 140 / 199 = 0.7035, so the expected height is taken from the row and not
    // from 0.7.
    s.graph.DrawStroke(s.area, Fixture::Col(0.5), Fixture::Row(0.7), Fixture::Col(0.5));
    ASSERT_EQ(s.E().PointCount(), 1);
    EXPECT_DOUBLE_EQ(s.E().points[0].x, 0.5);
    EXPECT_NEAR(s.E().points[0].y, s.graph.YAt(Fixture::Row(0.7)), 1e-12);

    // Three points drawn along a straight line leave two.
    Fixture l;
    // Each point is 20 columns to the right of and 10 rows above the one before. The middle one
    // adds nothing to the line and is dropped.
    l.graph.InsertPoint(l.area, 100, 150, 0);
    l.graph.InsertPoint(l.area, 120, 140, -20);
    l.graph.InsertPoint(l.area, 140, 130, -20);
    EXPECT_EQ(l.E().PointCount(), 2);
}

TEST(YEnvelopeGraph, WheelKeysSelectionAndMenu)
{
    Fixture f;
    f.E().points = {YEnvelopePoint(0.2, 0.5), YEnvelopePoint(0.8, 0.5)};
    M wheel;
    wheel.type = M::Wheel;
    wheel.x = Fixture::Col(0.2);
    wheel.y = Fixture::Row(0.5);
    wheel.delta = 240;
    // Twelve turns of 0.1 would make 1.2, so the last two meet the limit. They must still be
    // reported as handled.
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(f.graph.OnMouse(f.area, wheel));
    EXPECT_DOUBLE_EQ(f.E().points[0].SmoothX1, 1.0);  // 0.1 a turn, up to 1
    EXPECT_DOUBLE_EQ(f.E().points[0].SmoothX2, 1.0);
    EXPECT_DOUBLE_EQ(f.E().points[1].SmoothX1, 0.0);

    M key;
    key.type = M::KeyUp;
    key.key = int32_t(YKeys::Delete);
    // The wheel has already sent changes, so the count is remembered here and compared after the
    // selection.
    const int before = f.changes;
    EXPECT_FALSE(f.graph.OnMouse(f.area, key));  // nothing selected
    key.key = 'A';
    key.modifiers = M::Ctrl;
    EXPECT_TRUE(f.graph.OnMouse(f.area, key));
    EXPECT_EQ(f.E().CountSelected(), 2);
    EXPECT_EQ(f.changes, before);  // selecting posts nothing

    // Rubber band over the first point only.
    ASSERT_TRUE(f.Send(M::LeftPress, Fixture::Col(0.1), Fixture::Row(0.9)));
    EXPECT_EQ(f.graph.DragMode(), 0);
    // The band spans x from 0.1 to 0.3 and y from 0.9 to 0.1, dragged downwards. It replaces the
    // earlier selection of both points, so the second one loses its flag.
    f.Send(M::Move, Fixture::Col(0.3), Fixture::Row(0.1));
    EXPECT_TRUE(f.Send(M::LeftRelease, 0, 0));
    EXPECT_TRUE(f.E().points[0].Has(YEnvelopePoint::SelectedFlag));
    EXPECT_FALSE(f.E().points[1].Has(YEnvelopePoint::SelectedFlag));

    std::vector<int32_t> targets;
    // A value the graph does not pass in these cases, so that a callback that never came can be
    // told apart.
    int32_t kind = -1;
    f.graph.onMenu = [&](const std::vector<int32_t>& t, int32_t k, int32_t, int32_t) {
        targets = t;
        kind = k;
    };
    EXPECT_FALSE(f.Send(M::RightRelease, Fixture::Col(0.8), Fixture::Row(0.5), M::Shift));
    EXPECT_EQ(kind, -1);  // never with Shift
    EXPECT_TRUE(f.Send(M::RightRelease, Fixture::Col(0.8), Fixture::Row(0.5)));
    EXPECT_EQ(kind, 0);
    // The clicked point is not part of the selection, so the menu is for that point alone and not
    // for the selected one.
    EXPECT_EQ(targets, (std::vector<int32_t>{1}));
    EXPECT_TRUE(f.Send(M::RightRelease, Fixture::Col(0.5), 20));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(targets, (std::vector<int32_t>{0}));  // the selection
}

TEST(YEnvelopeGraph, PaintsTheFilledCurveAndColoursPointsByState)
{
    Fixture f;
    f.E().points = {YEnvelopePoint(0, 0.25), YEnvelopePoint(0.5, 0.75), YEnvelopePoint(1, 0.25)};
    f.E().points[1].flags |= YEnvelopePoint::SelectedFlag;
    f.E().points[2].flags |= YEnvelopePoint::LockedPointFlag;  // locked
    YBitmap bitmap(446, 222);
    bitmap.Fill(0xFF000000u);
    f.graph.Paint(bitmap, f.area, YColor(0xFF4080FFu));
    // The fill runs from the base (0) up to the curve; nothing above it.
    const int32_t c = Fixture::Col(0.25);
    EXPECT_NE(bitmap.GetPixel(c, 200), 0xFF000000u);
    // Row 20 is above even the highest point of the curve, which is near row 55, so nothing may be
    // painted there.
    EXPECT_EQ(bitmap.GetPixel(c, 20), 0xFF000000u);
    // Selected green, locked red.
    const uint32_t selected = bitmap.GetPixel(static_cast<int32_t>(std::floor(41 + 399 * 0.5 + 0.5)),
                                              static_cast<int32_t>(std::floor(204 - 199 * 0.75 + 0.5)));
    // Pixels are ARGB: green is in bits 8 to 15 and red in bits 16 to 23.
    EXPECT_GT((selected >> 8) & 0xFF, 200u);
    EXPECT_LT((selected >> 16) & 0xFF, 60u);
    const uint32_t locked = bitmap.GetPixel(440, static_cast<int32_t>(std::floor(204 - 199 * 0.25 + 0.5)));
    EXPECT_GT((locked >> 16) & 0xFF, 150u);

    // Drawing mode: the curve without points or handles.
    f.E().DrawingMode = true;
    // Cleared again, since the point from the first painting would otherwise still be at the pixel
    // tested below.
    bitmap.Fill(0xFF000000u);
    f.graph.Paint(bitmap, f.area, YColor(0xFF4080FFu));
    const uint32_t noDot = bitmap.GetPixel(static_cast<int32_t>(std::floor(41 + 399 * 0.5 + 0.5)),
                                           static_cast<int32_t>(std::floor(204 - 199 * 0.75 + 0.5)));
    EXPECT_LT((noDot >> 8) & 0xFF, 200u);
}

// Zoomed in far above the base line, the fill still visits only the
// graph's own pixels: every column below the curve is filled from the
// graph's bottom row, not from the base line thousands of rows further.
TEST(YEnvelopeGraph, FillVisitsOnlyTheGraphsPixelsAtAnyZoom)
{
    Fixture f;
    f.E().points = {YEnvelopePoint(0, 0.25), YEnvelopePoint(0.5, 0.75), YEnvelopePoint(1, 0.25)};
    const YRect& graph = f.area.GraphRect();
    // The edges are inclusive: 400 columns by 200 rows make 80000 pixels, the most a fill may
    // visit.
    const int64_t area = int64_t(graph.right - graph.left + 1) * (graph.bottom - graph.top + 1);
    YBitmap bitmap(446, 222);
    for (double span : {1.0, 1e-2, 1e-4, 1e-6, YGraphArea::MinimumZoom})
    {
        SCOPED_TRACE(span);
        // The view starts at y = 0.7, above the base line at 0. At a span of 1e-4 that line is
        // about 0.7 / 1e-4 * 199 = 1393000 rows below the graph.
        f.area.view = YGraphView{0.5 - span / 2, 0.5 + span / 2, 0.7, 0.7 + span};
        // The view was changed directly in the area, so the graph has to be told before it paints.
        f.graph.OnViewChanged(f.area);
        bitmap.Fill(0xFF000000u);
        f.graph.Paint(bitmap, f.area, YColor(0xFF4080FFu));
        EXPECT_GT(f.graph.FillPixelsOfLastPaint(), 0);
        EXPECT_LE(f.graph.FillPixelsOfLastPaint(), area);
        // Below the curve (y = 0.75 at x = 0.5) the whole graph is filled.
        EXPECT_NE(bitmap.GetPixel((graph.left + graph.right) / 2, graph.bottom), 0xFF000000u);
    }
    // A base line beyond 32 bits of rows.
    f.graph.baseValue = -1e12;
    f.graph.Paint(bitmap, f.area, YColor(0xFF4080FFu));
    EXPECT_LE(f.graph.FillPixelsOfLastPaint(), area);
}

} // namespace

// The points and handles are marks in style units: at an area of twice the
// size factor a point is drawn twice as wide.
TEST(YEnvelopeGraph, PointsGrowWithTheAreasSizeFactor)
{
    int32_t widths[2] = {0, 0};
    for (int32_t i = 0; i < 2; ++i) {
        YGraphArea area;
        // Set before Place, so that the graph rectangle is laid out with it. Both areas have the
        // same outer size, so the factor is the one thing that differs.
        area.marginScale = i + 1;
        area.Place(YRect{0, 0, 891, 443});
        YEnvelopeGraph graph;
        graph.OnViewChanged(area);
        graph.GetEnvelope().points = {YEnvelopePoint(0, 0.25), YEnvelopePoint(0.5, 0.75), YEnvelopePoint(1, 0.25)};
        graph.GetEnvelope().points[1].flags |= YEnvelopePoint::SelectedFlag;
        YBitmap bitmap(892, 444);
        bitmap.Fill(0xFF000000u);
        graph.Paint(bitmap, area, YColor(0xFF4080FFu));
        const YRect& r = area.GraphRect();
        // Taken from the rectangle's own edges, because fixed margins would not hold for both
        // factors. This is the row through the centre of the selected point.
        const int32_t row = static_cast<int32_t>(std::floor(r.bottom + (r.top - r.bottom) * 0.75 + 0.5));
        for (int32_t x = r.left; x <= r.right; ++x) {
            const uint32_t pixel = bitmap.GetPixel(x, row);
            // Counts the strongly green pixels with little red, which is how a selected point is
            // drawn. Along one row their number is the point's width.
            if (((pixel >> 8) & 0xFF) > 200 && ((pixel >> 16) & 0xFF) < 60)
                ++widths[i];
        }
    }
    EXPECT_GT(widths[0], 0);
    // One pixel is allowed for rounding: a width of 9 at factor 1 asks for at least 17 at factor
    // 2.
    EXPECT_GE(widths[1], 2 * widths[0] - 1) << widths[0] << " px at 1, " << widths[1] << " px at 2";
}
