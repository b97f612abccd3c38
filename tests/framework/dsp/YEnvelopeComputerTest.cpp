/*
 * Checks an envelope evaluator against results obtained another way: closed formulas, slopes
 * measured from values, or a second computer read one value at a time. Helpers turn points and
 * ranges into an envelope, from which a YEnvelopeComputer builds a list of items, and values are
 * read singly with GetValue or in runs with the fill methods. These reads share a cursor that goes
 * back only through Rewind, so the tests read in rising x or rewind first. Tests on the BothKinds
 * fixture run twice, with the global YCPUHasSSE2 off and on.
 */
#include "framework/dsp/YEnvelopeComputer.h"

#include "framework/core/YException.h"
#include "framework/dsp/YCPUFeatures.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeComputerItems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Each character is narrowed to char, which is enough for the plain ASCII message compared below.
std::string Text(const YString& s)
{
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i)
        out += static_cast<char>(s.CharAt(i));
    return out;
}

// The type and curvature shape the segment that starts at this point. With the defaults the
// curvature is zero, so the segment is a straight line, which many tests here rely on.
YEnvelopePoint Point(double x, double y, int32_t type = YEnvelopePointMode2, double c = 0, double cx = 0)
{
    YEnvelopePoint p(x, y, type, 0);
    p.c = c;
    p.cx = cx;
    return p;
}

// The points keep the order given; nothing is sorted here. The y range decides the value of an
// envelope without points, which is the middle of that range.
YEnvelope Envelope(std::vector<YEnvelopePoint> points, double xMin = 0, double xMax = 1, double yMin = 0,
                   double yMax = 1)
{
    YEnvelope e;
    e.xMin = xMin;
    e.xMax = xMax;
    e.yMin = yMin;
    e.yMax = yMax;
    e.points = std::move(points);
    return e;
}

// Runs a test body once with the plain item kinds and once with the vector kinds.
class BothKinds : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The flag is global, so the old value is kept for TearDown. It is set before the body
        // runs, so that every computer built there sees the same setting.
        saved = YCPUHasSSE2;
        YCPUHasSSE2 = GetParam();
    }
    // GoogleTest calls this even after a failed assertion in the body, so the setting does not
    // leak into later tests.
    void TearDown() override { YCPUHasSSE2 = saved; }
    bool saved = false;
};

// Slope of the curve just right (or left) of x, measured from values only.
double SlopeRight(YEnvelopeComputer& c, double x, double h = 1e-7)
{
    // Without the rewind, a cursor already past x would evaluate a later item's formula. The step
    // of 1e-7 is why callers allow an error of 1e-4.
    c.Rewind(x);
    const double a = c.GetValue(x);
    const double b = c.GetValue(x + h);
    return (b - a) / h;
}

// The second sample stops 1e-12 short of x because x itself already belongs to the next item. The
// divisor is shortened by the same amount.
double SlopeLeft(YEnvelopeComputer& c, double x, double h = 1e-7)
{
    c.Rewind(x - h);
    const double a = c.GetValue(x - h);
    const double b = c.GetValue(x - 1e-12);
    return (b - a) / (h - 1e-12);
}

} // namespace

TEST_P(BothKinds, ClosedFormsOfTheCurvedSegments)
{
    const double x0 = 0.2, y0 = 0.1, x1 = 0.7, y1 = 0.9;
    const double dx = x1 - x0, dy = y1 - y0;
    struct Case
    {
        int32_t type;
        double c;
        double cx;
    };
    const Case cases[] = {
        {YEnvelopePointMode1, 0.5, 0}, {YEnvelopePointMode1, -0.7, 0}, {YEnvelopePointMode2, 0.6, 0},
        {YEnvelopePointMode2, -0.4, 0}, {YEnvelopePointMode3, 0.3, 0}, {YEnvelopePointMode3, -0.8, 0},
    };
    for (const Case& k : cases) {
        YEnvelopeComputer c(Envelope({Point(x0, y0, k.type, k.c, k.cx), Point(x1, y1)}));
        for (int i = 0; i <= 20; ++i) {
            // The factor 0.999 keeps the last sample inside the segment, since x1 belongs to the
            // item after it.
            const double x = x0 + dx * i / 20.0 * 0.999;
            const double u = (x - x0) / dx;
            double expected = 0;
            if (k.type == YEnvelopePointMode1) {
                // The curve starts with slope a, the chord slope times 1 - c, and q is chosen so
                // that it ends on y1. For c = 0.5 the chord slope is 1.6, a = 0.8 and q = 1.6, so
                // the end is 0.1 + 0.4 + 0.4 = 0.9.
                const double a = dy / dx * (1 - k.c);
                const double q = (dy - a * dx) / (dx * dx);
                expected = y0 + a * (x - x0) + q * (x - x0) * (x - x0);
            } else if (k.type == YEnvelopePointMode2) {
                // Positive curvature blends u^4 with u; negative curvature is the same blend
                // turned about the segment's centre. At u = 0.5, s = 0.6 gives g = 0.2375 and s =
                // -0.4 gives 0.675.
                const double s = k.c;
                const double g = s > 0 ? s * std::pow(u, 4) + (1 - s) * u
                                       : 1 - (-s * std::pow(1 - u, 4) + (1 + s) * (1 - u));
                expected = y0 + dy * g;
            } else {
                // With c = 0 the exponent is 1 and the expression reduces to u. The max keeps the
                // base of the outer power from going negative, which would give NaN for a
                // fractional exponent.
                const double e = std::exp(3 * k.c);
                expected = y0 + dy * (1 - std::pow(std::max(0.0, 1 - std::pow(u, e)), 1 / e));
            }
            c.Rewind(x);
            EXPECT_NEAR(c.GetValue(x), expected, 1e-12) << "type " << k.type << " c " << k.c << " x " << x;
        }
    }
}

TEST_P(BothKinds, QuadraticEndSlopesFollowTheCurvature)
{
    const double c = 0.5;
    YEnvelopeComputer comp(Envelope({Point(0, 0, YEnvelopePointMode1, c), Point(2, 1)}, 0, 2));
    // The rise of 1 over a width of 2 gives 0.5, so the end slopes are 0.25 on the left and 0.75
    // on the right.
    const double chord = 0.5;
    EXPECT_NEAR(SlopeRight(comp, 0), chord * (1 - c), 1e-4);
    EXPECT_NEAR(SlopeLeft(comp, 2), chord * (1 + c), 1e-4);
}

TEST_P(BothKinds, ExponentialWithoutCurvatureIsTheChord)
{
    // c = 0 counts as no curvature and gives the linear item; the
    // exponential item itself with c = 0 must be the same line.
    YEnvelopeComputer::ItemExponencial item(0.25, 0.5, 0.75, -0.5, 0.0);
    // The item runs from (0.25, 0.5) to (0.75, -0.5), hence the slope of -2.
    for (double x = 0.25; x < 0.75; x += 0.05)
        EXPECT_NEAR(item.ValueAt(x), 0.5 - 2 * (x - 0.25), 1e-12);
}

TEST_P(BothKinds, BezierFollowsItsParametricCurve)
{
    const double x0 = 0.1, y0 = 0.2, x1 = 0.9, y1 = 0.8;
    for (double cx : {0.0, 0.5, -0.6}) {
        const double c = 0.7;
        YEnvelopeComputer comp(Envelope({Point(x0, y0, YEnvelopePointFree1, c, cx), Point(x1, y1)}));
        // The offsets cx and c run from -1 to 1 across the box between the two points, with 0 in
        // the middle: cx = 0.5 puts xc at 0.7 and c = 0.7 puts yc at 0.71.
        const double xc = x0 + (x1 - x0) * (cx + 1) / 2;
        const double yc = y0 + (y1 - y0) * (c + 1) / 2;
        for (int i = 0; i < 20; ++i) {
            // The curve is defined by t but read by x, so the item has to recover t from x.
            // Stopping at t = 0.95 keeps x inside the segment.
            const double t = i / 20.0;
            const double x = (1 - t) * (1 - t) * x0 + 2 * t * (1 - t) * xc + t * t * x1;
            const double y = (1 - t) * (1 - t) * y0 + 2 * t * (1 - t) * yc + t * t * y1;
            comp.Rewind(x);
            EXPECT_NEAR(comp.GetValue(x), y, 1e-9) << "cx " << cx << " t " << t;
        }
    }
}

TEST(YEnvelopeComputerItems, BezierWithCentredControlUsesTheLinearParameter)
{
    // With the control point's x halfway, x(t) is t itself. With it at 0.7, x(t) = 1.4t - 0.4t^2,
    // and finding t means solving a quadratic.
    YEnvelopeComputer::ItemBezier centred(0, 0, 0.5, 1, 1, 0);
    EXPECT_TRUE(centred.linear);
    YEnvelopeComputer::ItemBezier offset(0, 0, 0.7, 1, 1, 0);
    EXPECT_FALSE(offset.linear);
}

TEST(YEnvelopeComputerItems, StepCountsOfStairsAndPulses)
{
    // The expected counts fit 64 * c * c with a floor of one: 0.25 gives 4, 0.5 gives 16, and 0.1
    // gives 0.64, raised to 1. The sign has no effect on the count.
    EXPECT_EQ(YEnvelopeStepCount(0.25), 4);
    EXPECT_EQ(YEnvelopeStepCount(0.1), 1);
    EXPECT_EQ(YEnvelopeStepCount(1.0), 64);
    EXPECT_EQ(YEnvelopeStepCount(-1.0), 64);
    EXPECT_EQ(YEnvelopeStepCount(0.0), 1);
    EXPECT_EQ(YEnvelopeStepCount(0.5), 16);
}

TEST_P(BothKinds, StairsHoldEachStepAndNeverReachTheRightValue)
{
    YEnvelopeComputer comp(Envelope({Point(0, 0, YEnvelopePointStairs, 0.25), Point(1, 1)}));
    for (int k = 0; k < 4; ++k) {
        // Reading mid-step stays clear of the edges, where rounding could select the neighbouring
        // step.
        const double mid = (k + 0.5) / 4;
        EXPECT_DOUBLE_EQ(comp.GetValue(mid), k / 4.0) << k;
    }
    EXPECT_DOUBLE_EQ(comp.GetValue(0.999), 0.75);
    EXPECT_DOUBLE_EQ(comp.GetValue(1.0), 1.0);

    // Curvature 0.1 gives a single step, so the left value holds for the whole segment.
    YEnvelopeComputer hold(Envelope({Point(0, 0.3, YEnvelopePointStairs, 0.1), Point(1, 0.9)}));
    EXPECT_DOUBLE_EQ(hold.GetValue(0.5), 0.3);
    EXPECT_DOUBLE_EQ(hold.GetValue(0.99), 0.3);
}

TEST_P(BothKinds, PulsesStartOnTheLevelTheCurvatureSignChooses)
{
    for (double c : {0.25, -0.25}) {
        YEnvelopeComputer comp(Envelope({Point(0, 0.2, YEnvelopePointPulses, c), Point(1, 0.8)}));
        // Four pulses make eight halves, each 1/8 wide. Positive curvature starts on the right
        // point's level, negative on the left point's.
        const double first = c > 0 ? 0.8 : 0.2;
        const double second = c > 0 ? 0.2 : 0.8;
        for (int h = 0; h < 8; ++h) {
            const double mid = (h + 0.5) / 8;
            EXPECT_DOUBLE_EQ(comp.GetValue(mid), h % 2 == 0 ? first : second) << "c " << c << " half " << h;
        }
    }
}

TEST_P(BothKinds, ConstantsBeforeAndAfterAndJumps)
{
    YEnvelopeComputer comp(
        Envelope({Point(0.2, 0.1), Point(0.5, 0.4), Point(0.5, 0.9), Point(0.8, 0.6)}));
    // The reads in this test go in rising x, so no rewind is needed. Before the first point its
    // own value holds.
    EXPECT_DOUBLE_EQ(comp.GetValue(-5), 0.1);
    EXPECT_DOUBLE_EQ(comp.GetValue(0.35), 0.25);
    EXPECT_NEAR(comp.GetValue(0.4999999), 0.1 + 0.3 * (0.4999999 - 0.2) / 0.3, 1e-12);
    // An item's end belongs to the next item.
    EXPECT_DOUBLE_EQ(comp.GetValue(0.5), 0.9);
    EXPECT_DOUBLE_EQ(comp.GetValue(0.8), 0.6);
    EXPECT_DOUBLE_EQ(comp.GetValue(1e300), 0.6);
    // An infinite x has to reach the final constant, and arithmetic on it there must not turn the
    // result into NaN.
    EXPECT_DOUBLE_EQ(comp.GetValue(std::numeric_limits<double>::infinity()), 0.6);
}

TEST_P(BothKinds, FlatAndUncurvedSegments)
{
    YEnvelopeComputer flat(Envelope({Point(0, 0.5, YEnvelopePointMode1, 0.9), Point(1, 0.5)}));
    // Item 0 is the stretch before the first point, so the segment between the two points is item
    // 1. Equal end values make it a constant despite the curvature of 0.9.
    EXPECT_NE(dynamic_cast<const YEnvelopeComputer::ItemConstant*>(&flat.GetItem(1)), nullptr);
    YEnvelopeComputer straight(Envelope({Point(0, 0, YEnvelopePointMode1, 0), Point(1, 1)}));
    EXPECT_NE(dynamic_cast<const YEnvelopeComputer::ItemLinear*>(&straight.GetItem(1)), nullptr);
    // "Free 1" with only cx set still curves.
    YEnvelopeComputer free(Envelope({Point(0, 0, YEnvelopePointFree1, 0, 0.5), Point(1, 1)}));
    EXPECT_EQ(dynamic_cast<const YEnvelopeComputer::ItemLinear*>(&free.GetItem(1)), nullptr);
}

TEST(YEnvelopeComputer, EmptyAndSinglePointEnvelopes)
{
    YEnvelopeComputer none(Envelope({}, 0, 1, -1, 3));
    // Without points the value is the middle of the y range: (-1 + 3) / 2 = 1.
    EXPECT_DOUBLE_EQ(none.GetValue(0.5), 1.0);
    YEnvelopeComputer one(Envelope({Point(0.3, 0.7)}));
    EXPECT_DOUBLE_EQ(one.GetValue(-1), 0.7);
    EXPECT_DOUBLE_EQ(one.GetValue(5), 0.7);
    // A computer that was never given an envelope must still answer, with 0.
    YEnvelopeComputer unbuilt;
    EXPECT_DOUBLE_EQ(unbuilt.GetValue(0.5), 0.0);
}

TEST(YEnvelopeComputer, CursorMovesBackOnlyThroughRewind)
{
    YEnvelopeComputer comp(Envelope({Point(0, 0), Point(0.5, 1), Point(1, 0)}));
    EXPECT_DOUBLE_EQ(comp.GetValue(0.9), 0.2);
    // Still the item of 0.9: the line through (0.5, 1) and (1, 0).
    EXPECT_NEAR(comp.GetValue(0.1), 1.8, 1e-12);
    EXPECT_DOUBLE_EQ(comp.GetValue(0.9), 0.2);
    comp.Rewind(0.1);
    EXPECT_DOUBLE_EQ(comp.LastX(), 0.1);
    EXPECT_NEAR(comp.GetValue(0.1), 0.2, 1e-12);
    // Rewinding forward does nothing.
    comp.Rewind(0.05);
    // The step back from 0.1 to 0.05 is taken; 0.7 lies ahead of the last x and is ignored.
    comp.Rewind(0.7);
    EXPECT_DOUBLE_EQ(comp.LastX(), 0.05);
}

TEST_P(BothKinds, FillsMatchSingleValuesAcrossItems)
{
    YEnvelopePoint corner = Point(0.55, 0.9, YEnvelopePointMode1, 0.4);
    corner.SmoothX1 = 0.4;
    corner.flags = YEnvelopePoint::SymmetricFlag;
    // The segments cover the curved, stepped and smoothed types, and the fills have to cross from
    // one item to the next inside a single call.
    const YEnvelope e = Envelope({
        Point(0.02, 0.1, YEnvelopePointMode2, -0.5),
        Point(0.1, 0.5, YEnvelopePointMode3, 0.6),
        Point(0.2, 0.2, YEnvelopePointFree1, 0.4, -0.3),
        Point(0.3, 0.8, YEnvelopePointStairs, 0.5),
        Point(0.4, 0.1, YEnvelopePointPulses, 0.4),
        Point(0.45, 0.6, YEnvelopePointSmooth2),
        corner,
        Point(0.7, 0.3, YEnvelopePointSmooth1),
        Point(0.8, 0.7, YEnvelopePointFree1, -0.6, 0.8),
        Point(0.9, 0.4),
    });
    const int32_t n = 1000;
    // A thousand steps of 0.0011 run from -0.05 to 1.05, which takes in the constants on both
    // sides. Changing these numbers can put a sample on a stair or pulse edge, where rounding in x
    // alone would choose another level.
    const double x0 = -0.05, step = 1.1 / n;
    YEnvelopeComputer reference(e);
    std::vector<double> expected(n);
    double x = x0;
    for (int32_t i = 0; i < n; ++i) {
        expected[i] = reference.GetValue(x);
        x += step;
    }
    YEnvelopeComputer fd(e);
    // The curve never comes near -7, so an element the fill skipped would show up.
    std::vector<double> doubles(n, -7);
    fd.FillDouble(doubles.data(), x0, step, n);
    YEnvelopeComputer ff(e);
    std::vector<float> floats(n, -7);
    ff.FillFloat(floats.data(), x0, step, n);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(doubles[i], expected[i], 1e-9) << i;
        EXPECT_NEAR(floats[i], expected[i], 1e-6) << i;
    }
    // After a fill the last x is one step beyond the last sample written, which is where a
    // following piece starts.
    EXPECT_NEAR(fd.LastX(), x0 + step * n, 1e-9);

    // Filling in short pieces continues where the previous piece ended.
    YEnvelopeComputer pieces(e);
    // Pieces of 37 do not divide 1000: 27 of them give 999 samples and the last piece holds one,
    // which the min limits.
    std::vector<double> chunked(n);
    for (int32_t i = 0; i < n; i += 37)
        pieces.FillDouble(chunked.data() + i, x0 + i * step, step, std::min<int32_t>(37, n - i));
    for (int32_t i = 0; i < n; ++i)
        EXPECT_NEAR(chunked[i], expected[i], 1e-9) << i;
}

TEST_P(BothKinds, SmoothTwoSlopesComeFromTheNeighbouringPoints)
{
    YEnvelopeComputer comp(Envelope({Point(0, 0, YEnvelopePointSmooth2), Point(1, 1, YEnvelopePointSmooth2),
                                     Point(2, 3, YEnvelopePointSmooth2), Point(3, 2)},
                                    0, 3, 0, 3));
    // Interior points: mean of the chord slopes; the ends and the local
    // minimum get slope 0; the local maximum at 2 still gets the mean, 0.5.
    EXPECT_NEAR(SlopeRight(comp, 0), 0, 1e-4);
    // The chord slopes are 1, 2 and -1, so the point at 1 gets (1 + 2) / 2 = 1.5 and the point at
    // 2 gets (2 - 1) / 2 = 0.5.
    EXPECT_NEAR(SlopeLeft(comp, 1), 1.5, 1e-4);
    EXPECT_NEAR(SlopeRight(comp, 1), 1.5, 1e-4);
    EXPECT_NEAR(SlopeLeft(comp, 2), 0.5, 1e-4);
    EXPECT_NEAR(SlopeLeft(comp, 3), 0, 1e-4);
    // Cubic Hermite between (0, 0, slope 0) and (1, 1, slope 1.5) at u = 0.5.
    const double t = 0.5;
    // Here h01 = 0.5 and h11 = -0.125, so the value is 0.5 - 0.1875 = 0.3125. The segment is one
    // unit wide, so the slope needs no scaling.
    const double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
    comp.Rewind(0.5);
    EXPECT_NEAR(comp.GetValue(0.5), h01 * 1 + h11 * 1.5, 1e-12);
}

TEST_P(BothKinds, SmoothOneSlopesComeFromTheNeighbouringCurves)
{
    // The slopes expected below depend on build order. The straight segments are in place before
    // the smooth ones, which are then made left to right, so the first smooth segment finds
    // nothing to its right and ends flat, while the second can use the line after it.
    YEnvelopeComputer comp(Envelope({Point(0, 0), Point(1, 1, YEnvelopePointSmooth1),
                                     Point(2, 2, YEnvelopePointSmooth1), Point(3, 4), Point(4, 6)},
                                    0, 4, 0, 6));
    EXPECT_NEAR(SlopeRight(comp, 1), 1, 1e-4);   // the line before it
    EXPECT_NEAR(SlopeLeft(comp, 2), 0, 1e-4);    // the next slot was still empty
    EXPECT_NEAR(SlopeRight(comp, 2), 0, 1e-4);   // the cubic before it ends flat
    EXPECT_NEAR(SlopeLeft(comp, 3), 2, 1e-4);    // the line after it
}

TEST_P(BothKinds, CornerSmoothingWithBezierAndCubic)
{
    for (int32_t smoothing : {YEnvelopeSmoothingBezier, YEnvelopeSmoothingCubic}) {
        YEnvelopePoint top = Point(1, 1, YEnvelopePointMode2);
        top.flags = YEnvelopePoint::SymmetricFlag | YEnvelopePoint::SmallerSideFlag;
        top.SmoothX1 = 0.5;
        top.smoothingType = smoothing;
        YEnvelopeComputer comp(Envelope({Point(0, 0), top, Point(2, 0)}, 0, 2));
        // Extent 0.5 on each side, handles at 0.75 and 1.25.
        EXPECT_NEAR(comp.GetValue(0.5), 0.5, 1e-12);
        EXPECT_NEAR(comp.GetValue(0.75), 0.75, 1e-12);
        // The corner is 0.5 wide, so u = 0.25 is x = 0.875. Both formulas give 0.84375 for this
        // symmetric corner.
        const double u = 0.25;  // position inside the corner, as a fraction
        double expected = 0;
        if (smoothing == YEnvelopeSmoothingBezier) {
            // Tangents meet at (1, 1): control point of a parabola in x.
            expected = (1 - u) * (1 - u) * 0.75 + 2 * u * (1 - u) * 1 + u * u * 0.75;
        } else {
            const double h00 = 2 * u * u * u - 3 * u * u + 1, h10 = u * u * u - 2 * u * u + u;
            const double h01 = -2 * u * u * u + 3 * u * u, h11 = u * u * u - u * u;
            // The slopes are 1 on the way up and -1 on the way down; the factor 0.5 is the
            // corner's width, which converts them from per x to per u.
            expected = h00 * 0.75 + h01 * 0.75 + 0.5 * (h10 * 1 + h11 * -1);
        }
        EXPECT_NEAR(comp.GetValue(0.75 + 0.5 * u), expected, 1e-9) << smoothing;
        EXPECT_NEAR(comp.GetValue(1.0), 0.875, 1e-9) << smoothing;
        EXPECT_NEAR(comp.GetValue(1.25), 0.75, 1e-12);
        EXPECT_NEAR(comp.GetValue(1.5), 0.5, 1e-12);
    }
}

TEST(YEnvelopeComputer, ZeroFromIsTheStartOfTheFinalRunOfZeros)
{
    YEnvelopeComputer adsrLike(Envelope({Point(0, 0), Point(1, 1), Point(2, 0.5), Point(3, 0), Point(4, 0)}, 0, 4));
    // The zero at the first point does not count because the curve rises after it; the final run
    // starts at x = 3.
    EXPECT_DOUBLE_EQ(adsrLike.ZeroFrom(), 3);
    YEnvelopeComputer notZero(Envelope({Point(0, 0), Point(1, 0.2)}));
    // The curve ends on 0.2 and holds it, so there is no final run of zeros and the sentinel comes
    // back.
    EXPECT_DOUBLE_EQ(notZero.ZeroFrom(), YEnvelopeComputer::EndOfTime);

    // A rounded corner into the zeros reaches zero only at its end handle.
    YEnvelopePoint knee = Point(2, 0);
    knee.flags = YEnvelopePoint::SymmetricFlag | YEnvelopePoint::SmallerSideFlag;
    knee.SmoothX1 = 0.5;
    YEnvelopeComputer rounded(Envelope({Point(0, 0), Point(1, 1), knee, Point(3, 0)}, 0, 3));
    // Both sides of the knee are 1 long, so its corner spans 1.75 to 2.25.
    EXPECT_DOUBLE_EQ(rounded.ZeroFrom(), 2.25);
}

TEST(YEnvelopeComputer, InvalidPointTypeThrowsAndKeepsTheCurve)
{
    YEnvelopeComputer comp(Envelope({Point(0, 0), Point(1, 1)}));
    YEnvelope bad = Envelope({Point(0, 0), Point(0.5, 1), Point(1, 0)});
    bad.points[1].type = 8;
    try {
        comp.Build(bad);
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(Text(e.Message()), "Invalid control point type.");
        EXPECT_EQ(e.Code(), 0u);
    }
    // The failed build must leave the earlier line from (0, 0) to (1, 1) in use.
    EXPECT_DOUBLE_EQ(comp.GetValue(0.25), 0.25);
    bad.points[1].type = -1;
    // The braces matter: with parentheses the statement would declare a new default-built variable
    // named bad, and nothing would throw.
    EXPECT_THROW(YEnvelopeComputer{bad}, YException);
    // A jump does not look at the type.
    bad.points[2].x = 0.5;
    // Points 1 and 2 now share x = 0.5, so the segment has no width, and the type of -1 still set
    // on point 1 is not examined.
    EXPECT_NO_THROW(YEnvelopeComputer{bad});
}

// One computer rebuilt through envelopes of every kind, in both orders (so
// it reuses items of other builds, a failed build's among them), fills
// exactly as a computer built once from the same envelope.
TEST_P(BothKinds, ARebuildFillsAsAFreshBuild)
{
    YEnvelopePoint corner = Point(1, 1, YEnvelopePointMode2);
    corner.flags = YEnvelopePoint::SymmetricFlag | YEnvelopePoint::SmallerSideFlag;
    corner.SmoothX1 = 0.5;
    corner.smoothingType = YEnvelopeSmoothingBezier;
    YEnvelopePoint cubicCorner = corner;
    cubicCorner.smoothingType = YEnvelopeSmoothingCubic;
    YEnvelope invalid = Envelope({Point(0, 0), Point(0.5, 1), Point(1, 0)});
    invalid.points[1].type = 8;
    const std::vector<YEnvelope> envelopes = {
        Envelope({Point(0, 0), Point(1, 1)}),
        Envelope({Point(0, 0.2, YEnvelopePointMode1, 0.7), Point(0.5, 0.9, YEnvelopePointMode2, -0.4),
                  Point(0.8, 0.1, YEnvelopePointMode3, 0.5), Point(1, 0.6)}),
        Envelope({Point(0, 0, YEnvelopePointFree1, 0.3, 0.2), Point(0.4, 1, YEnvelopePointStairs, 0.5),
                  Point(0.7, 0.2, YEnvelopePointPulses, -0.5), Point(1, 0.8)}),
        Envelope({Point(0, 0, YEnvelopePointSmooth2), Point(1, 1, YEnvelopePointSmooth1),
                  Point(2, 3, YEnvelopePointSmooth2), Point(2, 1), Point(3, 2)},
                 0, 3, 0, 3),
        Envelope({Point(0, 0), corner, Point(2, 0), cubicCorner, Point(3, 0.5)}, 0, 3),
        Envelope({Point(0, 0), Point(1, 1), Point(2, 0), Point(3, 0)}, 0, 3),
        Envelope({Point(0.5, 0.4)}),
        Envelope({}),
    };
    // The step is xMax / 256, so the 257th sample lands on xMax itself. The fill starts at 0
    // without a rewind, so a build has to reset the cursor.
    auto fill = [](YEnvelopeComputer& c, double xMax) {
        std::vector<double> out(257);
        c.FillDouble(out.data(), 0, xMax / 256, 257);
        return out;
    };
    for (bool reversed : {false, true}) {
        YEnvelopeComputer reused;
        for (size_t k = 0; k < envelopes.size(); ++k) {
            const YEnvelope& e = envelopes[reversed ? envelopes.size() - 1 - k : k];
            // The failing build comes before each valid one, so every rebuild starts from whatever
            // the failure left behind.
            EXPECT_THROW(reused.Build(invalid), YException);
            reused.Build(e);
            YEnvelopeComputer fresh(e);
            ASSERT_EQ(reused.ItemCount(), fresh.ItemCount()) << k;
            // The comparison is exact, with no tolerance: a reused item that kept any old state
            // affecting its values would show here.
            EXPECT_EQ(fill(reused, e.xMax), fill(fresh, e.xMax)) << k << (reversed ? " reversed" : "");
            EXPECT_EQ(reused.ZeroFrom(), fresh.ZeroFrom()) << k;
        }
    }
}

TEST_P(BothKinds, AssignClonesEveryItem)
{
    YEnvelopeComputer original(Envelope({Point(0, 0, YEnvelopePointMode1, 0.5), Point(0.5, 1, YEnvelopePointFree1, 0.3, 0.2),
                                         Point(1, 0)}));
    // This moves the cursor off its start, so the checks below can tell a copied cursor and last x
    // from freshly reset ones.
    original.GetValue(0.7);
    YEnvelopeComputer copy;
    copy.Assign(original);
    EXPECT_EQ(copy.ItemCount(), original.ItemCount());
    EXPECT_EQ(copy.Cursor(), original.Cursor());
    EXPECT_DOUBLE_EQ(copy.LastX(), 0.7);
    // Rebuilding the source would alter the copy if the two shared items.
    original.Build(Envelope({Point(0, 0.4)}));
    // The copy took over a last x of 0.7, so it must go back before it is read from 0.
    copy.Rewind(0);
    YEnvelopeComputer fresh(Envelope({Point(0, 0, YEnvelopePointMode1, 0.5), Point(0.5, 1, YEnvelopePointFree1, 0.3, 0.2),
                                      Point(1, 0)}));
    for (double x = 0; x < 1; x += 0.05)
        EXPECT_DOUBLE_EQ(copy.GetValue(x), fresh.GetValue(x));
}

TEST(YEnvelopeComputerItems, DerivativesOfTheKinds)
{
    // The arguments are x, y and slope for the left end, then for the right: (0, 1) with slope 2
    // and (1, 0) with slope -3.
    YEnvelopeComputer::ItemCubic cubic(0, 1, 2, 1, 0, -3);
    EXPECT_NEAR(cubic.RightDerivative(0), 2, 1e-12);
    EXPECT_NEAR(cubic.LeftDerivative(1), -3, 1e-12);
    YEnvelopeComputer::ItemCubicSSE cubicVector(0, 1, 2, 1, 0, -3);
    EXPECT_NEAR(cubicVector.RightDerivative(0), 2, 1e-4);
    EXPECT_NEAR(cubicVector.ValueAt(0.3), cubic.ValueAt(0.3), 1e-15);
    YEnvelopeComputer::ItemFourthOrder quartic(0, 0, 1, 1, 0.5);
    // g'(u) = 4s u^3 + (1 - s)
    EXPECT_NEAR(quartic.LeftDerivative(1), 4 * 0.5 + 0.5, 1e-12);
    YEnvelopeComputer::ItemBezier bezier(0, 0, 0.3, 1, 1, 0);
    // The reference is a forward difference over 1e-7, hence the loose tolerance.
    EXPECT_NEAR(bezier.RightDerivative(0.5), (bezier.ValueAt(0.5 + 1e-7) - bezier.ValueAt(0.5)) / 1e-7, 1e-4);
}

TEST(YEnvelopeComputerItems, PolynomialsFarFromTheOriginKeepTheirPrecision)
{
    // A short segment at a large x (an envelope in samples).
    const double x0 = 1e6, x1 = 1e6 + 10;
    // In powers of x itself the terms would reach 1e24, where a double cannot resolve a result
    // near 0.15, so the item has to work relative to its own start.
    YEnvelopeComputer::ItemFourthOrder quartic(x0, 0, x1, 1, 0.5);
    const double u = 0.3;
    EXPECT_NEAR(quartic.ValueAt(x0 + 10 * u), 0.5 * std::pow(u, 4) + 0.5 * u, 1e-9);
}

// The generator turns the flag into a readable test name; names within a suite must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(YEnvelopeComputer, BothKinds, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Vector" : "Plain"; });
