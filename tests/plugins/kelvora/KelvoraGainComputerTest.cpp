// The gain computer: its static curves against the geometric reference, the
// knees' continuity, the edge cases of its set-up, the detector's time
// constants and the SSE2 form against the plain one.
#include "plugins/kelvora/KelvoraGainComputer.h"
#include "tests/plugins/kelvora/KelvoraReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Computer = KelvoraGainComputer;
using KelvoraTest::ReferenceCurve;

struct CurveCase
{
    double threshold, ratio;
    int kneeMode;
    double kneeSize;
    bool maximize;
};

const CurveCase kCurves[] = {
    {0.5, 1.8, 0, 0.25, false}, {0.5, 1.8, 1, 0.25, false}, {0.5, 1.8, 2, 0.25, false},
    {0.2, 4.0, 0, 0.5, false},  {0.2, 4.0, 1, 0.5, false},  {0.2, 4.0, 2, 0.5, false},
    {0.8, 20.0, 2, 1.0, false}, {0.8, 20.0, 1, 1.0, true},  {0.1, 2.5, 2, 0.1, true},
    {0.7, 1.2, 2, 0.0, false},  {0.3, 10.0, 2, 0.8, true},  {0.9, 3.0, 1, 0.05, false},
};

Computer::Settings SettingsOf(const CurveCase& c)
{
    Computer::Settings s;
    s.threshold = c.threshold;
    s.ratio = c.ratio;
    s.kneeMode = c.kneeMode;
    s.kneeSize = c.kneeSize;
    s.maximize = c.maximize;
    return s;
}

TEST(KelvoraGainComputer, CurvesFollowTheGeometricReference)
{
    const YEnvelope unused;
    for (const CurveCase& c : kCurves) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << " ratio " << c.ratio << " knee "
                                        << c.kneeMode << " size " << c.kneeSize << " maximize " << c.maximize);
        Computer computer;
        Computer::Settings s = SettingsOf(c);
        s.gain = 3.0;
        s.outputGain = -5.0;
        computer.SetUp(s, 48000.0, unused);
        const ReferenceCurve reference(c.threshold, c.ratio, c.kneeMode, c.kneeSize, c.maximize);
        const double gains = std::pow(10.0, 3.0 / 20.0) * std::pow(10.0, -5.0 / 20.0);
        for (int i = 1; i <= 2000; ++i) {
            const double x = i / 1600.0;  // up to 1.25 (above 0 dBFS)
            EXPECT_NEAR(computer.OutputAt(x), reference.Out(x), 1e-12 * std::max(1.0, reference.Out(x))) << x;
            const double g = computer.GainAt(x);
            EXPECT_NEAR(g, reference.GainFactor(x) * gains, 1e-11 * g) << x;
        }
        // 0 dBFS in gives F (1 with maximize).
        EXPECT_NEAR(computer.OutputAt(1.0), c.maximize ? 1.0 : reference.F, 1e-12);
    }
}

TEST(KelvoraGainComputer, KneesJoinBothStraightPartsContinuouslyAndSmoothly)
{
    const YEnvelope unused;
    for (const CurveCase& c : kCurves) {
        if (c.kneeMode == 0 || c.kneeSize == 0.0)
            continue;
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << " ratio " << c.ratio << " knee "
                                        << c.kneeMode);
        Computer computer;
        computer.SetUp(SettingsOf(c), 44100.0, unused);
        const double h = 1e-9;
        for (double end : {computer.k0, computer.k1}) {
            const double g = computer.GainAt(end + h);
            EXPECT_NEAR(computer.OutputAt(end - h), computer.OutputAt(end + h), 1e-7 * computer.M);
            // A knee start raised to 1e-20 leaves the chord from (almost) the
            // origin: the output is continuous there, the gain is not.
            if (end != 1e-20) {
                EXPECT_NEAR(computer.GainAt(end - h), g, 1e-6 * g);
            }
        }
        if (c.kneeMode == 2) {
            // The circle leaves with the slopes of the two straight parts.
            const double d = 1e-7;
            auto slope = [&](double x) { return (computer.OutputAt(x + d) - computer.OutputAt(x - d)) / (2 * d); };
            EXPECT_NEAR(slope(computer.k0 + 2 * d), computer.M, 1e-4 * computer.M);
            EXPECT_NEAR(slope(computer.k1 - 2 * d), computer.M * computer.S, 1e-4 * computer.M);
        }
    }
}

TEST(KelvoraGainComputer, SetUpEdgeCases)
{
    const YEnvelope unused;
    Computer::Settings s;
    Computer computer;

    // Threshold 1: the identity.
    s.threshold = 1.0;
    s.ratio = 5.0;
    s.kneeMode = Computer::Soft;
    computer.SetUp(s, 44100.0, unused);
    EXPECT_EQ(computer.S, 1.0);
    EXPECT_EQ(computer.O, 0.0);
    EXPECT_EQ(computer.Q, 1.0);
    EXPECT_EQ(computer.ActiveCurve(), Computer::Curve::Hard);
    for (double x : {0.1, 0.5, 1.0, 1.5})
        EXPECT_DOUBLE_EQ(computer.OutputAt(x), x);

    // Ratio 1 without the custom shape: a plain gain stage, detectors zeroed.
    s = Computer::Settings();
    computer.GetDetector(3) = {0.5, 0.7};
    s.ratio = 1.0;
    computer.SetUp(s, 44100.0, unused);
    EXPECT_TRUE(computer.SimpleGain());
    EXPECT_EQ(computer.GetDetector(3).p, 0.0);
    EXPECT_EQ(computer.GetDetector(3).e, 0.0);
    s.customShape = true;
    computer.SetUp(s, 44100.0, unused);
    EXPECT_FALSE(computer.SimpleGain());

    // A knee reaching below zero starts at 1e-20.
    s = Computer::Settings();
    s.threshold = 0.01;
    s.kneeMode = Computer::Linear;
    s.kneeSize = 1.0;
    computer.SetUp(s, 44100.0, unused);
    EXPECT_EQ(computer.k0, 1e-20);

    // Unity gains, no maximize: no gain below the threshold.
    s = Computer::Settings();
    computer.SetUp(s, 44100.0, unused);
    EXPECT_EQ(computer.R, 1.0);
    EXPECT_EQ(computer.GainAt(0.2), 1.0);
    EXPECT_DOUBLE_EQ(computer.T, 0.25);
    EXPECT_DOUBLE_EQ(computer.F, std::pow(0.25, 1.0 - 1.0 / 1.8));

    // The knee mode is reported once per change, and again after a format.
    EXPECT_FALSE(computer.SetUp(s, 44100.0, unused));
    s.kneeMode = Computer::Soft;
    EXPECT_TRUE(computer.SetUp(s, 44100.0, unused));
    EXPECT_FALSE(computer.SetUp(s, 44100.0, unused));
    computer.ResetFormat();
    EXPECT_TRUE(computer.SetUp(s, 44100.0, unused));

    // No rate, no set-up.
    s.threshold = 0.1;
    computer.SetUp(s, 0.5, unused);
    EXPECT_DOUBLE_EQ(computer.T, 0.25);
}

TEST(KelvoraGainComputer, CustomShapeMapsSquareRootAmplitudes)
{
    YEnvelope shape;
    shape.AddPointPair(0.0, 1.0);
    shape.points.insert(shape.points.begin() + 1, YEnvelopePoint(0.5, 0.25));
    Computer::Settings s;
    s.customShape = true;
    s.gain = 6.0;
    s.maximize = true;  // ignored by the custom shape
    Computer computer;
    computer.SetUp(s, 44100.0, shape);
    const double gains = std::pow(10.0, 0.3);
    EXPECT_EQ(computer.ActiveCurve(), Computer::Curve::CustomShape);
    EXPECT_DOUBLE_EQ(computer.R, gains);
    // At u = sqrt(x) = 0.5 the shape gives 0.25: out = 0.0625 for x = 0.25.
    EXPECT_NEAR(computer.GainAt(0.25), 0.0625 / 0.25 * gains, 1e-12);
    // From the end of the shape backwards: the cursor rewinds.
    EXPECT_NEAR(computer.GainAt(1.0), gains, 1e-12);
    EXPECT_NEAR(computer.GainAt(0.0625), 0.125 * 0.125 / 0.0625 * gains, 1e-12);
    EXPECT_EQ(computer.GainAt(0.0), computer.R);
}

// Step and burst responses of the detector against its time constants:
// each stage reaches 1 - 1/e of a step in its time, and falls to 1/e.
TEST(KelvoraGainComputer, DetectorFollowsItsTimeConstants)
{
    const YEnvelope unused;
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(rate);
        Computer computer;
        Computer::Settings s;
        s.attack = 0.01;
        s.release = 0.05;
        s.rmsLength = 0.0;
        computer.SetUp(s, rate, unused);
        Computer::Detector d;
        const double x = 0.36;  // power of an amplitude of 0.6
        const int attackSamples = static_cast<int>(std::lround(0.01 * rate));
        for (int i = 0; i < attackSamples; ++i)
            computer.DetectEnvelope(x, d);
        EXPECT_NEAR(d.e, 0.6 * (1.0 - std::exp(-attackSamples / (0.01 * rate))), 1e-6);
        for (int i = 0; i < 20 * attackSamples; ++i)
            computer.DetectEnvelope(x, d);
        EXPECT_NEAR(d.e, 0.6, 1e-6);
        const int releaseSamples = static_cast<int>(std::lround(0.05 * rate));
        for (int i = 0; i < releaseSamples; ++i)
            computer.DetectEnvelope(0.0, d);
        EXPECT_NEAR(d.e, 0.6 * std::exp(-releaseSamples / (0.05 * rate)), 1e-6);

        // The RMS stage alone (attack and release 0): the power reaches
        // 1 - 1/e of the step after the RMS length.
        s.attack = s.release = 0.0;
        s.rmsLength = 0.002;
        computer.SetUp(s, rate, unused);
        d = Computer::Detector();
        const int rmsSamples = static_cast<int>(std::lround(0.002 * rate));
        for (int i = 0; i < rmsSamples; ++i)
            computer.DetectEnvelope(x, d);
        EXPECT_NEAR(d.p, x * (1.0 - std::exp(-rmsSamples / (0.002 * rate))), 1e-6);
        EXPECT_NEAR(d.e, std::sqrt(d.p), 1e-12);

        // Decay without input equals detecting silence.
        Computer::Detector a = d, b = d;
        computer.DecayDetector(a, 1000);
        for (int i = 0; i < 1000; ++i)
            computer.DetectEnvelope(0.0, b);
        EXPECT_EQ(a.p, b.p);
        EXPECT_EQ(a.e, b.e);
    }
}

TEST(KelvoraGainComputer, ZeroTimesFollowTheInstantaneousPower)
{
    const YEnvelope unused;
    Computer computer;
    Computer::Settings s;
    s.attack = s.release = s.rmsLength = 0.0;
    computer.SetUp(s, 44100.0, unused);
    EXPECT_EQ(computer.cAttack, 0.0);
    EXPECT_EQ(computer.cRms, 0.0);
    EXPECT_EQ(computer.cRmsComplement, 1.0);
    Computer::Detector d;
    for (double x : {0.25, 0.01, 0.81, 0.0}) {
        computer.DetectEnvelope(x, d);
        EXPECT_NEAR(d.e, std::sqrt(x), 1e-7);
    }
}

TEST(KelvoraGainComputer, SSE2FormEqualsThePlainForm)
{
    const YEnvelope unused;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> level(0.0, 1.0);
    for (double rms : {0.0, 0.001, 0.03}) {
        Computer computer;
        Computer::Settings s;
        s.rmsLength = rms;
        s.attack = 0.002;
        s.release = 0.02;
        computer.SetUp(s, 48000.0, unused);
        Computer::Detector plain[2], packed[2];
        for (int i = 0; i < 20000; ++i) {
            // Bursts and silences, so both coefficients are taken.
            const bool loud = (i / 3000) % 2 == 0;
            const double x0 = loud ? level(random) : 0.0;
            const double x1 = (i / 1700) % 2 == 0 ? level(random) * 0.3 : 0.0;
            computer.DetectEnvelope(x0, plain[0]);
            computer.DetectEnvelope(x1, plain[1]);
            computer.DetectEnvelopesSSE2(x0, x1, packed[0], packed[1]);
            ASSERT_EQ(plain[0].p, packed[0].p) << i;
            ASSERT_EQ(plain[0].e, packed[0].e) << i;
            ASSERT_EQ(plain[1].p, packed[1].p) << i;
            ASSERT_EQ(plain[1].e, packed[1].e) << i;
        }
    }
}

TEST(KelvoraGainComputer, IntersectLines)
{
    double x = 0, y = 0;
    YIntersectLines(0, 0, 1, 1, 2, 0, -1, 1, x, y);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 1.0);
    YIntersectLines(0, 0, 1, 1, 0, 1, 2, 2, x, y);
    EXPECT_EQ(x, 1.7e308);
    EXPECT_EQ(y, 1.7e308);
}

} // namespace
