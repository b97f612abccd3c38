/*
 * Turns settings in decibels, seconds and ratio into coefficients, then maps an envelope amplitude
 * to a gain factor or an output level. SetUp has to succeed first, because the curve functions and
 * detectors read nothing but the members it fills. On the audio path a sample's power is averaged
 * into p, the root of p is smoothed into e, and e goes to the gain function in force. Gain results
 * carry input gain, output gain and the maximize factor M, while output results carry M alone.
 */
#include "plugins/kelvora/KelvoraGainComputer.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace {

constexpr double kTolerance = 1e-50;
// Knee ends lie kneeSize/4 from the corner along both straight parts; the
// lower one is measured on the diagonal, hence 1/sqrt(2) and sqrt(2).
constexpr double kKneeScale = 0.25;
constexpr double kInverseSqrt2 = 0.7071067811865476;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kLowestKneeStart = 1e-20;
constexpr double kShapeFloor = 1e-20;
constexpr double kNoIntersection = 1.7e308;

// Gives the share of old state kept per sample: 0.01 s at 48000 is 480 samples, so exp(-1/480),
// about 0.9979. A length of zero gives 0, no memory, instead of a division by zero.
double Smoothing(double seconds, double rate)
{
    const double samples = seconds * rate;
    return std::fabs(samples) < kTolerance ? 0.0 : std::exp(-1.0 / samples);
}

} // namespace

void YIntersectLines(double p1x, double p1y, double d1x, double d1y, double p2x, double p2y, double d2x,
                     double d2y, double& x, double& y)
{
    const double denominator = d1x * d2y - d1y * d2x;
    if (denominator == 0.0) {
        x = y = kNoIntersection;
        return;
    }
    const double t = (d2x * (p1y - p2y) - d2y * (p1x - p2x)) / denominator;
    x = p1x + t * d1x;
    y = p1y + t * d1y;
}

KelvoraGainComputer::KelvoraGainComputer()
    : gainFunction(&KelvoraGainComputer::GainHard), outputFunction(&KelvoraGainComputer::OutputHard)
{
}

void KelvoraGainComputer::ResetDetectors()
{
    for (Detector& d : detectors)
        d = Detector();
}

void KelvoraGainComputer::ResetFormat()
{
    ResetDetectors();
    kneeModeCache = -1;
}

bool KelvoraGainComputer::SetUp(const Settings& s, double rate, const YEnvelope& shape)
{
    // Written as a negation so that a not-a-number rate is refused too; the earlier coefficients
    // then stay in force.
    if (!(rate >= 1.0))
        return false;
    simpleGain = !s.customShape && std::fabs(s.ratio - 1.0) < kTolerance;
    if (simpleGain)
        ResetDetectors();

    cAttack = Smoothing(s.attack, rate);
    cRelease = Smoothing(s.release, rate);
    cRms = Smoothing(s.rmsLength, rate);
    cRmsComplement = 1.0 - cRms;

    gIn = std::pow(10.0, 0.05 * s.gain);
    gOut = std::pow(10.0, 0.05 * s.outputGain);

    // The setting is squared: 0.5 gives T = 0.25, about -12.04 dB. At ratio 2, F is then 0.5, S is
    // 1/3, O is 1/6 and Q, F minus O, equals S.
    T = s.threshold * s.threshold;
    inverseRatio = 1.0 / s.ratio;
    const double L = 20.0 * std::log10(T);
    F = std::pow(10.0, 0.05 * (L - L * inverseRatio));

    // With T at 1 the line above the threshold has no length, and the quotient would divide by
    // zero.
    S = std::fabs(T - 1.0) < kTolerance ? 1.0 : (F - T) / (1.0 - T);
    O = T - S * T;
    Q = F - O;

    // Maximizing lifts the curve so that input 1 comes out at 1: F = 0.5 gives M = 2.
    M = s.maximize ? 1.0 / F : 1.0;
    R = gIn * gOut * M;
    inverseR = 1.0 / R;
    MO = M * O;
    MQ = M * Q;
    RO = R * O;
    RQ = R * Q;

    const bool kneeModeChanged = s.kneeMode != kneeModeCache;
    kneeModeCache = s.kneeMode;

    if (s.customShape) {
        M = 1.0;
        R = gIn * gOut;
        inverseR = 1.0 / R;
        gainFunction = &KelvoraGainComputer::GainCustomShape;
        curve = Curve::CustomShape;
        shapeComputer.Build(shape);
        return kneeModeChanged;
    }

    // Slope 1 has no corner to round, and a knee of size zero would make k1 equal k0 and kInv
    // infinite.
    if (s.kneeMode == Hard || std::fabs(S - 1.0) < kTolerance || std::fabs(s.kneeSize) < kTolerance) {
        gainFunction = &KelvoraGainComputer::GainHard;
        outputFunction = &KelvoraGainComputer::OutputHard;
        curve = Curve::Hard;
        return kneeModeChanged;
    }
    // With T = 0.25, S = 1/3 and size 0.25, k0 is about 0.206 and k1 about 0.309. The floor keeps
    // k0 above zero, so the knee functions never divide by an x of zero.
    k0 = std::max(T - s.kneeSize * kKneeScale * kInverseSqrt2, kLowestKneeStart);
    k1 = T + (T - k0) * kSqrt2 / std::sqrt(1.0 + S * S);
    kInv = 1.0 / (k1 - k0);
    y0 = OutputHard(k0);
    y1 = OutputHard(k1);
    if (s.kneeMode == Linear) {
        gainFunction = &KelvoraGainComputer::GainLinearKnee;
        outputFunction = &KelvoraGainComputer::OutputLinearKnee;
        curve = Curve::LinearKnee;
        return kneeModeChanged;
    }
    double cx = 0.0;
    // The directions (1, -1) and (S, -1) are perpendicular to the two straight parts, so the lines
    // meet at the centre of the circle touching both. Dividing by M takes the maximize factor out;
    // the callers of CircleHeight put it back.
    YIntersectLines(k0, y0 / M, 1.0, -1.0, k1, y1 / M, S, -1.0, cx, cy);
    cxNegated = -cx;
    r2 = (cx - k0) * (cx - k0) + (cy - y0 / M) * (cy - y0 / M);
    gainFunction = &KelvoraGainComputer::GainSoftKnee;
    outputFunction = &KelvoraGainComputer::OutputSoftKnee;
    curve = Curve::SoftKnee;
    return kneeModeChanged;
}

double KelvoraGainComputer::GainHard(double x)
{
    // Zero falls in the first branch, so the division sees x above T.
    return x <= T ? R : (RQ * x + RO) / x;
}

double KelvoraGainComputer::OutputHard(double x)
{
    return x <= T ? M * x : MQ * x + MO;
}

double KelvoraGainComputer::KneeBlend(double x) const
{
    const double b = (x - k0) * kInv;
    return (1.0 - b) * y0 + b * y1;
}

double KelvoraGainComputer::GainLinearKnee(double x)
{
    if (x <= k0)
        return R;
    // y0 and y1 already contain M, so the factor here is gIn * gOut and not R.
    if (x < k1)
        return KneeBlend(x) * gIn * gOut / x;
    return (RQ * x + RO) / x;
}

double KelvoraGainComputer::OutputLinearKnee(double x)
{
    if (x <= k0)
        return M * x;
    if (x < k1)
        return KneeBlend(x);
    return MQ * x + MO;
}

double KelvoraGainComputer::CircleHeight(double x) const
{
    const double dx = x + cxNegated;
    // Rounding may take the square a hair past r2 at the knee ends.
    return cy + std::sqrt(std::max(r2 - dx * dx, 0.0));
}

double KelvoraGainComputer::GainSoftKnee(double x)
{
    if (x <= k0)
        return R;
    if (x < k1)
        return CircleHeight(x) * R / x;
    return (RQ * x + RO) / x;
}

double KelvoraGainComputer::OutputSoftKnee(double x)
{
    if (x <= k0)
        return M * x;
    if (x < k1)
        return M * CircleHeight(x);
    return MQ * x + MO;
}

double KelvoraGainComputer::GainCustomShape(double x)
{
    if (!(x - kShapeFloor > 0.0))
        return R;
    // The shape works on the root of the amplitude, hence the squaring of its result below.
    const double u = std::sqrt(x);
    shapeComputer.Rewind(u);
    const double s = shapeComputer.GetValue(u);
    return s * s * R / x;
}

void KelvoraGainComputer::DetectEnvelopesSSE2(double x0, double x1, Detector& d0, Detector& d1) const
{
    const __m128d guard = _mm_set1_pd(Guard);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d x = _mm_set_pd(x1, x0);
    __m128d p = _mm_set_pd(d1.p, d0.p);
    __m128d e = _mm_set_pd(d1.e, d0.e);
    // The additions run in the order of DetectEnvelope, which keeps the rounding equal.
    p = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(cRms), p), _mm_mul_pd(_mm_set1_pd(cRmsComplement), x)), guard);
    const __m128d a = _mm_sqrt_pd(p);
    const __m128d rising = _mm_cmpgt_pd(a, e);
    // The comparison mask picks attack or release per lane, in place of a branch.
    const __m128d c = _mm_or_pd(_mm_and_pd(rising, _mm_set1_pd(cAttack)), _mm_andnot_pd(rising, _mm_set1_pd(cRelease)));
    e = _mm_add_pd(_mm_add_pd(_mm_mul_pd(a, _mm_sub_pd(one, c)), _mm_mul_pd(c, e)), guard);
    _mm_storel_pd(&d0.p, p);
    _mm_storeh_pd(&d1.p, p);
    _mm_storel_pd(&d0.e, e);
    _mm_storeh_pd(&d1.e, e);
}

void KelvoraGainComputer::DecayDetector(Detector& d, int32_t n) const
{
    // Stepped one by one, since the choice between attack and release may change along the way.
    for (int32_t i = 0; i < n; ++i) {
        d.p = d.p * cRms + Guard;
        const double a = std::sqrt(d.p);
        const double c = a > d.e ? cAttack : cRelease;
        d.e = a * (1.0 - c) + c * d.e + Guard;
    }
}
