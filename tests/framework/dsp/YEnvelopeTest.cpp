/*
 * Checks how an envelope keeps its list of curve points in order and how it reads that list. Most
 * tests write straight into the public points vector, which does no sorting or clamping, then call
 * one operation and compare the x values that are left. Many expected numbers rest on two facts:
 * an envelope starts with an x range of 0 to 1, and Normalize sets points at one x apart in steps
 * of 1e-10. The XML tests load through YSerializeEnvelope and expect the loaded list to be in
 * strictly rising order already.
 */
#include "framework/dsp/YEnvelope.h"

#include "framework/core/YException.h"
#include "framework/dsp/YEnvelopeXml.h"
#include "framework/io/YXmlItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Narrows each character to one byte, so it suits texts in plain ASCII such as the curvature
// labels compared here.
std::string Text(const YString& s)
{
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i)
        out += static_cast<char>(s.CharAt(i));
    return out;
}

// Points go in exactly as listed, unsorted and possibly out of range. Flags default to 0 here,
// unlike the 12 of a default-constructed point, so they count as free to move.
YEnvelope WithPoints(const std::vector<double>& xs, uint32_t flags = 0)
{
    YEnvelope e;
    for (double x : xs)
        e.points.emplace_back(x, 0.5, YEnvelopePointMode2, flags);
    return e;
}

std::vector<double> Xs(const YEnvelope& e)
{
    std::vector<double> xs;
    for (const YEnvelopePoint& p : e.points)
        xs.push_back(p.x);
    return xs;
}

} // namespace

TEST(YEnvelopePoint, NewPointsAndRangeEdges)
{
    YEnvelopePoint p;
    EXPECT_EQ(p.flags, 12u);
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.smoothingType, 0);
    YEnvelope e;
    e.xMin = -2;
    e.xMax = 3;
    e.AddPointPair(0.25, 0.75);
    ASSERT_EQ(e.PointCount(), 2);
    // The pair carries the default flags 12 plus bit 1, which makes 13.
    EXPECT_EQ(e.points[0].flags, 13u);
    EXPECT_EQ(e.points[1].flags, 13u);
    EXPECT_DOUBLE_EQ(e.points[0].x, -2);
    EXPECT_DOUBLE_EQ(e.points[0].y, 0.25);
    EXPECT_DOUBLE_EQ(e.points[1].x, 3);
    EXPECT_DOUBLE_EQ(e.points[1].y, 0.75);
}

TEST(YEnvelopePoint, CurvatureTexts)
{
    struct Case
    {
        int32_t type;
        double c;
        double cx;
        const char* text;
    };
    // Percentages are rounded half up: 0.255 is 25.5 and gives 26%, while -12.5 goes up to -12%.
    // Smooth types give an empty text even with a curvature set. Stairs and pulses show a count
    // instead, with singular wording at 1.
    const Case cases[] = {
        {YEnvelopePointMode1, 0.25, 0, "25%"},
        {YEnvelopePointMode2, -0.125, 0, "-12%"},  // -12.5 rounds half up
        {YEnvelopePointMode3, 1, 0, "100%"},
        {YEnvelopePointFree1, -0.5, 0.255, "26% x -50%"},
        {YEnvelopePointSmooth1, 0.5, 0, ""},
        {YEnvelopePointSmooth2, 0.5, 0, ""},
        {YEnvelopePointStairs, 0.1, 0, "1 stair"},
        {YEnvelopePointStairs, 0.25, 0, "4 stairs"},
        {YEnvelopePointPulses, 0, 0, "1 pulse"},
        {YEnvelopePointPulses, -1, 0, "64 pulses"},
    };
    for (const Case& k : cases) {
        YEnvelopePoint p(0, 0, k.type);
        p.c = k.c;
        p.cx = k.cx;
        EXPECT_EQ(Text(p.CurvatureText()), k.text) << k.type << " " << k.c;
    }
}

TEST(YEnvelopePoint, TypeTable)
{
    EXPECT_EQ(YEnvelopePointTypes[YEnvelopePointFree1].capability, 3);
    EXPECT_EQ(YEnvelopePointTypes[YEnvelopePointSmooth1].capability, 4);
    EXPECT_EQ(YEnvelopePointTypes[YEnvelopePointStairs].capability, 2);
    EXPECT_STREQ(YEnvelopePointTypes[YEnvelopePointPulses].description, "Pulses, curvature controls number of pulses.");
}

TEST(YEnvelope, NormalizeSortsClampsAndSeparates)
{
    YEnvelope e = WithPoints({0.5, 0.2, 0.8});
    e.Normalize();
    EXPECT_EQ(Xs(e), (std::vector<double>{0.2, 0.5, 0.8}));

    // Of two free points at one x the earlier steps down by 1e-10 and the later keeps its place.
    // That gap is far wider than the few units in the last place EXPECT_DOUBLE_EQ forgives, so the
    // two values are told apart.
    YEnvelope same = WithPoints({0.3, 0.3, 0.6});
    same.Normalize();
    ASSERT_EQ(same.PointCount(), 3);
    EXPECT_DOUBLE_EQ(same.points[0].x, 0.3 - 1e-10);
    EXPECT_DOUBLE_EQ(same.points[1].x, 0.3);

    YEnvelope clamped = WithPoints({-1, 0.5, 7});
    clamped.points[1].y = 9;
    clamped.Normalize();
    EXPECT_EQ(Xs(clamped), (std::vector<double>{0, 0.5, 1}));
    EXPECT_DOUBLE_EQ(clamped.points[1].y, 1);

    // A point pushed past xMax has no room left and goes; so does one
    // pushed below xMin.
    YEnvelope crowded = WithPoints({0.2, 1, 1});
    // The flag holds this point at 1, so the free one after it would have to go to 1 + 1e-10,
    // outside the range.
    crowded.points[1].flags = YEnvelopePoint::FixedInXFlag;
    crowded.Normalize();
    EXPECT_EQ(Xs(crowded), (std::vector<double>{0.2, 1}));
    YEnvelope low = WithPoints({0, 0});
    low.points[1].flags = YEnvelopePoint::LockedPointFlag;
    low.Normalize();
    EXPECT_EQ(Xs(low), (std::vector<double>{0}));
    // Both points stood at 0, so x cannot tell which one survived; the flag shows it is the locked
    // one.
    EXPECT_EQ(low.points[0].flags, static_cast<uint32_t>(YEnvelopePoint::LockedPointFlag));
}

// Normalising is settled after one pass: a second changes nothing, and the
// points stand in strictly rising order (three or more free points at one x
// once left two of them together, so a saved and reloaded curve moved
// again); a point with no room between its neighbours goes.
TEST(YEnvelope, NormalizeSettlesInOnePass)
{
    // In the first list 1.4 is clamped to 1 and so joins the two points already there. The last
    // list is also unsorted, so sorting and separating have to work together.
    const std::vector<std::vector<double>> lists = {
        {0, 1.4, 1, 1}, {0.3, 0.3, 0.3, 0.6}, {0.5, 0.5, 0.5, 0.5, 0.5}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0.7, 0.2, 0.7, 0.7},
    };
    for (const auto& xs : lists) {
        for (bool lockLast : {false, true}) {
            YEnvelope once = WithPoints(xs);
            if (lockLast)
                once.points.back().flags = YEnvelopePoint::LockedPointFlag;
            once.Normalize();
            YEnvelope twice = once;
            twice.Normalize();
            // Compares the doubles exactly, so even a drift of one unit in the last place on the
            // second pass fails.
            EXPECT_EQ(Xs(twice), Xs(once)) << ::testing::PrintToString(xs) << " lock " << lockLast;
            for (size_t i = 1; i < once.points.size(); ++i)
                EXPECT_LT(once.points[i - 1].x, once.points[i].x) << ::testing::PrintToString(xs) << " at " << i;
        }
    }
    // Of three points at the end, the middle one has no room and goes.
    YEnvelope crowded = WithPoints({0, 1, 1, 1});
    crowded.Normalize();
    EXPECT_EQ(Xs(crowded), (std::vector<double>{0, 1 - 1e-10, 1}));
}

// A free point that follows a pinned one moves up instead of pushing its neighbour down: the one
// at 0 goes to 1e-10, the one at 0.5 to 0.5 + 1e-10. The edge points and the locked point do not
// move.
TEST(YEnvelope, NormalizeKeepsEdgeAndFixedPointsInPlace)
{
    YEnvelope e;
    e.AddPointPair(0, 1);
    e.points.insert(e.points.begin() + 1, YEnvelopePoint(0, 0.5, YEnvelopePointMode2, 0));
    YEnvelopePoint fixed(0.5, 0.5, YEnvelopePointMode2, YEnvelopePoint::LockedPointFlag);
    e.points.insert(e.points.begin() + 2, fixed);
    e.points.insert(e.points.begin() + 3, YEnvelopePoint(0.5, 0.5, YEnvelopePointMode2, 0));
    e.Normalize();
    EXPECT_EQ(Xs(e), (std::vector<double>{0, 1e-10, 0.5, 0.5 + 1e-10, 1}));
}

TEST(YEnvelope, SortPutsLockedEdgePointsLastAtEqualX)
{
    YEnvelope e = WithPoints({0.5, 0.5, 0.1});
    e.points[0].flags = YEnvelopePoint::FixedInXFlag | YEnvelopePoint::FixedInYFlag;
    // The x values are equal after sorting, so the odd y of 0.9 serves to follow this point.
    e.points[0].y = 0.9;
    e.SortPoints();
    EXPECT_EQ(Xs(e), (std::vector<double>{0.1, 0.5, 0.5}));
    EXPECT_DOUBLE_EQ(e.points[2].y, 0.9);

    // Only the edge flag: order at equal x is kept.
    YEnvelope edgeOnly = WithPoints({0.5, 0.5});
    edgeOnly.points[0].flags = YEnvelopePoint::FixedInXFlag;
    edgeOnly.points[0].y = 0.9;
    edgeOnly.SortPoints();
    EXPECT_DOUBLE_EQ(edgeOnly.points[0].y, 0.9);

    YEnvelope reversed = WithPoints({0.9, 0.7, 0.5, 0.3, 0.1});
    reversed.SortPoints();
    EXPECT_EQ(Xs(reversed), (std::vector<double>{0.1, 0.3, 0.5, 0.7, 0.9}));
}

TEST(YEnvelope, FitValuesMapsAllButTheFirstPoint)
{
    // The first point's y counts towards the source range but is not rewritten. Here the source is
    // 1 to 5 and the target 0 to 2, so 5 becomes 2 and 1 becomes 0, while the first stays at 3,
    // even outside the target.
    YEnvelope e = WithPoints({0, 0.5, 1});
    e.points[0].y = 3;
    e.points[1].y = 5;
    e.points[2].y = 1;
    e.yMin = 0;
    e.yMax = 2;
    e.FitValues();
    EXPECT_DOUBLE_EQ(e.points[0].y, 3);
    EXPECT_DOUBLE_EQ(e.points[1].y, 2);
    EXPECT_DOUBLE_EQ(e.points[2].y, 0);

    // A y range that does not start at 0 is still the target range.
    YEnvelope offset = WithPoints({0, 0.5, 1});
    offset.points[0].y = 0;
    offset.points[1].y = 4;
    offset.points[2].y = 2;
    offset.yMin = -1;
    offset.yMax = 1;
    offset.FitValues();
    EXPECT_DOUBLE_EQ(offset.points[1].y, 1);
    EXPECT_DOUBLE_EQ(offset.points[2].y, 0);

    // With equal y values there is no spread to scale by, and the values stay as they are.
    YEnvelope flat = WithPoints({0, 1});
    flat.yMax = 7;
    flat.FitValues();
    EXPECT_DOUBLE_EQ(flat.points[1].y, 0.5);
}

TEST(YEnvelope, RemoveDuplicatesAndFindSegment)
{
    // A duplicate must match in y as well as x: the first two points merge, while the third, at y
    // 0.7, stays as a vertical step.
    YEnvelope e = WithPoints({0.1, 0.1, 0.1, 0.4});
    e.points[2].y = 0.7;
    e.RemoveDuplicates();
    EXPECT_EQ(e.PointCount(), 3);
    EXPECT_DOUBLE_EQ(e.points[1].y, 0.7);

    // Before the first point the result is -1. At a shared x it is the last point there, index 1.
    // At the x of the last point it is the point count, 3, not index 2; an empty envelope likewise
    // gives 0.
    EXPECT_EQ(e.FindSegment(0.05), -1);
    EXPECT_EQ(e.FindSegment(0.1), 1);
    EXPECT_EQ(e.FindSegment(0.2), 1);
    EXPECT_EQ(e.FindSegment(0.4), 3);
    EXPECT_EQ(YEnvelope().FindSegment(0.5), 0);
}

TEST(YEnvelope, SmoothingExtentsAndHandles)
{
    // The extent reaches halfway to each neighbour: for 0.2 that is 0.1 and 0.5. An end point has
    // one neighbour, so that distance is mirrored to the outside, even beyond the x range.
    YEnvelope e = WithPoints({0, 0.2, 0.8, 1});
    double left = 0, right = 0;
    e.GetSmoothingExtent(1, left, right);
    EXPECT_DOUBLE_EQ(left, 0.1);
    EXPECT_DOUBLE_EQ(right, 0.5);
    e.GetSmoothingExtent(0, left, right);
    EXPECT_DOUBLE_EQ(left, -0.1);
    EXPECT_DOUBLE_EQ(right, 0.1);
    e.GetSmoothingExtent(3, left, right);
    EXPECT_DOUBLE_EQ(left, 0.9);
    EXPECT_DOUBLE_EQ(right, 1.1);

    // The shorter half-distance now holds on both sides: 0.1 to the left against 0.3 to the right
    // gives 0.1 to 0.3. The first point is already mirrored, so the flag changes nothing there.
    e.points[1].flags = YEnvelopePoint::SmallerSideFlag;
    e.GetSmoothingExtent(1, left, right);
    EXPECT_DOUBLE_EQ(left, 0.1);
    EXPECT_DOUBLE_EQ(right, 0.3);
    e.points[0].flags = YEnvelopePoint::SmallerSideFlag;
    e.GetSmoothingExtent(0, left, right);
    EXPECT_DOUBLE_EQ(left, -0.1);
    EXPECT_DOUBLE_EQ(right, 0.1);

    double xa = 0, xb = 0;
    // Each fraction scales its own side of the extent, measured from the point: 0.8 - 0.5 * 0.3 =
    // 0.65 and 0.8 + 0.25 * 0.1 = 0.825.
    e.points[2].SmoothX1 = 0.5;
    e.points[2].SmoothX2 = 0.25;
    e.GetSmoothingHandles(2, xa, xb);  // extent 0.5 ... 0.9
    EXPECT_DOUBLE_EQ(xa, 0.65);
    EXPECT_DOUBLE_EQ(xb, 0.825);
    // Symmetric means the same fraction, not the same distance: SmoothX1 now serves the right side
    // too, 0.8 + 0.5 * 0.1 = 0.85.
    e.points[2].flags |= YEnvelopePoint::SymmetricFlag;
    e.GetSmoothingHandles(2, xa, xb);
    EXPECT_DOUBLE_EQ(xb, 0.85);
    // Fractions beyond the extent stay at its ends.
    e.points[2].SmoothX1 = 3;
    e.GetSmoothingHandles(2, xa, xb);
    EXPECT_DOUBLE_EQ(xa, 0.5);
    EXPECT_DOUBLE_EQ(xb, 0.9);
}

TEST(YEnvelope, SelectionAndFlatness)
{
    YEnvelope e;
    e.AddPointPair(0, 0);
    e.points.insert(e.points.begin() + 1, YEnvelopePoint(0.3, 0));
    e.points.insert(e.points.begin() + 2, YEnvelopePoint(0.6, 0, YEnvelopePointMode2, YEnvelopePoint::FixedInYFlag));
    EXPECT_TRUE(e.IsFlatAt(0));
    EXPECT_FALSE(e.IsFlatAt(0.1));
    EXPECT_TRUE(YEnvelope().IsFlatAt(5));

    e.SelectAll();
    EXPECT_EQ(e.CountSelected(), 4);
    // Selection does not override pinning: the two edge points and the one fixed in y stay, and
    // just the point at 0.3 goes.
    e.RemoveSelected();
    ASSERT_EQ(e.PointCount(), 3);
    EXPECT_EQ(Xs(e), (std::vector<double>{0, 0.6, 1}));
    e.DeselectAll();
    EXPECT_EQ(e.CountSelected(), 0);
}

TEST(YEnvelope, CopiesAreDeepAndGetValueEvaluates)
{
    YEnvelope e;
    e.yMin = -1;
    e.SnapToGridY = true;
    e.AddPointPair(-1, 1);
    YEnvelope copy = e;
    e.points[0].y = 0;
    EXPECT_DOUBLE_EQ(copy.points[0].y, -1);
    EXPECT_TRUE(copy.SnapToGridY);
    EXPECT_DOUBLE_EQ(copy.yMin, -1);
    // A quarter of the way from -1 to 1 is -0.5. Left of the first point its y is held.
    EXPECT_DOUBLE_EQ(copy.GetValue(0.25), -0.5);
    EXPECT_DOUBLE_EQ(copy.GetValue(-3), -1);
}

// Documents at the bound load whole and in order (reversed, or every point
// at one x, the cases the old exchange sort and erasing made quadratic);
// one point more is refused with the envelope left as it was.
TEST(YEnvelopeXml, PointsUpToTheBoundLoadSortedAndMoreAreRefused)
{
    // Reversed x values fall from 1 to 1 / count, a spacing far wider than 1e-10, so no point is
    // lost to separation and the full count can be expected.
    const auto document = [](YXmlItem& item, int32_t count, bool sameX) {
        for (int32_t i = 0; i < count; ++i) {
            YXmlItem* point = item.AddSubItem("Point");
            point->SetAttributeDouble("x", sameX ? 0.5 : 1.0 - double(i) / count);
            point->SetAttributeDouble("y", 0.25);
        }
    };
    for (bool sameX : {false, true}) {
        SCOPED_TRACE(sameX ? "one x" : "reversed");
        YXmlItem item("Envelope");
        document(item, YEnvelopeMaximumPoints, sameX);
        YEnvelope envelope;
        YSerializeEnvelope(envelope, item, false);
        // Points at one x cannot be separated: the two that can stay.
        ASSERT_EQ(envelope.PointCount(), sameX ? 2 : YEnvelopeMaximumPoints);
        for (int32_t i = 1; i < envelope.PointCount(); ++i)
            ASSERT_LT(envelope.points[i - 1].x, envelope.points[i].x) << i;
    }
    YEnvelope envelope;
    // A point held beforehand shows that a refused load neither clears nor partly fills the
    // envelope.
    envelope.points = {YEnvelopePoint(0.1, 0.2)};
    YXmlItem tooMany("Envelope");
    document(tooMany, YEnvelopeMaximumPoints + 1, false);
    try {
        YSerializeEnvelope(envelope, tooMany, false);
        // ADD_FAILURE records the failure without leaving the test, so the checks after the catch
        // still run.
        ADD_FAILURE() << "accepted";
    } catch (const YException& e) {
        EXPECT_EQ(e.Code(), YException::DataError);
        EXPECT_GE(YString::FindNoCase(e.Message(), YString("16384")), 0);
    }
    ASSERT_EQ(envelope.PointCount(), 1);
    EXPECT_EQ(envelope.points[0].x, 0.1);
}

// Points that cannot be separated inside the range are removed, in one
// pass however many there are.
TEST(YEnvelope, NormalizeDropsPointsPushedPastTheRange)
{
    YEnvelope envelope;
    envelope.points.emplace_back(0.2, 0.5);
    // The lock keeps this point at 1.0 ahead of the thousand others, which would have to go past
    // xMax. Without it one of them could step back to 1 - 1e-10, as in the list 0, 1, 1, 1 above.
    envelope.points.emplace_back(1.0, 0.5, YEnvelopePointMode2, YEnvelopePoint::LockedPointFlag);
    for (int i = 0; i < 1000; ++i)
        envelope.points.emplace_back(1.0, 0.5);
    envelope.Normalize();
    ASSERT_EQ(envelope.PointCount(), 2);
    EXPECT_EQ(envelope.points[0].x, 0.2);
    EXPECT_EQ(envelope.points[1].x, 1.0);
    EXPECT_TRUE(envelope.points[1].Has(YEnvelopePoint::LockedPointFlag));
}
