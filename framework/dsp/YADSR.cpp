#include "framework/dsp/YADSR.h"

#include "framework/core/YSynchronizer.h"

#include <cmath>

namespace {

constexpr double ReleaseGap = 0.05;   // time units between the decay's end and the release
constexpr double ZeroLevel = 1e-20;
constexpr double RealEpsilon = 1e-50;

YEnvelopePoint CurvePoint(double x, double y, double c, double smoothX1 = 0, double smoothX2 = 0)
{
    YEnvelopePoint p(x, y, YEnvelopePointMode2, 0);
    p.c = c;
    p.SmoothX1 = smoothX1;
    p.SmoothX2 = smoothX2;
    return p;
}

void ScaleX(YEnvelope& e, double factor, double shift)
{
    e.xMin *= factor;
    e.xMax *= factor;
    for (YEnvelopePoint& p : e.points)
        p.x = p.x * factor + shift;
}

} // namespace

void YADSR::Update()
{
    YScopedLock guard = YScopedLock::YScopedLockOptional(lock);
    if (CustomShape)
        BuildCustomCurve();
    else
        BuildStandardCurve();
    computer.Build(curve);
}

void YADSR::BuildStandardCurve()
{
    const double s = timeScale;
    tDelayEnd = s * Delay;
    tAttackEnd = tDelayEnd + s * Attack;
    tHoldEnd = tAttackEnd + s * Hold;
    tDecayEnd = tHoldEnd + s * Decay;
    tReleaseStart = tDecayEnd + ReleaseGap * s;
    tReleaseEnd = tReleaseStart + s * Release;

    std::vector<YEnvelopePoint>& points = curve.points;
    points.clear();
    points.push_back(CurvePoint(0, 0, -AttackShape));
    if (tDelayEnd > 0)
        points.push_back(CurvePoint(tDelayEnd, 0, -AttackShape, Smoothing, Smoothing));
    points.push_back(CurvePoint(tAttackEnd, 1, DecayShape, Smoothing, Smoothing));
    if (tHoldEnd - ZeroLevel > tAttackEnd)
        points.push_back(CurvePoint(tHoldEnd, 1, DecayShape, Smoothing, Smoothing));
    if (std::fabs(Sustain - 1) >= RealEpsilon)
        points.push_back(CurvePoint(tDecayEnd, Sustain, 0, Smoothing, 0));
    points.push_back(CurvePoint(tReleaseStart, Sustain, ReleaseShape));
    points.push_back(CurvePoint(tReleaseEnd, 0, 0));
    curve.xMin = 0;
    curve.xMax = tReleaseEnd;
}

void YADSR::BuildCustomCurve()
{
    const double s = timeScale;
    tDelayEnd = 0;
    tAttackEnd = tHoldEnd = tDecayEnd = s * Attack;
    tReleaseStart = tDecayEnd + ReleaseGap * s;
    tReleaseEnd = tReleaseStart + s * Release;

    curve = EnvelopeAttack;
    ScaleX(curve, tAttackEnd, 0);
    curve.xMin = 0;
    curve.xMax = tReleaseEnd;

    YEnvelope release = EnvelopeRelease;
    ScaleX(release, s * Release, tReleaseStart);
    // The release starts where the attack part ended.
    if (!release.points.empty() && !curve.points.empty() && std::fabs(release.points.front().y) >= RealEpsilon) {
        const double g = curve.points.back().y / release.points.front().y;
        release.yMin *= g;
        release.yMax *= g;
        for (YEnvelopePoint& p : release.points)
            p.y *= g;
    }
    release.FitValues();

    curve.points.insert(curve.points.end(), release.points.begin(), release.points.end());
    curve.Normalize();
}
