// The limiter: its seven saturation curves against their closed forms, the
// dry/wet and even-harmonics mix with its clamp, ramps, the Chebyshev
// harmonics against cos(n acos x), the disabled mode, the output gain and
// the legacy gain key.
#include "framework/io/YXmlItem.h"
#include "plugins/gorveth/GorvethAudioEffectPlugin.h"
#include "plugins/gorveth/GorvethDeliverable.h"
#include "tests/plugins/YEffectTestSupport.h"
#include "tests/plugins/gorveth/GorvethReference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

using Plugin = GorvethAudioEffectPlugin;
using Effect = YEffectTest::Effect<Plugin, &GorvethAudioEffectPluginInterface>;
using YEffectTest::Signal;

using GorvethTest::ReferenceSaturator;

// The threshold control is squared to give the knee, so 0.8 puts it at 0.64 and 1e-3 at 1e-6,
// where almost the whole range is curved. The reference therefore gets threshold * threshold, here
// and in the tests below.
TEST(GorvethEffect, SaturationCurvesFollowTheirClosedForms)
{
    for (int mode = 0; mode < 7; ++mode) {
        for (double threshold : {0.8, 0.5, 0.3, 1e-3}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " threshold " << threshold);
            Effect fx(44100, 1);
            fx.Set(Plugin::Threshold, threshold);
            fx.SetItem(Plugin::Mode, mode);
            const ReferenceSaturator reference(mode, threshold * threshold);
            // Steps of 0.005 from -1.5 to 1.5 cover both polarities, zero, exactly +-1 (i = +-200)
            // and the flat part beyond full scale.
            for (int i = -300; i <= 300; ++i) {
                const double a = i / 200.0;
                ASSERT_NEAR(fx.plugin->Saturate(a), reference(a), 1e-12) << a;
            }
            // The scale is chosen so that the curve arrives at 1 just as the input does. A wrong
            // scale would show as a jump between this value and the exact 1.0 that inputs from
            // full scale upwards give.
            EXPECT_NEAR(fx.plugin->Saturate(1.0 - 1e-12), 1.0, 1e-9);
            EXPECT_EQ(fx.plugin->Saturate(1.0), 1.0);
            EXPECT_EQ(fx.plugin->Saturate(-7.0), -1.0);
            // Linear below the knee, continuous at it.
            const double T = threshold * threshold;
            EXPECT_NEAR(fx.plugin->Saturate(T - 1e-12), fx.plugin->Saturate(T + 1e-12), 1e-9);
            // Below the knee the curve is a plain factor. For mode 0 at threshold 0.8 the knee is
            // 0.64, the curve adds 0.36 * 2 / pi = 0.229 by full scale, and the factor is 1 /
            // 0.869 = 1.1505, so an input of 0.32 gives about 0.368.
            EXPECT_NEAR(fx.plugin->GraphValue(0.5 * T), 0.5 * T * reference.scale, 1e-15);
        }
    }
}

struct MixCase
{
    // dryWet weighs the saturated signal against the gained input, with 1 leaving no dry part.
    // even weighs the squared difference between the two.
    double dryWet, even;
};

TEST(GorvethEffect, DryWetAndEvenHarmonicsMixThenClamp)
{
    // The first case is the only one for which no clamp is expected. The last is fully dry, so the
    // clamp alone limits what the input gain lifts above full scale.
    const MixCase cases[] = {{1.0, 0.0}, {0.5, 0.0}, {1.0, 0.5}, {0.3, 2.0}, {0.0, 0.0}};
    const struct
    {
        int32_t rate, channels;
        bool inPlace;
    } layouts[] = {{44100, 1, true}, {48000, 2, false}, {96000, 2, true}};
    for (const auto& layout : layouts) {
        for (const MixCase& c : cases) {
            SCOPED_TRACE(testing::Message() << layout.rate << " " << layout.channels << " wet " << c.dryWet
                                            << " even " << c.even);
            Effect fx(layout.rate, layout.channels);
            fx.Set(Plugin::Gain, 4.0);
            fx.Set(Plugin::Threshold, 0.6);
            fx.Set(Plugin::DryWet, c.dryWet);
            fx.Set(Plugin::EvenHarmonics, c.even);
            // Without this the new values would ramp in from the old ones over the first block,
            // and the steady formula below would not hold there.
            fx.plugin->SnapParameters();
            const Signal in = YEffectTest::LevelSweep(layout.channels, 2000, -30.0, 6.0);
            const Signal out = fx.Run(in, layout.inPlace);
            // Mode is left at its default, curve 0, and 0.36 is the threshold 0.6 squared.
            const ReferenceSaturator sat(0, 0.36);
            const double gIn = std::pow(10.0, 0.2);
            // A fully wet mix without the even term is the curve itself, which never leaves +-1. A
            // dry part or an even term can push the sum past that, and only then is the clamp
            // expected.
            const bool clamps = c.dryWet != 1.0 || c.even > 0.00001;
            for (int32_t ch = 0; ch < layout.channels; ++ch) {
                for (int32_t i = 0; i < 2000; ++i) {
                    const double a = in[ch][i] * gIn, b = sat(a);
                    // With a = 0.5, b = 0.6, even = 0.5 and dryWet = 0.5, the even term adds 0.01
                    // * 0.5, giving 0.605, and the mix is 0.3025 + 0.25 = 0.5525. The term is a
                    // square, so it adds upwards for negative samples too.
                    double y = (b + (b - a) * (b - a) * c.even) * c.dryWet + a * (1.0 - c.dryWet);
                    if (clamps)
                        y = std::clamp(y, -1.0, 1.0);
                    ASSERT_NEAR(out[ch][i], y, 1e-6) << i;
                }
            }
        }
    }
}

// Process (the saturator's block form, without branches) against the
// per-sample formula on the scalar curve, for every mode over noise, tones,
// a level sweep, silence, full scale and a NaN sample, in blocks that end
// inside and beside the block form's pieces.
TEST(GorvethEffect, ProcessEqualsThePerSampleCurve)
{
    // 1500 is a multiple of none of the block lengths used below (512, 301 and 7), so the signal
    // does not divide into whole blocks.
    const int32_t frames = 1500;
    Signal toneAndNoise = YEffectTest::Sine(2, frames, 441.0, 48000.0, 0.4);
    const Signal noise = YEffectTest::Noise(2, frames, 0.4, 11);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < frames; ++i)
            toneAndNoise[c][i] += noise[c][i];
    Signal fullScale(2, std::vector<float>(frames));
    // A square wave that changes sign every 7 frames: 0 to 6 are +1, 7 to 13 are -1. At 0 dB it
    // meets the curve exactly at its end point, and with more gain it lies beyond it.
    for (int32_t i = 0; i < frames; ++i)
        fullScale[0][i] = fullScale[1][i] = (i / 7) % 2 != 0 ? -1.0f : 1.0f;
    Signal withNaN = YEffectTest::Noise(2, frames, 1.0, 5);
    // One bad sample in one channel. Its neighbours and the other channel are still compared, so
    // the NaN must not spread to them.
    withNaN[0][700] = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        Signal in;
    } signals[] = {
        {"noise", YEffectTest::Noise(2, frames, 1.0, 3)},
        {"tone", YEffectTest::Sine(2, frames, 441.0, 48000.0, 0.5)},
        {"tone+noise", toneAndNoise},
        {"sweep", YEffectTest::LevelSweep(2, frames, -60.0, 6.0)},
        {"silence", Signal(2, std::vector<float>(frames))},
        {"full scale", fullScale},
        {"NaN", withNaN},
    };
    const struct
    {
        double gain, dryWet, even;
        int32_t block;
    } settings[] = {{12.0, 1.0, 0.5, 512}, {12.0, 1.0, 0.0, 301}, {0.0, 0.5, 0.0, 512}, {24.0, 0.3, 2.0, 301},
                    {-6.0, 1.0, 0.5, 7}};
    for (int mode = 0; mode < 7; ++mode) {
        for (const auto& setting : settings) {
            // One effect runs the signals in turn. The expected value depends on the current
            // sample alone, so nothing may carry over from one signal to the next.
            Effect fx(48000, 2);
            fx.Set(Plugin::Gain, setting.gain);
            fx.Set(Plugin::Threshold, 0.8);
            fx.Set(Plugin::DryWet, setting.dryWet);
            fx.Set(Plugin::EvenHarmonics, setting.even);
            fx.SetItem(Plugin::Mode, mode);
            fx.plugin->SnapParameters();
            const double gIn = std::pow(10.0, 0.05 * setting.gain);
            const bool clamps = setting.dryWet != 1.0 || setting.even > 0.00001;
            for (const auto& signal : signals) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " gain " << setting.gain << " wet "
                                                << setting.dryWet << " even " << setting.even << " "
                                                << signal.name);
                const Signal out = fx.Run(signal.in, true, setting.block);
                for (int32_t c = 0; c < 2; ++c) {
                    for (int32_t i = 0; i < frames; ++i) {
                        // The comparison would fail on a NaN whatever the effect gave, so this
                        // frame's output is left unspecified.
                        if (std::isnan(signal.in[c][i]))
                            continue;
                        // The plugin's own scalar curve serves as the reference here. It is
                        // checked against the closed forms in the first test, so a failure in this
                        // test alone points to the block form or the mix.
                        const double a = signal.in[c][i] * gIn, b = fx.plugin->Saturate(a);
                        double y = (b + (b - a) * (b - a) * setting.even) * setting.dryWet +
                                   a * (1.0 - setting.dryWet);
                        if (clamps)
                            y = std::clamp(y, -1.0, 1.0);
                        ASSERT_NEAR(out[c][i], y, 1e-6) << c << " " << i;
                    }
                }
            }
        }
    }
}

// The curve runs the channels of a block in one call: each channel of a
// stereo run has the bits of that channel run alone, for every mode, with
// and without even harmonics and ramps, at blocks around the piece length.
TEST(GorvethEffect, StereoChannelsGiveTheBitsOfMonoRuns)
{
    const int32_t frames = 700;
    const Signal in = YEffectTest::Noise(2, frames, 0.9, 17);
    // The channel count comes from the signal, so the same function makes the stereo run and the
    // mono runs, each on a fresh effect with no earlier state.
    const auto run = [&](const Signal& signal, int32_t mode, double even, bool ramp, int32_t block) {
        Effect fx(48000, static_cast<int32_t>(signal.size()));
        fx.Set(Plugin::Gain, 9.0);
        fx.SetItem(Plugin::Mode, mode);
        fx.Set(Plugin::DryWet, 0.75);
        // Gain, mode and dry/wet are settled here, before the even harmonics are set. With ramp
        // true that last change stays pending, so it is the only one that can glide.
        fx.plugin->SnapParameters();
        fx.Set(Plugin::EvenHarmonics, even);
        if (!ramp)
            fx.plugin->SnapParameters();
        return fx.Run(signal, false, block);
    };
    for (int32_t mode = 0; mode < 7; ++mode)
        for (const double even : {0.0, 0.5})
            for (const bool ramp : {false, true})
                for (const int32_t block : {7, 16, 127, 128, 129, 512}) {
                    const Signal stereo = run(in, mode, even, ramp, block);
                    for (size_t c = 0; c < 2; ++c) {
                        const Signal mono = run(Signal{in[c]}, mode, even, ramp, block);
                        // The bits are compared because float equality would accept +0 for -0.
                        for (int32_t i = 0; i < frames; ++i)
                            ASSERT_EQ(std::bit_cast<uint32_t>(stereo[c][i]), std::bit_cast<uint32_t>(mono[0][i]))
                                << "mode " << mode << " even " << even << " ramp " << ramp << " block " << block
                                << " channel " << c << " frame " << i;
                    }
                }
}

// The steady mix runs four samples a step where a block's piece allows:
// blocks of 3 (every sample one at a time) and longer blocks give the same
// bits, with and without the dry part, even harmonics and the clip, in
// place and apart.
TEST(GorvethEffect, VectorMixGivesTheBitsOfTheSampleLoop)
{
    const int32_t frames = 600;
    const Signal in = YEffectTest::Noise(2, frames, 0.9, 23);
    const struct
    {
        // The mixes take different paths: the curve alone, then a dry part with the clip, then
        // even harmonics with the clip, then both together.
        double dryWet, even;
    } mixes[] = {{1.0, 0.0}, {0.6, 0.0}, {1.0, 0.3}, {0.3, 1.7}};
    for (int32_t mode : {0, 3, 6})
        for (const auto& mix : mixes)
            for (const bool inPlace : {false, true}) {
                // Each run starts from a fresh effect with settled parameters. No ramp is left
                // whose slope would depend on the block length, so the block length is all that
                // differs between runs.
                const auto run = [&](int32_t block) {
                    Effect fx(48000, 2);
                    fx.Set(Plugin::Gain, 12.0);
                    fx.SetItem(Plugin::Mode, mode);
                    fx.Set(Plugin::DryWet, mix.dryWet);
                    fx.Set(Plugin::EvenHarmonics, mix.even);
                    fx.plugin->SnapParameters();
                    return fx.Run(in, inPlace, block);
                };
                const Signal bySample = run(3);
                // 301 is 75 steps of four and one more, so a long block also has to mix steps of
                // four with single samples without a change in the bits.
                for (const int32_t block : {16, 64, 301}) {
                    const Signal out = run(block);
                    for (int32_t c = 0; c < 2; ++c)
                        for (int32_t i = 0; i < frames; ++i)
                            ASSERT_EQ(std::bit_cast<uint32_t>(out[c][i]), std::bit_cast<uint32_t>(bySample[c][i]))
                                << "mode " << mode << " wet " << mix.dryWet << " even " << mix.even << " in place "
                                << inPlace << " block " << block << " channel " << c << " frame " << i;
                }
            }
}

TEST(GorvethEffect, AboveFullScaleGivesExactlyOne)
{
    Effect fx(44100, 1);
    // Without the even term the output is the curve alone, which must give exactly +-1 here, not
    // merely a value close to it.
    fx.Set(Plugin::EvenHarmonics, 0.0);
    fx.plugin->SnapParameters();
    Signal in{{1.5f, -2.0f, 1.0f, -1.0f}};
    Signal out = fx.Run(in);
    EXPECT_EQ(out[0], (std::vector<float>{1.0f, -1.0f, 1.0f, -1.0f}));
    // The even term lifts both polarities alike; the clamp keeps +-1.
    fx.Set(Plugin::EvenHarmonics, 0.5);
    fx.Set(Plugin::DryWet, 1.0);
    fx.plugin->SnapParameters();
    Signal soft{{0.95f, -0.95f}};
    out = fx.Run(soft);
    const double b = fx.plugin->Saturate(0.95f);
    const double lift = 0.5 * (b - 0.95f) * (b - 0.95f);
    // The lift is never negative, so only the positive sample can cross full scale and need the
    // limit. The negative one moves towards zero. Were b 0.99, the lift would be 0.5 * 0.04 * 0.04
    // = 0.0008, giving 0.9908 and -0.9892.
    EXPECT_NEAR(out[0][0], std::min(b + lift, 1.0), 1e-6);
    EXPECT_NEAR(out[0][1], -b + lift, 1e-6);
}

TEST(GorvethEffect, DryWetChangeRampsAcrossTheBlock)
{
    Effect fx(48000, 1);
    fx.Set(Plugin::EvenHarmonics, 0.0);
    // This settles the even harmonics while dry/wet is still at its default of 1.0, which is where
    // the ramp below starts.
    fx.plugin->SnapParameters();
    fx.Set(Plugin::DryWet, 0.2);
    const Signal in = YEffectTest::Noise(1, 256, 0.9);
    const Signal out = fx.Run(in, true, 256);
    for (int32_t i = 0; i < 256; ++i) {
        // The ramp starts at the old value and stops one step short of the new one: frame 0 has
        // 1.0, frame 128 has 0.6 and frame 255 has 0.203125. Only the next block reaches 0.2.
        const double wet = 1.0 + i * (0.2 - 1.0) / 256;
        const double a = in[0][i], b = fx.plugin->Saturate(a);
        ASSERT_NEAR(out[0][i], std::clamp(b * wet + a * (1 - wet), -1.0, 1.0), 1e-6) << i;
    }
    // The next block holds the new value.
    const Signal again = fx.Run(in, true, 256);
    for (int32_t i = 0; i < 256; ++i) {
        const double a = in[0][i];
        ASSERT_NEAR(again[0][i], fx.plugin->Saturate(a) * 0.2 + a * 0.8, 1e-6);
    }
}

TEST(GorvethEffect, DisabledModePassesTheInputAndDisablesItsControls)
{
    Effect fx(44100, 2);
    // The input gain belongs to the saturator, so in the disabled mode even 12 dB must leave the
    // samples exactly as they came.
    fx.Set(Plugin::Gain, 12.0);
    fx.SetItem(Plugin::Mode, Plugin::DisabledMode);
    // The flag 0x0400 is set while a control is enabled. Choosing the mode must clear it, and
    // choosing a curve again, at the end of this test, must bring it back.
    EXPECT_EQ(fx.plugin->Descriptor(Plugin::Threshold).flags & 0x0400u, 0u);
    EXPECT_EQ(fx.plugin->Descriptor(Plugin::EvenHarmonics).flags & 0x0400u, 0u);
    const Signal in = YEffectTest::Noise(2, 500, 1.0);
    EXPECT_EQ(fx.Run(in, false), in);
    // The output gain still applies, ramped from unity over the first block.
    fx.Set(Plugin::OutputGain, -6.0);
    const Signal out = fx.Run(in, true, 500);
    const Signal next = fx.Run(in, true, 500);
    const double k = std::pow(10.0, -0.3);
    for (int32_t i = 0; i < 500; ++i) {
        // k is about 0.501, so frame 250 has a gain of about 0.751.
        ASSERT_NEAR(out[1][i], in[1][i] * (1.0 + i * (k - 1.0) / 500), 1e-6);
        // Once settled, the gain is a single-precision constant, so k is rounded to float before
        // the product to keep the comparison within a few units in the last place.
        ASSERT_FLOAT_EQ(next[1][i], static_cast<float>(in[1][i] * static_cast<float>(k)));
    }
    fx.SetItem(Plugin::Mode, 2);
    EXPECT_NE(fx.plugin->Descriptor(Plugin::Threshold).flags & 0x0400u, 0u);
}

// Holds on [-1, 1], where Chebyshev(2, 0.5) is the cosine of 120 degrees, -0.5. The clamp keeps an
// argument just outside from turning into a NaN in acos.
double Chebyshev(int n, double x) { return std::cos(n * std::acos(std::clamp(x, -1.0, 1.0))); }

TEST(GorvethEffect, HarmonicsAreChebyshevPolynomials)
{
    const struct
    {
        double g, h2, h3, h4, h5;
    } cases[] = {{1.0, 0.3, 0.0, 0.0, 0.0}, {0.8, -0.2, 0.5, 0.0, 0.0}, {1.0, 0.1, 0.2, -0.4, 0.0},
                 {0.5, 0.25, -0.3, 0.2, 0.6}, {1.0, 0.0, 0.0, 0.0, 0.7}, {2.0, 0.0, 0.0, 0.0, 0.0}};
    for (const auto& c : cases) {
        std::vector<float> y(203);
        // Dividing by the gain keeps the gained sample within 0.9, inside the range of acos. At a
        // gain of 0.5 the input itself reaches 1.8.
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = static_cast<float>(std::sin(0.05 * i) * 0.9 / c.g);
        // The harmonics are written over y, so the input has to be kept for the comparison.
        const std::vector<float> x0 = y;
        Plugin::ProcessHarmonics(y.data(), static_cast<int32_t>(y.size()), c.g, 1.0, c.h2, c.h3, c.h4, c.h5);
        for (size_t i = 0; i < y.size(); ++i) {
            const double x = static_cast<float>(x0[i] * c.g);
            // The second and fourth polynomials are -1 and +1 at zero. Taking these constants out
            // keeps the even terms from adding an offset to silence. With x = 0.5 and h2 = 0.3 the
            // second harmonic adds 0.3 * 0.5 = 0.15.
            const double expected = x + c.h2 * (Chebyshev(2, x) + 1) + c.h3 * Chebyshev(3, x) +
                                    c.h4 * (Chebyshev(4, x) - 1) + c.h5 * Chebyshev(5, x);
            ASSERT_NEAR(y[i], expected, 2e-6) << i;
        }
    }
    // Silence stays silent with even terms.
    std::vector<float> zero(9, 0.0f);
    Plugin::ProcessHarmonics(zero.data(), 9, 1.0, 1.0, 0.5, 0.0, 0.5, 0.0);
    EXPECT_EQ(zero, std::vector<float>(9, 0.0f));
}

TEST(GorvethEffect, HarmonicsGroupWeightsFollowTheDryWet)
{
    Effect fx(44100, 1);
    // With the saturator out of the way, only the harmonics shape the signal.
    fx.SetItem(Plugin::Mode, Plugin::DisabledMode);
    fx.plugin->SetHarmonicsEnabled(true);
    fx.Set(Plugin::DryWet, 0.5);
    fx.Set(Plugin::H3, 0.4);
    fx.Set(Plugin::HarmonicsGain, -6.0);
    fx.plugin->SnapParameters();
    const Signal in = YEffectTest::Sine(1, 300, 1000.0, 44100.0, 0.8);
    const Signal out = fx.Run(in);
    const double g = std::pow(10.0, -0.3);
    for (int32_t i = 0; i < 300; ++i) {
        const double x = static_cast<float>(in[0][i] * static_cast<float>(g));
        // Dry/wet scales only the added harmonic, while the harmonics gain applies to the whole
        // signal. At x = 0.4 the third polynomial is -0.944, so the output is 0.4 - 0.2 * 0.944 =
        // 0.2112. The sum stays near 0.6 at most, well short of the clipper.
        ASSERT_NEAR(out[0][i], x + 0.5 * 0.4 * Chebyshev(3, x), 2e-6);
    }
    // All weights 0 at 0 dB: unchanged.
    fx.Set(Plugin::H3, 0.0);
    fx.Set(Plugin::HarmonicsGain, 0.0);
    // The two changes are not snapped, yet the output must equal the input from the first frame
    // on.
    EXPECT_EQ(fx.Run(in), in);
}

// The clipper is the last module before the output gain: harmonics at +24
// dB with every weight full (4.4e7 before) stay at full scale, in every
// mode, and the output gain then applies as it stands.
TEST(GorvethEffect, HarmonicsEndInTheClipper)
{
    for (const int32_t mode : {0, 6, static_cast<int32_t>(Plugin::DisabledMode)})
        for (const double outputGain : {0.0, 12.0}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", output gain " << outputGain);
            Effect fx(44100, 1);
            fx.SetItem(Plugin::Mode, mode);
            fx.plugin->SetHarmonicsEnabled(true);
            fx.Set(Plugin::HarmonicsGain, 24.0);
            for (const int32_t h : {Plugin::H2, Plugin::H3, Plugin::H4, Plugin::H5})
                fx.Set(h, 1.0);
            fx.Set(Plugin::OutputGain, outputGain);
            fx.plugin->SnapParameters();
            const Signal out = fx.Run(YEffectTest::Sine(1, 2000, 440.0, 44100.0, 0.9));
            // The output gain comes after the clipper, so at 12 dB the peak may reach 3.98, not 1.
            const float limit = static_cast<float>(std::pow(10.0, outputGain / 20.0));
            float peak = 0.0f;
            for (const float v : out[0])
                peak = std::max(peak, std::fabs(v));
            EXPECT_LE(peak, limit * (1.0f + 1e-6f));
            EXPECT_GT(peak, 0.9f * limit);  // driven into the clipper
        }
}

TEST(GorvethEffect, LegacyHalfGainAndStoredKey)
{
    const struct
    {
        const char* halfgain;
        double gain, loaded;
    } cases[] = {{nullptr, 6.0, 12.0}, {"1", 6.0, 12.0}, {"0", 6.0, 6.0}, {nullptr, 0.0, 0.0}, {"1", 20.0, 24.0}};
    for (const auto& c : cases) {
        Effect fx(44100, 2);
        YXmlItem item("state");
        if (c.halfgain != nullptr)
            item.SetAttribute("halfgain", c.halfgain);
        item.SetAttributeDouble("parametergain", c.gain);
        item.SetAttribute("parametermodeEnum", "Disabled");
        fx.plugin->LoadParameters(item);
        EXPECT_DOUBLE_EQ(fx.plugin->Descriptor(Plugin::Gain).real.value, c.loaded);
        // The mode is loaded by its name, and loading must update the enabled flags just as a
        // change of the control does.
        EXPECT_EQ(fx.plugin->Descriptor(Plugin::Threshold).flags & 0x0400u, 0u);
        YXmlItem stored("state");
        fx.plugin->StoreParameters(stored);
        // The gain is stored in full decibels, so the key has to be written as 0 or the next load
        // would double it. The fallback of "1" makes a missing key fail here.
        EXPECT_EQ(YString::ToInt64(stored.GetAttribute("halfgain", "1")), 0);
    }
}

} // namespace
