/*
 * Turns envelope segments into sampled curves. A constructor reduces a segment's end points, and
 * its curvature or slopes where it has them, to a few stored numbers; the fill methods then write
 * n values at x0, x0 + step and so on, and ValueAt gives the value at a single x. Both are const
 * and work from those stored numbers, so nothing carries over between calls. In a fill, x0 is the
 * x of the first output, not the segment's start. No fill here compares x with the item's end, so
 * the caller has to stop there.
 */
#include "framework/dsp/YEnvelopeComputerItems.h"

#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YIppVector.h"
#include "framework/dsp/YVectorKernels.h"

#include <algorithm>
#include <cmath>

namespace {

// The scale is the reciprocal of the step, so the quotients in Item multiply instead of dividing.
// Change one and the other must follow.
constexpr double DerivativeStep = 1e-10;
constexpr double DerivativeScale = 1e10;
constexpr double PulseLevelThreshold = 1e-20;  // a curvature above it swaps the pulse levels

// coef holds Degree + 1 entries, highest power first. With coef {2, 3, 4} and x = 2, v goes 2, 7,
// 18, which is 2*4 + 3*2 + 4.
template <int Degree>
double Horner(const double* coef, double x)
{
    double v = coef[0];
    for (int k = 1; k <= Degree; ++k)
        v = v * x + coef[k];
    return v;
}

// Four points per step of an unrolled loop, then the rest, x accumulated.
template <int Degree, typename T>
void PolynomialFill(const double* coef, T* out, double x, double step, int32_t n)
{
    int32_t i = 0;
    // Leaves at most three points to the second loop, which goes on from the same i and x. With n
    // = 10 this loop writes 8 values and the next one 2.
    for (; i + 4 <= n; i += 4) {
        // The polynomial is evaluated in double for float output too; the cast comes last, so
        // float rounding never enters x or the sum.
        out[i] = static_cast<T>(Horner<Degree>(coef, x));
        x += step;
        out[i + 1] = static_cast<T>(Horner<Degree>(coef, x));
        x += step;
        out[i + 2] = static_cast<T>(Horner<Degree>(coef, x));
        x += step;
        out[i + 3] = static_cast<T>(Horner<Degree>(coef, x));
        x += step;
    }
    for (; i < n; ++i) {
        out[i] = static_cast<T>(Horner<Degree>(coef, x));
        x += step;
    }
}

// For curves that are not one polynomial in x. Asking ValueAt for each point costs a virtual call
// but keeps a fill and a single lookup on the same formula.
template <typename T>
void PerPointFill(const YEnvelopeComputer::Item& item, T* out, double x, double step, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        out[i] = static_cast<T>(item.ValueAt(x));
        x += step;
    }
}

// Points of a run of equal values that starts at x and ends before the
// boundary, limited to 1 ... left.
int32_t RunUntil(double boundary, double x, double step, int32_t left)
{
    // Counts whole steps to the boundary, plus the point at x itself. From x = 0.2 with step 0.3
    // and boundary 1, 0.8 / 0.3 truncates to 2, so the run is 3 points: 0.2, 0.5 and 0.8.
    const double run = std::trunc((boundary - x) / step) + 1;
    // Compared in double before the cast, because a very long run would not fit an int32_t. The
    // negated test is also true for NaN, so a zero step, whose quotient can be infinite or NaN,
    // does not reach the cast with either.
    if (!(run < left))
        return left;
    // At least one point even when rounding has put x past the boundary; a run of zero would keep
    // the Fill loops of the stairs and pulses from ending.
    return run < 1 ? 1 : static_cast<int32_t>(run);
}

// The two overloads are picked by the value's type, so the Fill templates can write floats or
// doubles through one name.
inline void SetRun(float value, float* out, int32_t n)
{
    ippsSet_32f(value, out, n);
}

inline void SetRun(double value, double* out, int32_t n)
{
    ippsSet_64f(value, out, n);
}

} // namespace

// ItemConstant

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::ItemConstant::Clone() const
{
    return std::make_unique<ItemConstant>(*this);
}

void YEnvelopeComputer::ItemConstant::FillFloat(float* out, double, double, int32_t n) const
{
    SetRun(static_cast<float>(v), out, n);
}

void YEnvelopeComputer::ItemConstant::FillDouble(double* out, double, double, int32_t n) const
{
    SetRun(v, out, n);
}

double YEnvelopeComputer::ItemConstant::ValueAt(double) const { return v; }
double YEnvelopeComputer::ItemConstant::LeftDerivative(double) const { return 0; }
double YEnvelopeComputer::ItemConstant::RightDerivative(double) const { return 0; }

// ItemLinear

YEnvelopeComputer::ItemLinear::ItemLinear(double x0, double y0, double x1, double y1) : Item(x1)
{
    // x1 must differ from x0, or the slope is not finite.
    k1 = (y1 - y0) / (x1 - x0);
    // k0 is the value at x = 0, not at x0. From (2, 1) to (4, 5) k1 is 2 and k0 is -3, and 2*2 - 3
    // gives 1 back.
    k0 = y0 - k1 * x0;
}

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::ItemLinear::Clone() const
{
    return std::make_unique<ItemLinear>(*this);
}

namespace {
// Adds a fixed increment per point instead of multiplying again. The sum stays in double for float
// output, and each call starts afresh from k1 * x0 + k0, so rounding does not carry from one block
// to the next.
template <typename T>
void LinearFill(double k0, double k1, T* out, double x0, double step, int32_t n)
{
    double v = k1 * x0 + k0;
    const double dv = step * k1;
    for (int32_t i = 0; i < n; ++i) {
        out[i] = static_cast<T>(v);
        v += dv;
    }
}
} // namespace

void YEnvelopeComputer::ItemLinear::FillFloat(float* out, double x0, double step, int32_t n) const
{
    LinearFill(k0, k1, out, x0, step, n);
}

void YEnvelopeComputer::ItemLinear::FillDouble(double* out, double x0, double step, int32_t n) const
{
    LinearFill(k0, k1, out, x0, step, n);
}

double YEnvelopeComputer::ItemLinear::ValueAt(double x) const { return k1 * x + k0; }
double YEnvelopeComputer::ItemLinear::LeftDerivative(double) const { return k1; }
double YEnvelopeComputer::ItemLinear::RightDerivative(double) const { return k1; }

// ItemExponencial

YEnvelopeComputer::ItemExponencial::ItemExponencial(double x0, double y0In, double x1, double y1, double c)
    : Item(x1), negX0(-x0), invDx(1 / (x1 - x0)), y0(y0In), dy(y1 - y0In), e(std::exp(3 * c)), invE(1 / e)
{
}

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::ItemExponencial::Clone() const
{
    return std::make_unique<ItemExponencial>(*this);
}

void YEnvelopeComputer::ItemExponencial::FillFloat(float* out, double x0, double step, int32_t n) const
{
    PerPointFill(*this, out, x0, step, n);
}

void YEnvelopeComputer::ItemExponencial::FillDouble(double* out, double x0, double step, int32_t n) const
{
    PerPointFill(*this, out, x0, step, n);
}

// With c = 0, e is 1 and the curve is a straight line. A larger e keeps it near y0 for longer:
// with e = 2 and u = 0.6 it has covered 1 - sqrt(1 - 0.36) = 0.2 of dy.
double YEnvelopeComputer::ItemExponencial::ValueAt(double x) const
{
    // Before the segment's start the power of a negative u has no real
    // value; the curve holds its start value there.
    const double u = std::max(0.0, (x + negX0) * invDx);
    // Past the end u exceeds 1 and 1 - u^e turns negative. The max makes it zero, so the curve
    // holds y0 + dy there, where a fractional power of a negative number would give NaN.
    return y0 + dy * (1 - std::pow(std::max(0.0, 1 - std::pow(u, e)), invE));
}

// ItemStairs

YEnvelopeComputer::ItemStairs::ItemStairs(double x0In, double y0In, double x1, double y1, double c)
    : Item(x1), x0(x0In), y0(y0In)
{
    const int32_t n = YEnvelopeStepCount(c);
    // dx and dy are the width and height of one step, so the count must not be zero. From (0, 0)
    // to (1, 1) with n = 4 the steps are 0.25 wide and their levels are 0, 0.25, 0.5 and 0.75.
    dx = (x1 - x0) / n;
    invDx = 1 / dx;
    dy = (y1 - y0) / n;
}

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::ItemStairs::Clone() const
{
    return std::make_unique<ItemStairs>(*this);
}

// Works in runs instead of points: find the step that holds x, let RunUntil count the points left
// in it, set them at once. x then moves by step * run in one go, so it is rounded per run and not
// per point.
template <typename T>
void YEnvelopeComputer::ItemStairs::Fill(T* out, double x, double step, int32_t n) const
{
    while (n > 0) {
        // Truncation goes toward zero, so an x that rounding puts just before x0 still falls in
        // step 0. Rounding down would give step -1 and a level outside the segment.
        const double h = std::trunc((x - x0) * invDx);
        const int32_t run = RunUntil(x0 + (h + 1) * dx, x, step, n);
        SetRun(static_cast<T>(y0 + h * dy), out, run);
        out += run;
        n -= run;
        x += step * run;
    }
}

// The parameter is x0In because Fill also needs the member x0, the segment's start, to find the
// step.
void YEnvelopeComputer::ItemStairs::FillFloat(float* out, double x0In, double step, int32_t n) const
{
    Fill(out, x0In, step, n);
}

void YEnvelopeComputer::ItemStairs::FillDouble(double* out, double x0In, double step, int32_t n) const
{
    Fill(out, x0In, step, n);
}

double YEnvelopeComputer::ItemStairs::ValueAt(double x) const
{
    return y0 + std::trunc((x - x0) * invDx) * dy;
}

// A step is flat, and the jumps are left out of the slope. The quotient in Item would give a huge
// value when it straddles a jump.
double YEnvelopeComputer::ItemStairs::LeftDerivative(double) const { return 0; }
double YEnvelopeComputer::ItemStairs::RightDerivative(double) const { return 0; }

// ItemPulses

YEnvelopeComputer::ItemPulses::ItemPulses(double x0In, double y0, double x1, double y1, double c)
    : Item(x1), x0(x0In)
{
    const int32_t n = YEnvelopeStepCount(c);
    // The sign of c picks the level the pulses start with: y1 for a positive c, y0 for zero or a
    // negative one.
    if (c > PulseLevelThreshold) {
        first = y1;
        second = y0;
    } else {
        first = y0;
        second = y1;
    }
    // Each of the n pulses has two halves. From x = 0 to 1 with n = 2 a half is 0.25 long, and a
    // positive c gives y1, y0, y1, y0.
    halfPeriod = (x1 - x0) / (2.0 * n);
    invHalfPeriod = 1 / halfPeriod;
}

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::ItemPulses::Clone() const
{
    return std::make_unique<ItemPulses>(*this);
}

template <typename T>
void YEnvelopeComputer::ItemPulses::Fill(T* out, double x, double step, int32_t n) const
{
    while (n > 0) {
        const double h = std::trunc((x - x0) * invHalfPeriod);
        const int32_t run = RunUntil(x0 + (h + 1) * halfPeriod, x, step, n);
        // The parity of the half period picks the level: 0 and 2 take first, 1 and 3 take second.
        // fmod works on h as a double, so a large index needs no integer cast.
        SetRun(static_cast<T>(std::fmod(h, 2.0) == 0 ? first : second), out, run);
        out += run;
        n -= run;
        x += step * run;
    }
}

void YEnvelopeComputer::ItemPulses::FillFloat(float* out, double x0In, double step, int32_t n) const
{
    Fill(out, x0In, step, n);
}

void YEnvelopeComputer::ItemPulses::FillDouble(double* out, double x0In, double step, int32_t n) const
{
    Fill(out, x0In, step, n);
}

double YEnvelopeComputer::ItemPulses::ValueAt(double x) const
{
    // At x1 the index is 2n, rounding aside, which is even, so the value there is first again.
    return std::fmod(std::trunc((x - x0) * invHalfPeriod), 2.0) == 0 ? first : second;
}

double YEnvelopeComputer::ItemPulses::LeftDerivative(double) const { return 0; }
double YEnvelopeComputer::ItemPulses::RightDerivative(double) const { return 0; }

// ItemQuadratic

YEnvelopeComputer::ItemQuadratic::ItemQuadratic(double x0, double y0, double x1, double y1, double c)
    : Item(x1), origin(x0)
{
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double a = dy / dx * (1 - c);
    // The square term takes what the start slope leaves of dy, so the curve ends on y1 whatever c
    // is. From (0, 0) to (2, 4) with c = 0.5, a is 1 and coef[0] is (4 - 2) / 4 = 0.5; at x = 2
    // that gives 0.5*4 + 2 = 4.
    coef[0] = (dy - a * dx) / (dx * dx);
    coef[1] = a;
    coef[2] = y0;
}

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::ItemQuadratic::Clone() const
{
    return std::make_unique<ItemQuadratic>(*this);
}

void YEnvelopeComputer::ItemQuadratic::FillFloat(float* out, double x0, double step, int32_t n) const
{
    // The coefficients belong to powers of x - origin, so the start is shifted before the fill;
    // the step needs no change.
    PolynomialFill<2>(coef, out, x0 - origin, step, n);
}

void YEnvelopeComputer::ItemQuadratic::FillDouble(double* out, double x0, double step, int32_t n) const
{
    PolynomialFill<2>(coef, out, x0 - origin, step, n);
}

double YEnvelopeComputer::ItemQuadratic::ValueAt(double x) const { return Horner<2>(coef, x - origin); }

double YEnvelopeComputer::ItemQuadratic::LeftDerivative(double x) const
{
    return 2 * coef[0] * (x - origin) + coef[1];
}

// One polynomial covers the segment, so the slope is the same from both sides.
double YEnvelopeComputer::ItemQuadratic::RightDerivative(double x) const { return LeftDerivative(x); }

// ItemFourthOrder

YEnvelopeComputer::ItemFourthOrder::ItemFourthOrder(double x0, double y0, double x1, double y1, double c)
    : Item(x1), origin(x0)
{
    // g(u) = a4 u^4 + a3 u^3 + a2 u^2 + a1 u with g(0) = 0, g(1) = 1; the
    // negative form is the point reflection of the positive one.
    const double s = c;
    double a[4];  // a4, a3, a2, a1
    // In both branches the four numbers add up to 1, which puts the end on y1. At s = 0 both leave
    // just u, a straight line, so it does not matter which one takes zero.
    if (s > 0) {
        a[0] = s;
        a[1] = 0;
        a[2] = 0;
        a[3] = 1 - s;
    } else {
        a[0] = s;
        a[1] = -4 * s;
        a[2] = 6 * s;
        a[3] = 1 - 3 * s;
    }
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double scale = dy;
    // Turns powers of u into powers of x - x0: a1 is divided by dx once, a4 four times, so the
    // loop must run downward. With s = 0.5, dx = 2 and dy = 4, coef[3] is 1 and coef[0] is 0.125;
    // at x - x0 = 2 the sum is 0.125*16 + 2 = 4.
    for (int k = 3; k >= 0; --k) {
        scale /= dx;
        coef[k] = a[k] * scale;
    }
    coef[4] = y0;
}

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::ItemFourthOrder::Clone() const
{
    return std::make_unique<ItemFourthOrder>(*this);
}

void YEnvelopeComputer::ItemFourthOrder::FillFloat(float* out, double x0, double step, int32_t n) const
{
    PolynomialFill<4>(coef, out, x0 - origin, step, n);
}

void YEnvelopeComputer::ItemFourthOrder::FillDouble(double* out, double x0, double step, int32_t n) const
{
    PolynomialFill<4>(coef, out, x0 - origin, step, n);
}

double YEnvelopeComputer::ItemFourthOrder::ValueAt(double x) const { return Horner<4>(coef, x - origin); }

double YEnvelopeComputer::ItemFourthOrder::LeftDerivative(double x) const
{
    const double w = x - origin;
    return ((4 * coef[0] * w + 3 * coef[1]) * w + 2 * coef[2]) * w + coef[3];
}

double YEnvelopeComputer::ItemFourthOrder::RightDerivative(double x) const { return LeftDerivative(x); }

// ItemBezier

YEnvelopeComputer::ItemBezier::ItemBezier(double x0, double y0, double xc, double yc, double x1, double y1)
    : Item(x1), origin(x0)
{
    constexpr double linearLimit = 1e-10;
    // Over the curve parameter t, y is h2*t^2 + h1*t + y0, and x - x0 is g*t^2 + 2*(xc - x0)*t.
    const double h2 = y0 - 2 * yc + y1;
    const double h1 = 2 * (yc - y0);
    const double g = x0 - 2 * xc + x1;
    linear = std::fabs(g) < linearLimit;
    // With g near zero the control point lies midway in x, so x - x0 is simply dx * t. The
    // coefficients are rescaled to powers of x - x0, which avoids the division by g below.
    if (linear) {
        const double dx = x1 - x0;
        quad[0] = h2 / (dx * dx);
        quad[1] = h1 / dx;
        quad[2] = y0;
        root[0] = root[1] = root[2] = root[3] = 0;
    } else {
        quad[0] = h2;
        quad[1] = h1;
        quad[2] = y0;
        // The four numbers solve g*t^2 + 2*(xc - x0)*t = x - x0 for the root that is 0 at the
        // start. With x0 = 0, xc = 0.25 and x1 = 1 they are -0.5, 0.0625, 0.5 and 2; at x = 1 the
        // square root is 0.75 and t = 0.75*2 - 0.5 = 1.
        root[0] = (x0 - xc) / g;
        root[1] = (xc - x0) * (xc - x0);
        root[2] = g;
        root[3] = 1 / g;
    }
}

// Maps a curvature of -1 to the left end, 0 to the middle and 1 to the right end, on each axis by
// itself. Between x = 0 and 4, cx = 0.5 gives xc = 3. A cx of 0 leads to the linear case of the
// constructor.
void YEnvelopeComputer::ItemBezier::ControlPoint(double x0, double y0, double x1, double y1, double cx, double c,
                                                 double& xc, double& yc)
{
    xc = x0 + (x1 - x0) * (cx + 1) / 2;
    yc = y0 + (y1 - y0) * (c + 1) / 2;
}

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::ItemBezier::Clone() const
{
    return std::make_unique<ItemBezier>(*this);
}

void YEnvelopeComputer::ItemBezier::FillFloat(float* out, double x0, double step, int32_t n) const
{
    PerPointFill(*this, out, x0, step, n);
}

void YEnvelopeComputer::ItemBezier::FillDouble(double* out, double x0, double step, int32_t n) const
{
    PerPointFill(*this, out, x0, step, n);
}

double YEnvelopeComputer::ItemBezier::ValueAt(double x) const
{
    const double w = x - origin;
    if (linear)
        return Horner<2>(quad, w);
    // With xc at x1 the term under the root falls to zero at the segment's end, where rounding
    // could push it just below; the max keeps NaN out.
    const double t = std::sqrt(std::max(0.0, root[2] * w + root[1])) * root[3] + root[0];
    return Horner<2>(quad, t);
}

// ItemCubic

namespace {
void HermiteCoefficients(double x0, double y0, double m0, double x1, double y1, double m1, double* coef)
{
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double d = (3 * dy - dx * (2 * m0 + m1)) / (dx * dx);
    // The cubic term takes what the other terms leave of dy, so d has to be known first. With dx =
    // 2, dy = 4 and both slopes 0, d is 3 and b is (4 - 12) / 8 = -1; at the end -8 + 12 = 4, and
    // the slope -12 + 12 is 0.
    const double b = (dy - dx * dx * d - dx * m0) / (dx * dx * dx);
    coef[0] = b;
    coef[1] = d;
    coef[2] = m0;
    coef[3] = y0;
}
} // namespace

YEnvelopeComputer::ItemCubic::ItemCubic(double x0, double y0, double m0, double x1, double y1, double m1)
    : Item(x1), origin(x0)
{
    HermiteCoefficients(x0, y0, m0, x1, y1, m1, coef);
}

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::ItemCubic::Clone() const
{
    return std::make_unique<ItemCubic>(*this);
}

void YEnvelopeComputer::ItemCubic::FillFloat(float* out, double x0, double step, int32_t n) const
{
    PolynomialFill<3>(coef, out, x0 - origin, step, n);
}

void YEnvelopeComputer::ItemCubic::FillDouble(double* out, double x0, double step, int32_t n) const
{
    PolynomialFill<3>(coef, out, x0 - origin, step, n);
}

double YEnvelopeComputer::ItemCubic::ValueAt(double x) const { return Horner<3>(coef, x - origin); }

double YEnvelopeComputer::ItemCubic::LeftDerivative(double x) const
{
    const double w = x - origin;
    return (3 * coef[0] * w + 2 * coef[1]) * w + coef[2];
}

double YEnvelopeComputer::ItemCubic::RightDerivative(double x) const { return LeftDerivative(x); }

// Vector kinds

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::ItemQuadraticSSE::Clone() const
{
    // Each vector kind needs its own Clone: the inherited one would build a plain ItemQuadratic,
    // and the copy would lose the vector fills.
    return std::make_unique<ItemQuadraticSSE>(*this);
}

void YEnvelopeComputer::ItemQuadraticSSE::FillFloat(float* out, double x0, double step, int32_t n) const
{
    const double start = x0 - origin;
    YSSEQuadraticFillFloat(coef, out, &start, &step, n);
}

void YEnvelopeComputer::ItemQuadraticSSE::FillDouble(double* out, double x0, double step, int32_t n) const
{
    const double start = x0 - origin;
    YSSEQuadraticFill(coef, out, &start, &step, n);
}

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::ItemFourthOrderSSE::Clone() const
{
    return std::make_unique<ItemFourthOrderSSE>(*this);
}

void YEnvelopeComputer::ItemFourthOrderSSE::FillFloat(float* out, double x0, double step, int32_t n) const
{
    const double start = x0 - origin;
    YSSEQuarticFillFloat(coef, out, &start, &step, n);
}

void YEnvelopeComputer::ItemFourthOrderSSE::FillDouble(double* out, double x0, double step, int32_t n) const
{
    const double start = x0 - origin;
    YSSEQuarticFill(coef, out, &start, &step, n);
}

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::ItemBezierSSE::Clone() const
{
    return std::make_unique<ItemBezierSSE>(*this);
}

void YEnvelopeComputer::ItemBezierSSE::FillFloat(float* out, double x0, double step, int32_t n) const
{
    const double start = x0 - origin;
    // In the linear case quad is already in powers of x - origin, so the quadratic kernel fits.
    // Otherwise the kernel also needs root, to turn x into the curve parameter first.
    if (linear)
        YSSEQuadraticFillFloat(quad, out, &start, &step, n);
    else
        YSSEBezierFillFloat(quad, root, out, &start, &step, n);
}

void YEnvelopeComputer::ItemBezierSSE::FillDouble(double* out, double x0, double step, int32_t n) const
{
    const double start = x0 - origin;
    if (linear)
        YSSEQuadraticFill(quad, out, &start, &step, n);
    else
        YSSEBezierFill(quad, root, out, &start, &step, n);
}

// Shares the coefficient helper with ItemCubic but not its exact slopes, so a derivative may
// differ slightly between the two kinds.
YEnvelopeComputer::ItemCubicSSE::ItemCubicSSE(double x0, double y0, double m0, double x1, double y1, double m1)
    : Item(x1), origin(x0)
{
    HermiteCoefficients(x0, y0, m0, x1, y1, m1, coef);
}

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::ItemCubicSSE::Clone() const
{
    return std::make_unique<ItemCubicSSE>(*this);
}

void YEnvelopeComputer::ItemCubicSSE::FillFloat(float* out, double x0, double step, int32_t n) const
{
    const double start = x0 - origin;
    YSSECubicFillFloat(coef, out, &start, &step, n);
}

void YEnvelopeComputer::ItemCubicSSE::FillDouble(double* out, double x0, double step, int32_t n) const
{
    const double start = x0 - origin;
    YSSECubicFill(coef, out, &start, &step, n);
}

double YEnvelopeComputer::ItemCubicSSE::ValueAt(double x) const { return Horner<3>(coef, x - origin); }

// Base item

std::unique_ptr<YEnvelopeComputer::Item> YEnvelopeComputer::Item::Clone() const { return nullptr; }
// The base fills leave out untouched, so a kind that lacks an override hands back whatever the
// buffer held before.
void YEnvelopeComputer::Item::FillFloat(float*, double, double, int32_t) const {}
void YEnvelopeComputer::Item::FillDouble(double*, double, double, int32_t) const {}
double YEnvelopeComputer::Item::ValueAt(double) const { return 0; }

// Looks only to the left of x. For ItemExponencial at its start this gives 0, because its ValueAt
// holds the start value before the segment.
double YEnvelopeComputer::Item::LeftDerivative(double x) const
{
    return (ValueAt(x) - ValueAt(x - DerivativeStep)) * DerivativeScale;
}

// The mirror case looks only to the right, so ItemExponencial gives 0 at and beyond its end, where
// its value no longer changes.
double YEnvelopeComputer::Item::RightDerivative(double x) const
{
    return (ValueAt(x + DerivativeStep) - ValueAt(x)) * DerivativeScale;
}
