// The wave shaper: the transfer curve in its four coordinate modes against
// the shape evaluated directly, odd symmetry, the identity shape, the mix and
// gain ramps, and the stored shape.
#include "framework/io/YXmlItem.h"
#include "plugins/xandril/XandrilAudioEffectPlugin.h"
#include "plugins/xandril/XandrilDeliverable.h"
#include "tests/plugins/YEffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Plugin = XandrilAudioEffectPlugin;
using Effect = YEffectTest::Effect<Plugin, &XandrilAudioEffectPluginInterface>;
using YEffectTest::Signal;

// A piecewise-linear test shape: (0, 0), (0.25, 0.5), (0.6, 0.7), (1, 0.9)
// (point type 1 with curvature 0 is a straight segment).
void DrawShape(YEnvelope& shape)
{
    // The old points must go first. The pair supplies the two ends, and the inner points are then
    // inserted at 1 and 2 so that x keeps rising.
    shape.points.clear();
    shape.AddPointPair(0.0, 0.9);
    shape.points.insert(shape.points.begin() + 1, YEnvelopePoint(0.25, 0.5));
    shape.points.insert(shape.points.begin() + 2, YEnvelopePoint(0.6, 0.7));
}

double Segments(double x)
{
    // Must match the points in DrawShape. Halfway through the second segment, x = 0.425 gives 0.6;
    // above 1 the last value, 0.9, is returned.
    const double xs[] = {0.0, 0.25, 0.6, 1.0}, ys[] = {0.0, 0.5, 0.7, 0.9};
    for (int i = 0; i < 3; ++i)
        if (x <= xs[i + 1])
            return ys[i] + (ys[i + 1] - ys[i]) * (x - xs[i]) / (xs[i + 1] - xs[i]);
    return ys[3];
}

// The shaped magnitude of each mode, from the shape s.
double ShapedMagnitude(int mode, double m)
{
    // Coordinate, curve, inverse coordinate. In mode 1, m = 0.0625 has the root 0.25, the curve
    // gives 0.5, and squaring makes 0.25.
    switch (mode) {
    case 0: return Segments(m);
    case 1: return std::pow(Segments(std::sqrt(m)), 2);
    case 2: return std::pow(Segments(std::cbrt(m)), 3);
    default: return std::log2(1.0 + Segments(std::exp2(m) - 1.0));
    }
}

TEST(XandrilEffect, DrawnCurveInEveryMode)
{
    // Mono and stereo, in place and into separate buffers: in place, the input is overwritten, so
    // the effect must not read a sample again after writing it.
    const struct
    {
        int32_t rate, channels;
        bool inPlace;
    } layouts[] = {{44100, 1, true}, {48000, 2, false}, {96000, 2, true}};
    for (const auto& layout : layouts) {
        for (int mode = 0; mode < 4; ++mode) {
            SCOPED_TRACE(testing::Message() << layout.rate << " " << layout.channels << " mode " << mode);
            Effect fx(layout.rate, layout.channels);
            DrawShape(fx.plugin->Shape());
            fx.SetItem(Plugin::ShapingMode, mode);
            fx.Set(Plugin::DryWet, 0.7);
            fx.Set(Plugin::InputGain, -3.0);
            fx.Set(Plugin::OutputGain, 2.0);
            fx.plugin->SnapParameters();
            fx.Run(YEffectTest::Noise(layout.channels, 64, 0.1));  // the gains settle
            const Signal in = YEffectTest::LevelSweep(layout.channels, 3000, -50.0, 0.0);
            const Signal out = fx.Run(in, layout.inPlace);
            // Decibels to factors, 10^(dB/20): -3 dB is 10^-0.15 and 2 dB is 10^0.1.
            const double gIn = std::pow(10.0, -0.15), gOut = std::pow(10.0, 0.1);
            for (int32_t c = 0; c < layout.channels; ++c) {
                for (int32_t i = 0; i < 3000; ++i) {
                    const double e = in[c][i] * gIn;
                    const double y = std::copysign(ShapedMagnitude(mode, std::fabs(e)), e);
                    // The dry share is taken after the input gain, and the output gain applies to
                    // the whole mix.
                    ASSERT_NEAR(out[c][i], gOut * (0.7 * y + 0.3 * e), 1e-6) << i;
                }
            }
        }
    }
}

TEST(XandrilEffect, IdentityShapeKeepsTheSignalInEveryMode)
{
    for (int mode = 0; mode < 4; ++mode) {
        Effect fx(44100, 2);
        fx.SetItem(Plugin::ShapingMode, mode);
        fx.Set(Plugin::DryWet, 1.0);
        // At +6 dB a sample of 0.5 becomes about 0.998. Anything above 1 would meet the held end
        // of the curve and no longer come out as the identity.
        fx.Set(Plugin::InputGain, 6.0);
        fx.Set(Plugin::OutputGain, -4.0);
        fx.plugin->SnapParameters();
        fx.Run(YEffectTest::Noise(2, 64, 0.1));
        const Signal in = YEffectTest::Noise(2, 2000, 0.5);
        const Signal out = fx.Run(in);
        // +6 dB in and -4 dB out leave +2 dB, a factor of about 1.259.
        const double k = std::pow(10.0, 0.1);
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < 2000; ++i)
                ASSERT_NEAR(out[c][i], in[c][i] * k, 1e-6) << mode << " " << i;
    }
}

TEST(XandrilEffect, OddSymmetryAndDryOnly)
{
    Effect fx(48000, 1);
    DrawShape(fx.plugin->Shape());
    // Shaped is called directly below, with no audio run in between, so the new points are taken
    // over here.
    fx.plugin->Update();
    for (double e : {0.01, 0.2, 0.5, 0.9})
        EXPECT_EQ(fx.plugin->Shaped(-e), -fx.plugin->Shaped(e));
    // Dry/wet 0: the gained input.
    fx.Set(Plugin::DryWet, 0.0);
    fx.Set(Plugin::InputGain, 3.0);
    fx.plugin->SnapParameters();
    fx.Run(YEffectTest::Noise(1, 64, 0.1));
    const Signal in = YEffectTest::Noise(1, 500, 0.9);
    const Signal out = fx.Run(in);
    // 3 dB is 10^0.15. The drawn curve is far from straight, so any leftover of the wet signal
    // would show.
    for (int32_t i = 0; i < 500; ++i)
        ASSERT_NEAR(out[0][i], in[0][i] * std::pow(10.0, 0.15), 1e-6);
}

// Beyond the last point the curve keeps its last value: above full scale
// the shaper holds the curve's end in every mode.
TEST(XandrilEffect, AboveFullScaleHoldsTheCurvesEnd)
{
    Effect fx(44100, 1);
    DrawShape(fx.plugin->Shape());
    fx.plugin->Update();
    for (int mode = 0; mode < 4; ++mode) {
        fx.SetItem(Plugin::ShapingMode, mode);
        for (double e : {1.0, 1.5, 4.0}) {
            // The curve ends at 0.9, and each mode maps that back in its own way: 0.9, 0.9
            // squared, 0.9 cubed, and log2(1 + 0.9).
            const double end = mode == 0 ? 0.9 : mode == 1 ? 0.81 : mode == 2 ? 0.729 : std::log2(1.9);
            EXPECT_NEAR(fx.plugin->Shaped(e), e == 1.0 ? ShapedMagnitude(mode, 1.0) : end, 1e-12) << mode << " " << e;
            EXPECT_NEAR(fx.plugin->Shaped(-e), -fx.plugin->Shaped(e), 1e-15);
        }
    }
}

TEST(XandrilEffect, ChangesRampAcrossOneBlock)
{
    Effect fx(44100, 2);
    fx.SetItem(Plugin::ShapingMode, 0);
    DrawShape(fx.plugin->Shape());
    fx.plugin->Update();
    // Set after Update and without SnapParameters, so the next run has to ramp from the old values
    // to these.
    fx.Set(Plugin::InputGain, 6.0);
    fx.Set(Plugin::DryWet, 0.0);
    const Signal in = YEffectTest::Noise(2, 128, 0.4);
    // The block length equals the signal length, so the ramp covers exactly this one run.
    const Signal out = fx.Run(in, false, 128);
    const double g0 = 1.0, g1 = std::pow(10.0, 0.3);
    for (int32_t i = 0; i < 128; ++i) {
        // The mix starts at its initial 0.5 and the gain at 1. Step i / 128 never reaches the
        // target inside the block: at i = 64 the mix is 0.25, and at 127 it is still about 0.004.
        const double a = 0.5 + i * (0.0 - 0.5) / 128, g = g0 + i * (g1 - g0) / 128;
        for (int32_t c = 0; c < 2; ++c) {
            const double e = in[c][i] * g;
            const double y = std::copysign(Segments(std::fabs(e)), e);
            ASSERT_NEAR(out[c][i], a * y + (1 - a) * e, 1e-6) << i;
        }
    }
}

TEST(XandrilEffect, StateKeepsTheShape)
{
    // Declared outside the inner scope so that it outlives the first effect; the second one can
    // know the shape only from here.
    YXmlItem stored("state");
    {
        Effect fx(44100, 2);
        DrawShape(fx.plugin->Shape());
        fx.SetItem(Plugin::ShapingMode, 3);
        fx.plugin->StoreParameters(stored);
    }
    Effect fx(44100, 2);
    fx.plugin->LoadParameters(stored);
    EXPECT_EQ(fx.plugin->Descriptor(Plugin::ShapingMode).enumeration.value, 3);
    ASSERT_EQ(fx.plugin->Shape().PointCount(), 4);
    // Checks curve and mode together, since the expected value uses mode 3 with the drawn points.
    EXPECT_NEAR(fx.plugin->Shaped(0.25), ShapedMagnitude(3, 0.25), 1e-12);

    // One point is no curve: the identity comes back.
    YXmlItem single("state");
    // Loaded over the four-point shape, which must not survive either. The result 0.4 for 0.4
    // holds in each of the four modes, so the mode after loading does not matter.
    single.AddSubItem("graph")->AddSubItem("Point")->SetAttribute("y", "0.3");
    fx.plugin->LoadParameters(single);
    ASSERT_EQ(fx.plugin->Shape().PointCount(), 2);
    EXPECT_NEAR(fx.plugin->Shaped(0.4), 0.4, 1e-12);
}

} // namespace
