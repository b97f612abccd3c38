/*
 * Checks an attack, decay, sustain and release envelope from its settings to the values it yields.
 * Update turns the stage times, levels and shapes into curve points and stage marks, and the
 * computer evaluates that curve at a given time. The first tests compare points and values for
 * plain, shaped, smoothed and drawn stages; the later ones step a voice through the marks and pass
 * the settings through an XML item. Settings changed by hand reach the curve with the next Update,
 * and the tests rewind the computer before asking for an earlier time.
 */
#include "framework/dsp/YADSR.h"

#include "framework/core/YSynchronizer.h"
#include "framework/core/YString.h"
#include "framework/io/YXmlItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

// The fourth-order curve of a "Mode 2" segment, normalised to 0 ... 1.
double FourthOrder(double s, double u)
{
    // A positive s bends the curve below the straight line; a negative one gives the same bend
    // turned by half a circle about the middle, so it lies above. At u = 0.5, s = 0.4 gives 0.025
    // + 0.3 = 0.325 and s = -0.5 gives 1 - 0.28125 = 0.71875.
    if (s > 0)
        return s * std::pow(u, 4) + (1 - s) * u;
    return s * std::pow(u, 4) - 4 * s * std::pow(u, 3) + 6 * s * u * u + (1 - 3 * s) * u;
}

void ExpectXs(const YEnvelope& e, const std::vector<double>& xs)
{
    ASSERT_EQ(e.PointCount(), static_cast<int32_t>(xs.size()));
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(e.points[i].x, xs[i], 1e-12) << i;
}

} // namespace

TEST(YADSR, WithoutDelayOrSustainLevelThereAreNoSuchPoints)
{
    YADSR adsr;
    adsr.Attack = 1;
    adsr.Decay = 0.5;
    adsr.Release = 2;
    adsr.Sustain = 1;
    adsr.Update();
    // The release starts 0.05 after the decay end: 1 + 0.5 + 0.05 = 1.55, then 2 more for the
    // release itself. With Sustain at 1 the decay end at 1.5 stays a mark without a point.
    ExpectXs(adsr.curve, {0, 1, 1.55, 3.55});
    EXPECT_DOUBLE_EQ(adsr.tDecayEnd, 1.5);
    EXPECT_DOUBLE_EQ(adsr.curve.xMax, 3.55);
    EXPECT_NEAR(adsr.computer.GetValue(0.5), 0.5, 1e-12);
    EXPECT_NEAR(adsr.computer.GetValue(1.2), 1, 1e-12);
    EXPECT_NEAR(adsr.computer.GetValue(2.55), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(adsr.computer.ZeroFrom(), 3.55);
}

TEST(YADSR, FullCurveWithShapes)
{
    YADSR adsr;
    adsr.Delay = 0.2;
    adsr.Attack = 1;
    adsr.Hold = 0.3;
    adsr.Decay = 0.5;
    adsr.Sustain = 0.5;
    adsr.Release = 1;
    adsr.AttackShape = 0.5;
    adsr.DecayShape = 0.4;
    adsr.ReleaseShape = -0.6;
    adsr.timeScale = 2;
    adsr.Update();
    // All times are doubled by timeScale, the gap before the release too: delay, attack, hold and
    // decay add up to 2 and so end at 4.0, followed by 0.1 and 2.
    ExpectXs(adsr.curve, {0, 0.4, 2.4, 3.0, 4.0, 4.1, 6.1});
    const std::vector<double> ys = {0, 0, 1, 1, 0.5, 0.5, 0};
    // A point's c bends the segment that starts there. The attack shape arrives with its sign
    // turned, 0.5 as -0.5, while decay and release keep theirs.
    const std::vector<double> cs = {-0.5, -0.5, 0.4, 0.4, 0, -0.6, 0};
    for (size_t i = 0; i < ys.size(); ++i) {
        EXPECT_DOUBLE_EQ(adsr.curve.points[i].y, ys[i]) << i;
        EXPECT_DOUBLE_EQ(adsr.curve.points[i].c, cs[i]) << i;
        EXPECT_EQ(adsr.curve.points[i].type, YEnvelopePointMode2);
        EXPECT_EQ(adsr.curve.points[i].flags, 0u);
    }

    YEnvelopeComputer& c = adsr.computer;
    EXPECT_DOUBLE_EQ(c.GetValue(0.2), 0);
    EXPECT_NEAR(c.GetValue(1.4), FourthOrder(-0.5, 0.5), 1e-12);   // attack
    EXPECT_NEAR(c.GetValue(3.5), 1 - 0.5 * FourthOrder(0.4, 0.5), 1e-12);  // decay
    EXPECT_NEAR(c.GetValue(4.05), 0.5, 1e-12);
    EXPECT_NEAR(c.GetValue(5.1), 0.5 - 0.5 * FourthOrder(-0.6, 0.5), 1e-12);  // release
    EXPECT_DOUBLE_EQ(c.GetValue(10), 0);
    EXPECT_DOUBLE_EQ(c.ZeroFrom(), 6.1);
}

TEST(YADSR, SmoothingRoundsTheCorners)
{
    YADSR adsr;
    adsr.Attack = 1;
    adsr.Decay = 1;
    adsr.Sustain = 0.5;
    adsr.Release = 1;
    adsr.Smoothing = 0.5;
    adsr.Update();
    EXPECT_DOUBLE_EQ(adsr.curve.points[1].SmoothX1, 0.5);
    EXPECT_DOUBLE_EQ(adsr.curve.points[2].SmoothX2, 0);
    // The peak at x = 1 is rounded below 1; far from the corner the lines hold.
    const double peak = adsr.computer.GetValue(1.0);
    EXPECT_LT(peak, 0.99);
    EXPECT_GT(peak, 0.5);
    adsr.computer.Rewind(0.2);
    EXPECT_NEAR(adsr.computer.GetValue(0.2), 0.2, 1e-12);
}

TEST(YADSR, CustomShapesAreStretchedAndJoined)
{
    YADSR adsr;
    adsr.CustomShape = true;
    adsr.Attack = 2;
    adsr.Release = 4;
    adsr.EnvelopeAttack.points = {YEnvelopePoint(0, 0, YEnvelopePointMode2, 0), YEnvelopePoint(1, 0.8, YEnvelopePointMode2, 0)};
    adsr.EnvelopeRelease.points = {YEnvelopePoint(0, 1, YEnvelopePointMode2, 0), YEnvelopePoint(0.5, 0.5, YEnvelopePointMode2, 0),
                                   YEnvelopePoint(1, 0, YEnvelopePointMode2, 0)};
    adsr.Update();
    EXPECT_DOUBLE_EQ(adsr.tAttackEnd, 2);
    EXPECT_DOUBLE_EQ(adsr.tHoldEnd, 2);
    EXPECT_DOUBLE_EQ(adsr.tReleaseStart, 2.05);
    EXPECT_DOUBLE_EQ(adsr.tReleaseEnd, 6.05);
    // Drawn x values are stretched by the stage time: 0.5 of the release falls at 2.05 + 0.5 x 4 =
    // 4.05. The release levels are scaled to join the attack, so the drawn 0.5 becomes 0.8 x 0.5 =
    // 0.4.
    ExpectXs(adsr.curve, {0, 2, 2.05, 4.05, 6.05});
    // The release starts at the attack's last level, 0.8.
    EXPECT_NEAR(adsr.curve.points[2].y, 0.8, 1e-12);
    EXPECT_NEAR(adsr.curve.points[3].y, 0.4, 1e-12);
    EXPECT_NEAR(adsr.computer.GetValue(1), 0.4, 1e-12);
    EXPECT_NEAR(adsr.computer.GetValue(3.05), 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(adsr.computer.ZeroFrom(), 6.05);

    // Empty drawn shapes do not break the update.
    YADSR empty;
    empty.CustomShape = true;
    empty.Attack = 1;
    EXPECT_NO_THROW(empty.Update());
}

TEST(YADSR, UpdateHoldsAndReleasesTheOwnersLock)
{
    YLock lock;
    YADSR adsr(lock);
    adsr.Attack = 1;
    adsr.Update();
    int32_t result = -1;
    // The lock is tried from another thread, since a lock that its holder may take again would
    // look free from this one. Result 0 means it was taken, and the join makes result readable
    // here.
    std::thread other([&] {
        result = lock.Acquire(0);
        if (result == 0)
            lock.Release();
    });
    other.join();
    EXPECT_EQ(result, 0);
}

namespace {

// An ADSR in samples at 1 kHz: attack 10, decay 10 to 0.5, sustain end 60,
// release 20.
YADSR Voiced()
{
    YADSR a;
    a.Attack = 0.01;
    a.Decay = 0.01;
    a.Sustain = 0.5;
    a.Release = 0.02;
    a.SetSampleRate(1000);
    return a;
}

} // namespace

TEST(YADSR, AVoiceRunsTheStagesAndHoldsTheSustainForItsCountdown)
{
    YADSR a = Voiced();
    YADSR::Voice v;
    EXPECT_DOUBLE_EQ(a.Advance(v, 1), 0.0);  // idle
    a.TriggerVoice(v, 0);
    std::vector<double> values;
    // Advance yields the level at the current position and then steps, so values[i] belongs to
    // sample i; sample 15 is halfway down the decay from 1 to 0.5, hence 0.75.
    for (int i = 0; i < 30; ++i)
        values.push_back(a.Advance(v, 1));
    for (int i = 0; i <= 10; ++i)
        EXPECT_NEAR(values[static_cast<size_t>(i)], i / 10.0, 1e-9) << i;
    EXPECT_NEAR(values[15], 0.75, 1e-9);
    EXPECT_NEAR(values[25], 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(v.position, a.tDecayEnd);  // held at the sustain start
    // A release with offset 3 holds three more evaluations, then runs out.
    a.ReleaseVoice(v, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a.Advance(v, 1), 0.5, 1e-9);
    EXPECT_NEAR(a.Advance(v, 1), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(v.position, a.tReleaseStart);
    // This call steps 10 of the release's 20 samples, so the next one reads 0.5 x 10 / 20 = 0.25
    // and leaves the voice one sample further.
    a.Advance(v, 10);
    EXPECT_NEAR(a.Advance(v, 1), 0.25, 1e-9);
    // Re-triggered in the release, the voice re-enters the attack at the
    // level of its position (one frame on: 0.5 x 9 / 20).
    a.TriggerVoice(v, 0);
    EXPECT_NEAR(v.position, a.tDelayEnd + 0.225 * (a.tAttackEnd - a.tDelayEnd), 1e-9);
    // In the attack a trigger restarts nothing; a finished voice starts at the offset.
    const double at = v.position;
    a.TriggerVoice(v, 0);
    EXPECT_DOUBLE_EQ(v.position, at);
    v.position = a.tReleaseEnd + 1;
    a.TriggerVoice(v, 4);
    EXPECT_DOUBLE_EQ(v.position, 4);
}

TEST(YADSR, AShapedAttackIsReEnteredAtTheSameLevel)
{
    YADSR a = Voiced();
    a.AttackShape = 0.7;
    a.Update();
    YADSR::Voice v;
    v.position = a.tReleaseStart + 5;
    v.release = YADSR::Voice::Idle;
    // Five of 20 samples into the release the level is 0.5 x 15 / 20 = 0.375. Both levels are read
    // after a rewind, as the second position lies before the first.
    a.computer.Rewind(0);
    const double level = a.computer.GetValue(v.position);
    a.TriggerVoice(v, 0);
    ASSERT_LT(v.position, a.tAttackEnd);
    a.computer.Rewind(0);
    EXPECT_NEAR(a.computer.GetValue(v.position), level, 1e-4);
}

TEST(YADSR, SerializeWritesTheKeysOfItsForm)
{
    YADSR a = Voiced();
    a.Hold = 0.2;
    YXmlItem item(YString("MIDIEnvelope"));
    a.Serialize(true, item);
    for (const char* key : {"Attack", "Release", "Delay", "Hold", "Decay", "AttackShape", "DecayShape", "ReleaseShape",
                            "Sustain", "Smoothing"})
        EXPECT_TRUE(item.HasAttribute(YString(key))) << key;
    EXPECT_FALSE(item.HasAttribute(YString("CustomShape")));
    YADSR b;
    b.timeScale = 1000;
    b.Serialize(false, item);
    EXPECT_DOUBLE_EQ(b.Hold, 0.2);
    EXPECT_DOUBLE_EQ(b.Sustain, 0.5);
    // Hold was set on a without an Update, so a's marks lack it, while reading b rebuilt its marks
    // with 0.2 x 1000 = 200 samples more.
    EXPECT_DOUBLE_EQ(b.tReleaseEnd, a.tReleaseEnd + 200);
    // Custom: the two drawn parts only; the stage keys go.
    a.CustomShape = true;
    a.EnvelopeAttack.AddPointPair(0.0, 1.0);
    a.EnvelopeRelease.AddPointPair(1.0, 0.0);
    YXmlItem custom(YString("MIDIEnvelope"));
    a.Serialize(true, custom);
    EXPECT_TRUE(custom.HasAttribute(YString("CustomShape")));
    EXPECT_FALSE(custom.HasAttribute(YString("Hold")));
    EXPECT_TRUE(custom.HasSubItem(YString("EnvelopeAttack")));
    EXPECT_TRUE(custom.HasSubItem(YString("EnvelopeRelease")));
    // A missing attribute keeps its field.
    YADSR c;
    c.Hold = 0.3;
    YXmlItem partial(YString("MIDIEnvelope"));
    partial.SetAttribute(YString("Attack"), YString("0.5"));
    c.Serialize(false, partial);
    EXPECT_DOUBLE_EQ(c.Attack, 0.5);
    EXPECT_DOUBLE_EQ(c.Hold, 0.3);
}
