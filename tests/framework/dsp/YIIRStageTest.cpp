/*
 * Checks the biquad cascade, its per-section stages and the IIR calls beneath them against a plain
 * double-precision filter run one sample at a time. A cascade holds the section designs, while a
 * separate array of stages holds the delay lines, so one stage array carries a signal from block
 * to block and through a redesign. Comparisons with that reference filter use exact equality, so
 * the order of roundings, including the small constant added after each cascade section, is part
 * of what is pinned down. Releasing the stages drops their state, and the next block starts from
 * silence.
 */
#include "framework/dsp/YFilterCascade.h"
#include "framework/dsp/YIIRStage.h"
#include "framework/dsp/YIppIIR.h"
#include "framework/dsp/YVector.h"
#include "tests/framework/dsp/YDSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <numbers>
#include <vector>

namespace {

using YAudioFilters::Filter;

// Reference: a transposed direct form II biquad in double precision whose
// coefficients can change while its two delay values stay.
struct ReferenceBiquad
{
    // Two delay values are the whole memory of a section; zero in both means silence before the
    // first sample.
    double s1 = 0, s2 = 0;
    // The feedback coefficients are stored with their sign already flipped, so they are added.
    // Only the returned value is rounded to float; the delay values are fed from the unrounded y.
    float Run(const Filter<double>& f, float in)
    {
        const double x = in;
        const double y = f.b0 * x + s1;
        // s1 takes the old s2, so it must be updated before s2 is overwritten on the next line.
        s1 = f.b1 * x + f.minusA1 * y + s2;
        s2 = f.b2 * x + f.minusA2 * y;
        return static_cast<float>(y);
    }
};

// Each sample's phase is computed from its index rather than accumulated, so rounding does not
// build up over long signals. The first sample is 0.
std::vector<float> Sine(int n, double f, double rate, double amplitude = 0.5)
{
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * f * i / rate));
    return x;
}

// A cascade that was given no design has no sections. Processing then leaves the output alone
// instead of copying the input, which the fill value of -3 shows.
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

    // Four references for the four sections requested above, starting from silence like the new
    // stages.
    ReferenceBiquad reference[4];
    for (int i = 0; i < 1000; ++i) {
        // A float on purpose: the signal is rounded to single precision between sections, and
        // exact equality depends on rounding at the same places.
        float v = x[i];
        for (int k = 0; k < 4; ++k)
            v = reference[k].Run(cascade.sections[k], v) + 1e-15f;
        ASSERT_EQ(fused[i], v) << i;
    }
    YIppContextArray::Release(stages);
}

// Reference output of the cascade's sections run one after another over x,
// continuing the given delay lines.
std::vector<float> SectionBySection(const YFilterCascade& cascade, std::vector<ReferenceBiquad>& state,
                                    const float* x, int n)
{
    // Runs each section over the whole block before the next one starts. This equals going sample
    // by sample, because a section depends only on its own delay values and the previous section's
    // output. The state vector needs at least as many entries as the cascade has sections.
    std::vector<float> y(x, x + n);
    for (int k = 0; k < cascade.count; ++k)
        for (float& v : y)
            v = state[k].Run(cascade.sections[k], v) + 1e-15f;
    return y;
}

TEST(YFilterCascade, ShortBlocksAndEveryCountMatchTheReference)
{
    // Blocks shorter than the cascade, of one sample, and long ones.
    const int blocks[] = {1, 2, 3, 9, 1, 17, 300};
    const std::vector<float> x = YRandomSamples(400, 26);
    for (bool simd : {false, true})
    for (int order = 1; order <= YFilterCascade::kMaximumSections; ++order) {
        YForcedFeatures forced(simd);
        YFilterCascade cascade;
        cascade.SetHighPass(700.0, 48000.0, order);
        // The reference vector is sized by order but indexed up to the cascade's count, so the two
        // must agree before any block is run.
        ASSERT_EQ(cascade.count, order);
        // New stages and references for each order and setting, so no delay values leak from one
        // combination into the next.
        YIIRStage stages[YFilterCascade::kMaximumSections];
        std::vector<ReferenceBiquad> reference(order);
        std::vector<float> y(400);
        // Start of the current block. The blocks add up to 333 samples, within the 400 available.
        int at = 0;
        for (int n : blocks) {
            cascade.Process(stages, x.data() + at, y.data() + at, n);
            const std::vector<float> want = SectionBySection(cascade, reference, x.data() + at, n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(y[at + i], want[i]) << simd << " " << order << " " << at + i;
            at += n;
        }
    }
}

TEST(YFilterCascade, RedesignBetweenBlocksKeepsTheDelayLinesOnBothPaths)
{
    // These add up to 366, the length of x. The first three end at 2 + 7 + 256 = 265, where the
    // redesign happens, so the new coefficients first meet a block of a single sample.
    const int blocks[] = {2, 7, 256, 1, 100};
    const std::vector<float> x = YRandomSamples(366, 27);
    for (bool simd : {false, true}) {
        YForcedFeatures forced(simd);
        for (int order : {1, 4, 9, 10}) {
            YFilterCascade cascade;
            cascade.SetLowPass(2500.0, 44100.0, order);
            YIIRStage stages[YFilterCascade::kMaximumSections];
            std::vector<ReferenceBiquad> reference(order);
            // In place on a copy.
            std::vector<float> y = x;
            int at = 0;
            for (int n : blocks) {
                // The design changes before both filters run this block. Neither the stages nor
                // the references are reset, so a stage that cleared its delay line on new
                // coefficients would differ from here on.
                if (at == 265)
                    cascade.SetLowPass(1800.0, 44100.0, order);
                // Reads from x, since y is filtered in place and its earlier samples are already
                // output.
                const std::vector<float> want = SectionBySection(cascade, reference, x.data() + at, n);
                cascade.Process(stages, y.data() + at, y.data() + at, n);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(y[at + i], want[i]) << simd << " " << order << " " << at + i;
                at += n;
            }
        }
    }
}

TEST(YIppIIR, CascadeLongerThanOnePass)
{
    // Twelve sections: the fused pass takes ten, then continues in place.
    constexpr int kCount = 12;
    Filter<double> sections[kCount];
    // Every section gets its own gain, from 3 down to -8, and its own frequency, from 200 to 2400,
    // so a section skipped, repeated or run out of order would change the result.
    for (int k = 0; k < kCount; ++k)
        sections[k].Set(YAudioFilters::Peak, 3.0 - k, 200.0 * (k + 1), 48000.0, 0.8);
    const std::vector<float> x = YRandomSamples(500, 29);
    for (bool simd : {false, true}) {
        YForcedFeatures forced(simd);
        YIIRStage stages[kCount];
        // These pointers are borrowed from the stages, which must stay alive and in place while
        // the array is used.
        IppsIIRState64f_32f* states[kCount];
        for (int k = 0; k < kCount; ++k) {
            stages[k].Prepare(sections[k]);
            states[k] = stages[k].stateMixed;
        }
        std::vector<float> y(500);
        // This call bypasses the cascade, so the constant added after each section is passed
        // explicitly.
        ASSERT_EQ(YIIRRunSections64f_32f(states, kCount, x.data(), y.data(), 500, 1e-15f), ippStsNoErr);
        std::vector<ReferenceBiquad> reference(kCount);
        for (int i = 0; i < 500; ++i) {
            float v = x[i];
            for (int k = 0; k < kCount; ++k)
                v = reference[k].Run(sections[k], v) + 1e-15f;
            ASSERT_EQ(y[i], v) << simd << " " << i;
        }
        // A null in the middle of the list, not only at its start, must be reported.
        states[3] = nullptr;
        EXPECT_EQ(YIIRRunSections64f_32f(states, kCount, x.data(), y.data(), 500, 1e-15f), ippStsNullPtrErr);
    }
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
    // The gains are -6, -2, 2 and 6 over four blocks of 512 samples. Each Set must come before
    // Prepare, which hands the new coefficients to the state while its delay values stay.
    for (int block = 0; block < 4; ++block) {
        // The gain changes at every block boundary.
        peak.Set(YAudioFilters::Peak, -6.0 + 4.0 * block, 1000.0, 44100.0, 1.0);
        stage.Prepare(peak);
        // The state is run directly, without a cascade, so the reference adds no constant here.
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
    // Kept to show below that a second Prepare reuses the same state.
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
    // From silence the first output of a unit impulse is b0 * 1 + 0, so it reveals which b0 is in
    // use: the section's own, not the 5.0 of the altered copy.
    EXPECT_NEAR(out[0], section.b0, 1e-7);
    // A new version does replace them.
    altered.version++;
    stage.Prepare(altered);
    // The four impulse samples left values in the delay line. Releasing drops them, so after the
    // next Prepare the first output is again b0 alone, 5.0 * 1 + 0.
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
    // Shows that the delay lines do carry over: the same input gives another first sample the
    // second time. Without this, the equality after the release would prove nothing.
    EXPECT_NE(first[0], again[0]);
    YIppContextArray::Release(stages);
    // No explicit Prepare is needed after a release; processing builds the states again.
    cascade.Process(stages, x.data(), again.data(), 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(first[i], again[i]);
    YIppContextArray::Release(stages);
}

TEST(YIIRStage, StatesLiveInTheStageAndCopiesAreIndependent)
{
    YFilterCascade cascade;
    cascade.SetLowPass(1500.0, 44100.0, 2);
    YIIRStage stages[YFilterCascade::kMaximumSections];
    const std::vector<float> x = YRandomSamples(512, 24);
    // Half the input warms the delay lines, so the copies below are taken from stages that hold
    // real history.
    std::vector<float> warm(256);
    cascade.Process(stages, x.data(), warm.data(), 256);
    for (int k = 0; k < cascade.count; ++k) {
        // The state is the stage's own storage: preparing allocated nothing.
        const auto* state = reinterpret_cast<const Ipp8u*>(stages[k].stateMixed);
        EXPECT_EQ(state, stages[k].storageMixed) << k;
    }
    YIIRStage copies[YFilterCascade::kMaximumSections];
    for (int k = 0; k < cascade.count; ++k) {
        // A copy must point into its own storage. Copying the pointer as it stands would leave
        // both stages advancing one delay line, and the second of the two runs below would start
        // from the wrong values.
        copies[k] = stages[k];
        EXPECT_EQ(reinterpret_cast<const Ipp8u*>(copies[k].stateMixed), copies[k].storageMixed);
    }
    std::vector<float> original(256), copied(256);
    cascade.Process(stages, x.data() + 256, original.data(), 256);
    cascade.Process(copies, x.data() + 256, copied.data(), 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(original[i], copied[i]) << i;
    // Running the original again moved only its own delay line.
    cascade.Process(stages, x.data() + 256, original.data(), 256);
    EXPECT_NE(original[0], copied[0]);
    const YIIRStage released{};
    // Starts out holding a live state, so the assignment has something to clear. A stage without a
    // state must pass on the null pointer, not the address of the target's storage.
    YIIRStage target = stages[0];
    target = released;
    EXPECT_EQ(target.stateMixed, nullptr);
}

TEST(YIIRStage, WorksWhereTheHeapAlignsToEightBytesOnly)
{
    // The 32-bit Windows heap gives 8-byte alignment: a stage placed there
    // must still build its state.
    alignas(16) Ipp8u memory[sizeof(YIIRStage) + 16];
    // Makes the placement below valid: the array starts on a multiple of 16, so memory + 8 is
    // aligned to 8 but not to 16. The 16 spare bytes leave room for that offset.
    static_assert(alignof(YIIRStage) <= 8);
    auto* stage = new (memory + 8) YIIRStage;
    Filter<double> section;
    section.Set(YAudioFilters::LowPass, 0.0, 1000.0, 48000.0, 0.7);
    stage->Prepare(section);
    ASSERT_NE(stage->stateMixed, nullptr);
    const float impulse[2] = {1.0f, 0.0f};
    float out[2];
    ippsIIR64f_32f(impulse, out, 2, stage->stateMixed);
    EXPECT_FLOAT_EQ(out[0], static_cast<float>(section.b0));
    // The stage was built by placement new in a local array, so it is destroyed by hand and must
    // not be deleted.
    stage->~YIIRStage();
}

TEST(YIppIIR, StateInCallerMemoryMatchesAllocatedState)
{
    // Two sections of six taps each, in the order b0, b1, b2, a0, a1, a2. The second has a0 = 2,
    // so it stands for 1, -0.5, 0.25 over 1, 0.15, 0.05 and covers the scaling by a0.
    const double taps[12] = {0.2, 0.4, 0.2, 1.0, -0.5, 0.25, 2.0, -1.0, 0.5, 2.0, 0.3, 0.1};
    // Two delay values for each section, mostly nonzero so that both ways of building a state must
    // load them.
    const double delay[4] = {0.1, -0.2, 0.05, 0.0};
    int bytes = 0;
    ASSERT_EQ(ippsIIRGetStateSize64f_BiQuad_32f(2, &bytes), ippStsNoErr);
    // The size reported at run time must match the function that sizes the array below, or the
    // state could outgrow its buffer.
    EXPECT_EQ(bytes, YIIRStateBytes64f_32f(2));
    EXPECT_EQ(ippsIIRGetStateSize64f_BiQuad_32f(0, &bytes), ippStsSizeErr);
    alignas(kYIIRStateAlignment) Ipp8u buffer[YIIRStateBytes64f_32f(2)];
    IppsIIRState64f_32f* inPlace = nullptr;
    IppsIIRState64f_32f* allocated = nullptr;
    ASSERT_EQ(ippsIIRInit64f_BiQuad_32f(&inPlace, taps, 2, delay, buffer), ippStsNoErr);
    ASSERT_EQ(ippsIIRInitAlloc64f_BiQuad_32f(&allocated, taps, 2, delay), ippStsNoErr);
    // The state begins at the buffer's first byte with no padding skipped, which is why the buffer
    // itself has to be aligned.
    EXPECT_EQ(reinterpret_cast<Ipp8u*>(inPlace), buffer);
    const std::vector<float> x = YRandomSamples(300, 25);
    std::vector<float> a(300), b(300);
    ippsIIR64f_32f(x.data(), a.data(), 300, inPlace);
    ippsIIR64f_32f(x.data(), b.data(), 300, allocated);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(a[i], b[i]) << i;
    // Only the allocated state is freed; the other one lives in the local buffer.
    EXPECT_EQ(ippsIIRFree64f_32f(allocated), ippStsNoErr);
    // Refusals leave the output pointer alone.
    IppsIIRState64f_32f* untouched = inPlace;
    // The fourth value is a0. Zero there cannot be divided out, so the taps are refused.
    const double badTaps[6] = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(ippsIIRInit64f_BiQuad_32f(&untouched, badTaps, 1, nullptr, buffer), ippStsSizeErr);
    // Four bytes past an aligned address breaks the alignment a state needs, and is refused with
    // the same status as a bad size.
    EXPECT_EQ(ippsIIRInit64f_BiQuad_32f(&untouched, taps, 1, nullptr, buffer + 4), ippStsSizeErr);
    EXPECT_EQ(ippsIIRInit64f_BiQuad_32f(&untouched, taps, 1, nullptr, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(untouched, inPlace);

    const float floatTaps[6] = {0.2f, 0.4f, 0.2f, 1.0f, -0.5f, 0.25f};
    alignas(kYIIRStateAlignment) Ipp8u floatBuffer[YIIRStateBytes_32f(1)];
    IppsIIRState_32f* single = nullptr;
    ASSERT_EQ(ippsIIRInit_BiQuad_32f(&single, floatTaps, 1, nullptr, floatBuffer), ippStsNoErr);
    const float impulse[3] = {1.0f, 0.0f, 0.0f};
    float h[3];
    ippsIIR_32f(impulse, h, 3, single);
    EXPECT_FLOAT_EQ(h[0], 0.2f);
    // The second impulse sample is b1 plus the first output fed back: a1 is -0.5, which enters
    // with its sign flipped, giving 0.4 + 0.5 * 0.2 = 0.5.
    EXPECT_FLOAT_EQ(h[1], 0.4f + 0.5f * 0.2f);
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
    // The first 8192 samples are skipped so the filter's start-up transient does not count as the
    // peak.
    for (int i = n / 2; i < n; ++i)
        peak = std::max(peak, std::fabs(double(y[i])));
    return peak;
}

TEST(YFilterCascade, ButterworthSixthOrderIsThreeDecibelsDownAtTheCutOff)
{
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        YFilterCascade cascade;
        // Three sections of second order make the sixth order.
        cascade.SetLowPass(2000.0, rate, 3);
        // A Butterworth response is 1/sqrt(2) at its cut-off whatever the order, and 20 *
        // log10(0.7071) is -3.0103.
        EXPECT_NEAR(20.0 * std::log10(Gain(cascade, 2000.0, rate)), -3.0103, 0.02) << rate;
        EXPECT_NEAR(Gain(cascade, 100.0, rate), 1.0, 1e-3);
    }
}

// Zero passes, since it is neither subnormal nor infinite; the test is for values that are slow to
// compute with or that spread as NaN.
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
    // 200 blocks of 4096 samples are about 18.6 seconds at 44100, long enough for the click's
    // decay to fall to the level of the added constant.
    for (int b = 0; b < 200; ++b) {
        cascade.Process(stages, block.data(), out.data(), 4096);
        prefilter.Process(floatStages, block.data(), outFloat.data(), 4096);
        for (int i = 0; i < 4096; ++i) {
            ASSERT_TRUE(Clean(out[i])) << b << " " << i;
            ASSERT_TRUE(Clean(outFloat[i])) << b << " " << i;
        }
        // The click belongs to the first block only; clearing it after that block makes the rest
        // silence.
        block[0] = 0.0f;
    }
    // With a gain of one at zero frequency, the 1e-15 added after each of ten sections sums to
    // about 1e-14, well below this limit.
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
    // Three stages suffice for the three sections requested; an array needs one for each section
    // in use.
    YIIRStageFloat fs[3];
    YIIRStage ds[YFilterCascade::kMaximumSections];
    prefilter.Process(fs, x.data(), a.data(), 2000);
    reference.Process(ds, x.data(), b.data(), 2000);
    // Near rather than equal, because the two cascades round in different precisions.
    for (int i = 0; i < 2000; ++i)
        ASSERT_NEAR(a[i], b[i], 1e-4) << i;
    YIppContextArray::Release(fs);
    YIppContextArray::Release(ds);
}

}  // namespace

namespace {

// A NaN that reaches the sections leaves them at the end of its block: the
// next block is filtered as from silence, in both precisions.
TEST(YFilterCascade, ANonFiniteBlockRestartsTheStages)
{
    std::vector<float> bad = YRandomSamples(256, 5);
    // Once a NaN enters the feedback it stays in the delay values, so without a restart every
    // later output would be NaN as well.
    bad[100] = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> next = YRandomSamples(256, 6);
    std::vector<float> out(256), fresh(256);

    YFilterCascade cascade;
    cascade.SetHighPass(200.0, 48000.0, 3);
    YIIRStage stages[YFilterCascade::kMaximumSections], clean[YFilterCascade::kMaximumSections];
    // This output is overwritten by the next call and not checked; the block serves only to spoil
    // the delay lines.
    cascade.Process(stages, bad.data(), out.data(), 256);
    cascade.Process(stages, next.data(), out.data(), 256);
    cascade.Process(clean, next.data(), fresh.data(), 256);
    // Also fails if any NaN is left in the output, since a NaN compares unequal even to itself.
    EXPECT_EQ(out, fresh);
    YIppContextArray::Release(stages);
    YIppContextArray::Release(clean);

    YFilterCascadeFloat single;
    single.SetCascade(YAudioFilters::LowPass, 3000.0f, 48000.0f, 2);
    // The single-precision cascade has its own stage type, so the restart is checked on it
    // separately.
    YIIRStageFloat singleStages[YFilterCascadeFloat::kMaximumSections];
    YIIRStageFloat singleClean[YFilterCascadeFloat::kMaximumSections];
    single.Process(singleStages, bad.data(), out.data(), 256);
    single.Process(singleStages, next.data(), out.data(), 256);
    single.Process(singleClean, next.data(), fresh.data(), 256);
    EXPECT_EQ(out, fresh);
    YIppContextArray::Release(singleStages);
    YIppContextArray::Release(singleClean);
}

}  // namespace
