#include "framework/dsp/YFilterCascade.h"
#include "framework/dsp/YIIRStage.h"
#include "framework/dsp/YVector.h"
#include "tests/framework/dsp/YDSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using YAudioFilters::Filter;

// Reference: a transposed direct form II biquad in double precision whose
// coefficients can change while its two delay values stay.
struct ReferenceBiquad
{
    double s1 = 0, s2 = 0;
    float Run(const Filter<double>& f, float in)
    {
        const double x = in;
        const double y = f.b0 * x + s1;
        s1 = f.b1 * x + f.minusA1 * y + s2;
        s2 = f.b2 * x + f.minusA2 * y;
        return static_cast<float>(y);
    }
};

std::vector<float> Sine(int n, double f, double rate, double amplitude = 0.5)
{
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * f * i / rate));
    return x;
}

TEST(YFilterCascade, CountZeroWritesNothing)
{
    YFilterCascade cascade;
    YIIRStage stages[YFilterCascade::kMaximumSections];
    const std::vector<float> in(64, 1.0f);
    std::vector<float> out(64, -3.0f);
    cascade.Process(stages, in.data(), out.data(), 64);
    for (float v : out)
        EXPECT_EQ(v, -3.0f);
    YIppContextArray::Release(stages);
}

TEST(YFilterCascade, MatchesSectionBySectionFilteringWithTheGuard)
{
    YFilterCascade cascade;
    cascade.SetLowPass(3000.0, 48000.0, 4);
    const std::vector<float> x = YRandomSamples(1000, 21);
    YIIRStage stages[YFilterCascade::kMaximumSections];
    std::vector<float> fused(1000);
    // Two blocks, so the delay lines carry over.
    cascade.Process(stages, x.data(), fused.data(), 600);
    cascade.Process(stages, x.data() + 600, fused.data() + 600, 400);

    ReferenceBiquad reference[4];
    for (int i = 0; i < 1000; ++i) {
        float v = x[i];
        for (int k = 0; k < 4; ++k)
            v = reference[k].Run(cascade.sections[k], v) + 1e-15f;
        ASSERT_EQ(fused[i], v) << i;
    }
    YIppContextArray::Release(stages);
}

TEST(YIIRStage, RedesignKeepsTheDelayLine)
{
    Filter<double> peak;
    peak.Set(YAudioFilters::Peak, 0.0, 1000.0, 44100.0, 1.0);
    YIIRStage stage;
    const std::vector<float> x = Sine(2048, 1000.0, 44100.0);
    std::vector<float> y(2048);
    ReferenceBiquad reference;
    std::vector<float> want(2048);
    for (int block = 0; block < 4; ++block) {
        // The gain changes at every block boundary.
        peak.Set(YAudioFilters::Peak, -6.0 + 4.0 * block, 1000.0, 44100.0, 1.0);
        stage.Prepare(peak);
        ippsIIR64f_32f(x.data() + block * 512, y.data() + block * 512, 512, stage.stateMixed);
        for (int i = block * 512; i < (block + 1) * 512; ++i)
            want[i] = reference.Run(peak, x[i]);
    }
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(y[i], want[i]) << i;
    YIppContexts::Release(stage);
    EXPECT_EQ(stage.stateMixed, nullptr);
}

TEST(YIIRStage, UnchangedVersionPushesNoTaps)
{
    Filter<double> section;
    section.Set(YAudioFilters::LowPass, 0.0, 2000.0, 44100.0, 0.7);
    YIIRStage stage;
    stage.Prepare(section);
    IppsIIRState64f_32f* state = stage.stateMixed;
    ASSERT_NE(state, nullptr);
    // Coefficients altered without a new version: Prepare must not see them.
    Filter<double> altered = section;
    altered.b0 = 5.0;
    stage.Prepare(altered);
    EXPECT_EQ(stage.stateMixed, state);
    const float impulse[4] = {1, 0, 0, 0};
    float out[4];
    ippsIIR64f_32f(impulse, out, 4, stage.stateMixed);
    EXPECT_NEAR(out[0], section.b0, 1e-7);
    // A new version does replace them.
    altered.version++;
    stage.Prepare(altered);
    YIppContexts::Release(stage);
    stage.Prepare(altered);
    ippsIIR64f_32f(impulse, out, 1, stage.stateMixed);
    EXPECT_FLOAT_EQ(out[0], 5.0f);
    YIppContexts::Release(stage);
}

TEST(YIIRStage, ReleaseRestartsFromSilence)
{
    YFilterCascade cascade;
    cascade.SetHighPass(200.0, 44100.0, 2);
    YIIRStage stages[YFilterCascade::kMaximumSections];
    const std::vector<float> x = YRandomSamples(256, 22);
    std::vector<float> first(256), again(256);
    cascade.Process(stages, x.data(), first.data(), 256);
    cascade.Process(stages, x.data(), again.data(), 256);
    EXPECT_NE(first[0], again[0]);
    YIppContextArray::Release(stages);
    cascade.Process(stages, x.data(), again.data(), 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(first[i], again[i]);
    YIppContextArray::Release(stages);
}

// Steady-state amplitude of a sine at f through the cascade.
double Gain(const YFilterCascade& cascade, double f, double rate)
{
    const int n = 16384;
    const std::vector<float> x = Sine(n, f, rate, 1.0);
    std::vector<float> y(n);
    YIIRStage stages[YFilterCascade::kMaximumSections];
    cascade.Process(stages, x.data(), y.data(), n);
    YIppContextArray::Release(stages);
    double peak = 0;
    for (int i = n / 2; i < n; ++i)
        peak = std::max(peak, std::fabs(double(y[i])));
    return peak;
}

TEST(YFilterCascade, ButterworthSixthOrderIsThreeDecibelsDownAtTheCutOff)
{
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        YFilterCascade cascade;
        cascade.SetLowPass(2000.0, rate, 3);
        EXPECT_NEAR(20.0 * std::log10(Gain(cascade, 2000.0, rate)), -3.0103, 0.02) << rate;
        EXPECT_NEAR(Gain(cascade, 100.0, rate), 1.0, 1e-3);
    }
}

bool Clean(float v) { return std::isfinite(v) && std::fpclassify(v) != FP_SUBNORMAL; }

TEST(YFilterCascade, SilenceNeverGivesDenormalsOrNaN)
{
    YFilterCascade cascade;
    cascade.SetLowPass(50.0, 44100.0, 10);
    YFilterCascadeFloat prefilter;
    prefilter.SetCascade(YAudioFilters::LowPass, 24900.0f, 192000.0f, 3);
    YIIRStage stages[YFilterCascade::kMaximumSections];
    YIIRStageFloat floatStages[YFilterCascadeFloat::kMaximumSections];
    std::vector<float> block(4096, 0.0f), out(4096), outFloat(4096);
    block[0] = 1.0f;  // one click, then silence
    for (int b = 0; b < 200; ++b) {
        cascade.Process(stages, block.data(), out.data(), 4096);
        prefilter.Process(floatStages, block.data(), outFloat.data(), 4096);
        for (int i = 0; i < 4096; ++i) {
            ASSERT_TRUE(Clean(out[i])) << b << " " << i;
            ASSERT_TRUE(Clean(outFloat[i])) << b << " " << i;
        }
        block[0] = 0.0f;
    }
    EXPECT_LT(std::fabs(out[4095]), 1e-12f);
    YIppContextArray::Release(stages);
    YIppContextArray::Release(floatStages);
}

TEST(YFilterCascadeFloat, FollowsTheDoubleDesign)
{
    YFilterCascadeFloat prefilter;
    prefilter.SetCascade(YAudioFilters::LowPass, 24900.0f, 192000.0f, 3);
    YFilterCascade reference;
    reference.SetCascade(YAudioFilters::LowPass, 24900.0, 192000.0, 3);
    const std::vector<float> x = YRandomSamples(2000, 23);
    std::vector<float> a(2000), b(2000);
    YIIRStageFloat fs[3];
    YIIRStage ds[YFilterCascade::kMaximumSections];
    prefilter.Process(fs, x.data(), a.data(), 2000);
    reference.Process(ds, x.data(), b.data(), 2000);
    for (int i = 0; i < 2000; ++i)
        ASSERT_NEAR(a[i], b[i], 1e-4) << i;
    YIppContextArray::Release(fs);
    YIppContextArray::Release(ds);
}

}  // namespace
