#pragma once

#include "framework/dsp/YEnvelopeComputer.h"

// The segment item kinds. A segment runs from (x0, y0) to (x1, y1); c and
// cx are the curvatures of its left point.
//
// The polynomial kinds keep their coefficients in powers of (x - x0) rather
// than of x: the values are the same, but a short segment far from x = 0
// does not lose its precision to cancellation.

class YEnvelopeComputer::ItemConstant : public YEnvelopeComputer::Item
{
public:
    ItemConstant(double itemEnd, double value) : Item(itemEnd), v(value) {}
    std::unique_ptr<Item> Clone() const override;
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;
    double LeftDerivative(double x) const override;
    double RightDerivative(double x) const override;

    double v;
};

class YEnvelopeComputer::ItemLinear : public YEnvelopeComputer::Item
{
public:
    ItemLinear(double x0, double y0, double x1, double y1);
    std::unique_ptr<Item> Clone() const override;
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;
    double LeftDerivative(double x) const override;
    double RightDerivative(double x) const override;

    double k0;  // intercept
    double k1;  // slope
};

// y0 + dy*(1 - max(0, 1 - u^e)^(1/e)), u = (x - x0)/dx, e = exp(3c).
class YEnvelopeComputer::ItemExponencial : public YEnvelopeComputer::Item
{
public:
    ItemExponencial(double x0, double y0, double x1, double y1, double c);
    std::unique_ptr<Item> Clone() const override;
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;

    double negX0;
    double invDx;
    double y0;
    double dy;
    double e;
    double invE;
};

// n equal steps from y0; the right value is reached by the next segment.
class YEnvelopeComputer::ItemStairs : public YEnvelopeComputer::Item
{
public:
    ItemStairs(double x0, double y0, double x1, double y1, double c);
    std::unique_ptr<Item> Clone() const override;
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;
    double LeftDerivative(double x) const override;
    double RightDerivative(double x) const override;

    double x0;
    double y0;
    double dx;
    double invDx;
    double dy;

private:
    template <typename T>
    void Fill(T* out, double x, double step, int32_t n) const;
};

// 2n half periods alternating between two levels.
class YEnvelopeComputer::ItemPulses : public YEnvelopeComputer::Item
{
public:
    ItemPulses(double x0, double y0, double x1, double y1, double c);
    std::unique_ptr<Item> Clone() const override;
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;
    double LeftDerivative(double x) const override;
    double RightDerivative(double x) const override;

    double x0;
    double first;
    double second;
    double halfPeriod;
    double invHalfPeriod;

private:
    template <typename T>
    void Fill(T* out, double x, double step, int32_t n) const;
};

// Start slope m(1 - c), end slope m(1 + c), m the chord slope.
class YEnvelopeComputer::ItemQuadratic : public YEnvelopeComputer::Item
{
public:
    ItemQuadratic(double x0, double y0, double x1, double y1, double c);
    std::unique_ptr<Item> Clone() const override;
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;
    double LeftDerivative(double x) const override;
    double RightDerivative(double x) const override;

    double origin;
    double coef[3];  // q2, q1, q0 in powers of (x - origin)
};

class YEnvelopeComputer::ItemFourthOrder : public YEnvelopeComputer::Item
{
public:
    ItemFourthOrder(double x0, double y0, double x1, double y1, double c);
    std::unique_ptr<Item> Clone() const override;
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;
    double LeftDerivative(double x) const override;
    double RightDerivative(double x) const override;

    double origin;
    double coef[5];  // k4 ... k0 in powers of (x - origin)
};

// Quadratic Bezier from (x0, y0) through the control point (xc, yc) to
// (x1, y1), evaluated over x by solving for the curve parameter.
class YEnvelopeComputer::ItemBezier : public YEnvelopeComputer::Item
{
public:
    ItemBezier(double x0, double y0, double xc, double yc, double x1, double y1);
    // The control point of a segment with curvatures cx and c.
    static void ControlPoint(double x0, double y0, double x1, double y1, double cx, double c, double& xc, double& yc);

    std::unique_ptr<Item> Clone() const override;
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;

    double origin;
    double quad[3];  // h2, h1, h0 in powers of t (of (x - origin) when linear)
    bool linear;
    double root[4];  // t0, p, r, s: t = sqrt(max(0, r*(x - origin) + p))*s + t0
};

// Cubic Hermite from (x0, y0) with slope m0 to (x1, y1) with slope m1.
class YEnvelopeComputer::ItemCubic : public YEnvelopeComputer::Item
{
public:
    ItemCubic(double x0, double y0, double m0, double x1, double y1, double m1);
    std::unique_ptr<Item> Clone() const override;
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;
    double LeftDerivative(double x) const override;
    double RightDerivative(double x) const override;

    double origin;
    double coef[4];  // k3 ... k0 in powers of (x - origin)
};

// The vector kinds: the same values, filled through the SSE2 fill kernels.
class YEnvelopeComputer::ItemQuadraticSSE : public YEnvelopeComputer::ItemQuadratic
{
public:
    using ItemQuadratic::ItemQuadratic;
    std::unique_ptr<Item> Clone() const override;
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
};

class YEnvelopeComputer::ItemFourthOrderSSE : public YEnvelopeComputer::ItemFourthOrder
{
public:
    using ItemFourthOrder::ItemFourthOrder;
    std::unique_ptr<Item> Clone() const override;
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
};

class YEnvelopeComputer::ItemBezierSSE : public YEnvelopeComputer::ItemBezier
{
public:
    using ItemBezier::ItemBezier;
    std::unique_ptr<Item> Clone() const override;
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
};

// A kind of its own: derivatives by difference quotients.
class YEnvelopeComputer::ItemCubicSSE : public YEnvelopeComputer::Item
{
public:
    ItemCubicSSE(double x0, double y0, double m0, double x1, double y1, double m1);
    std::unique_ptr<Item> Clone() const override;
    void FillFloat(float* out, double x0, double step, int32_t n) const override;
    void FillDouble(double* out, double x0, double step, int32_t n) const override;
    double ValueAt(double x) const override;

    double origin;
    double coef[4];
};
