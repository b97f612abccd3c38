/*
 * Turns envelope settings into one curve over time and moves voices along it. Update computes the
 * phase ends, builds the points from the settings or from two custom curves, and hands them to the
 * computer, which Advance and TriggerVoice then query by position. A voice keeps only its position
 * and a release countdown, so many voices can share one envelope. After a setting changes, Update
 * has to run before the curve follows; SetSampleRate, Copy and loading do this themselves.
 */
#include "framework/dsp/YADSR.h"

#include "framework/core/YRelaxed.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YString.h"
#include "framework/dsp/YEnvelopeXml.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double ReleaseGap = 0.05;   // time units between the decay's end and the release
constexpr double ZeroLevel = 1e-20;
constexpr double RealEpsilon = 1e-50;
constexpr int32_t AttackSearchSteps = 20;
// The most points of the standard curve: its start, the ends of the delay,
// attack, hold and decay, and the release's start and end.
constexpr int32_t StandardCurvePoints = 7;

// The fields are parameter values the audio thread reads meanwhile: relaxed.
void SerializeReal(YXmlItem& item, const char* key, double& field, bool store)
{
    // When loading, a missing attribute leaves the field as it was. GetCachedAttribute returns
    // what the HasAttribute call just before it found, so no other lookup may come between them.
    const YString k(key);
    if (store)
        item.SetAttributeDouble(k, YLoadRelaxed(field));
    else if (item.HasAttribute(k))
        YStoreRelaxed(field, YString::ToDouble(item.GetCachedAttribute()));
}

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
    // The shift moves the points only; BuildCustomCurve sets the bounds of the joined curve
    // itself.
    e.xMin *= factor;
    e.xMax *= factor;
    for (YEnvelopePoint& p : e.points)
        p.x = p.x * factor + shift;
}

} // namespace

YADSR::YADSR() : lock(&ownLock)
{
    ReserveStandardCurve();
}

YADSR::YADSR(YSynchronizer& ownerLock) : lock(&ownerLock)
{
    ReserveStandardCurve();
}

YADSR::YADSR(const YADSR& other) : lock(&ownLock)
{
    // The copy guards itself with its own lock, even if the source uses one shared with its owner.
    CopyAll(other);
}

void YADSR::ReserveStandardCurve()
{
    // Reserves room up front so that rebuilding a standard curve does not have to grow the point
    // list.
    curve.points.reserve(StandardCurvePoints);
    computer.Reserve(StandardCurvePoints, 1u << YEnvelopePointMode2);
}

YADSR& YADSR::operator=(const YADSR& other)
{
    if (this != &other) {
        YScopedLock guard(lock);
        CopyAll(other);
    }
    return *this;
}

void YADSR::CopySettings(const YADSR& other)
{
    // Copies the settings alone. The caller must then either run Update or copy the phase ends and
    // the curve as well, as CopyAll does.
    Delay = other.Delay;
    Attack = other.Attack;
    Hold = other.Hold;
    Decay = other.Decay;
    Release = other.Release;
    Sustain = other.Sustain;
    Smoothing = other.Smoothing;
    AttackShape = other.AttackShape;
    DecayShape = other.DecayShape;
    ReleaseShape = other.ReleaseShape;
    timeScale = other.timeScale;
    CustomShape = other.CustomShape;
    EnvelopeAttack = other.EnvelopeAttack;
    EnvelopeRelease = other.EnvelopeRelease;
}

void YADSR::CopyAll(const YADSR& other)
{
    CopySettings(other);
    tDelayEnd = other.tDelayEnd;
    tAttackEnd = other.tAttackEnd;
    tHoldEnd = other.tHoldEnd;
    tDecayEnd = other.tDecayEnd;
    tReleaseStart = other.tReleaseStart;
    tReleaseEnd = other.tReleaseEnd;
    curve = other.curve;
    computer = other.computer;
    linearAttack = other.linearAttack;
    // Assigning a vector need not carry over its spare capacity, so it is reserved again.
    ReserveStandardCurve();
}

void YADSR::Update()
{
    // Copy calls this with the lock already held, so the lock must allow the same thread to enter
    // twice.
    YScopedLock guard(lock);
    if (CustomShape)
        BuildCustomCurve();
    else
        BuildStandardCurve();
    computer.Build(curve);
    // A straight attack lets TriggerVoice compute a position from a level directly instead of
    // searching for it.
    linearAttack = !CustomShape && AttackShape == 0;
}

void YADSR::BuildStandardCurve()
{
    // With a scale of 1000, no delay or hold, attack 0.1, decay 0.2, sustain 0.5 and release 0.3,
    // the attack ends at 100, the decay at 300, and the release runs from 350 to 650. The points
    // are (0, 0), (100, 1), (300, 0.5), (350, 0.5) and (650, 0).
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
    // Without a delay this point would fall on the start point.
    if (tDelayEnd > 0)
        points.push_back(CurvePoint(tDelayEnd, 0, -AttackShape, Smoothing, Smoothing));
    points.push_back(CurvePoint(tAttackEnd, 1, DecayShape, Smoothing, Smoothing));
    if (tHoldEnd - ZeroLevel > tAttackEnd)
        points.push_back(CurvePoint(tHoldEnd, 1, DecayShape, Smoothing, Smoothing));
    // At full sustain there is no decay to draw; the curve stays at 1 until the release starts.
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
    // The attack curve covers everything up to the sustain, so hold and decay end together with it
    // and have no length of their own.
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
        // An attack part ending at 0.6 and a release starting at 1 give a factor of 0.6 for the
        // whole release, so the level does not jump. A release that starts at 0 cannot be scaled
        // this way and is left as it is.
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

void YADSR::SetSampleRate(double rate)
{
    // From here on phase ends and voice positions count samples.
    timeScale = rate;
    Update();
}

void YADSR::Copy(const YADSR& other)
{
    YScopedLock guard(lock);
    // Takes the time scale along with the settings, then rebuilds the curve instead of copying it.
    CopySettings(other);
    Update();
}

void YADSR::Serialize(bool store, YXmlItem& item)
{
    SerializeReal(item, "Attack", Attack, store);
    SerializeReal(item, "Release", Release, store);
    const YString custom("CustomShape");
    if (store) {
        if (CustomShape)
            item.SetAttributeInt(custom, 1);
        else
            item.RemoveAttribute(custom);
    } else {
        // A missing attribute means the standard shape, unlike the numbers, which keep their value
        // when missing.
        CustomShape = item.HasAttribute(custom) && YString::ToInt64(item.GetCachedAttribute()) != 0;
    }
    // Only the fields of the shape in use are written or read; loading a custom shape leaves
    // delay, hold, decay, sustain and the shape values untouched.
    if (CustomShape) {
        YSerializeEnvelope(EnvelopeAttack, *item.GetOrAddSubItem(YString("EnvelopeAttack")), store);
        YSerializeEnvelope(EnvelopeRelease, *item.GetOrAddSubItem(YString("EnvelopeRelease")), store);
    } else {
        SerializeReal(item, "Delay", Delay, store);
        SerializeReal(item, "Hold", Hold, store);
        SerializeReal(item, "Decay", Decay, store);
        SerializeReal(item, "AttackShape", AttackShape, store);
        SerializeReal(item, "DecayShape", DecayShape, store);
        SerializeReal(item, "ReleaseShape", ReleaseShape, store);
        SerializeReal(item, "Sustain", Sustain, store);
        SerializeReal(item, "Smoothing", Smoothing, store);
    }
    if (!store)
        Update();
}

double YADSR::Advance(Voice& voice, int32_t frames)
{
    // The value belongs to the position before the step, so a new voice starts with the curve's
    // first value.
    computer.Rewind(0);
    const double value = computer.GetValue(voice.position);
    if (voice.position < tDecayEnd) {
        voice.position += frames;
    } else if (voice.position < tReleaseStart) {
        // Between decay and release the position stands still while the countdown loses 1 per
        // call. A countdown of 2.5 holds for two calls, and the third moves the voice to the
        // release.
        if (voice.release >= 1)
            voice.release -= 1;
        else
            voice.position = tReleaseStart;
    } else {
        voice.position += frames;
    }
    return value;
}

void YADSR::TriggerVoice(Voice& voice, double offset)
{
    // The voice has not begun to decay, so it simply goes on, and a release already requested is
    // dropped.
    if (voice.position < tHoldEnd) {
        voice.release = Voice::Idle;
        return;
    }
    // The voice has ended, or was not sounding, and starts from the beginning at the offset.
    if (voice.position >= tReleaseEnd) {
        voice.position = offset;
        voice.release = Voice::Idle;
        return;
    }
    // A voice in decay, sustain or release re-enters the attack at the point with its present
    // level, so that the restart makes no jump.
    computer.Rewind(0);
    const double level = computer.GetValue(voice.position);
    const double start = tDelayEnd;
    const double end = tAttackEnd;
    if (IsAttackLinear()) {
        // At level 0.5, with the delay ending at 0 and the attack at 100, the voice continues at
        // 50.
        voice.position = start + level * (end - start);
    } else {
        // The attack rises: halve towards the position with that level.
        double lo = start;
        double hi = end;
        // Twenty halvings narrow the attack to about a millionth of its length: 48000 samples
        // shrink to less than 0.05.
        for (int32_t i = 0; i < AttackSearchSteps; ++i) {
            const double mid = 0.5 * (lo + hi);
            // The midpoints go back and forth, so each query starts from a rewound computer.
            computer.Rewind(0);
            if (computer.GetValue(mid) < level)
                lo = mid;
            else
                hi = mid;
        }
        voice.position = 0.5 * (lo + hi);
    }
    voice.release = Voice::Idle;
}

void YADSR::ReleaseVoice(Voice& voice, double offset)
{
    // The time left until the decay ends is taken off the offset, because the countdown starts
    // only then. With the decay ending at 300, a voice at 100 and an offset of 250 get 250 - 200 =
    // 50. A result below 1 releases the voice as soon as the decay is over. A voice past its
    // release end is left alone.
    if (voice.position < tReleaseEnd)
        voice.release = offset - std::max(tDecayEnd - voice.position, 0.0);
}
