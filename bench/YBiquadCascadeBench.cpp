/*
 * Times YFilterCascade on a stereo block of noise and sets it against three hand-written loops
 * that read their coefficients from a cascade with the same settings. Stereo holds a filter, its
 * channel states and the buffers, and the RunPlain overloads let each plain loop work on those
 * buffers. The cascade's row runs its own timed loop first and then measures paired ratios against
 * the three loops, while the other rows time one plain loop each. Filter states carry on from
 * block to block and are not reset between calls.
 */
#include "bench/YBenchSupport.h"
#include "framework/dsp/YFilterCascade.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

// A stereo cascade of ten biquads (a 120 dB/octave low-pass) over blocks of
// 512 samples, against plain transposed direct form II loops with the same
// coefficients in double precision. Goal: at least as fast as the
// reference, the per-sample stereo loop (both channels through every
// section per sample); the cascade row carries ours / reference as
// "vs_plain_stereo", and its ratios to the other plain loops.

namespace {

constexpr int kBlock = 512;
constexpr int kOrderIndex = 10;

// The seed fixes the sequence, so each Stereo in a run filters the same input, with seed 1 on the
// left and seed 2 on the right.
std::vector<float> Noise(uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(kBlock);
    for (float& v : x)
        v = d(generator);
    return x;
}

struct Stereo
{
    // The coefficients are computed once here, outside the timed loops.
    Stereo()
    {
        cascade.SetLowPass(1000.0, 48000.0, kOrderIndex);
    }
    // Both stage arrays go to Release while they still exist, since they are members and vanish
    // right after this body.
    ~Stereo()
    {
        YIppContextArray::Release(left);
        YIppContextArray::Release(right);
    }
    void Run()
    {
        // Both channels share the coefficients, but each needs its own stages, because a filter's
        // history belongs to one signal.
        cascade.Process(left, inLeft.data(), outLeft.data(), kBlock);
        cascade.Process(right, inRight.data(), outRight.data(), kBlock);
    }
    YFilterCascade cascade;
    YIIRStage left[YFilterCascade::kMaximumSections];
    YIIRStage right[YFilterCascade::kMaximumSections];
    std::vector<float> inLeft = Noise(1), inRight = Noise(2);
    std::vector<float> outLeft = std::vector<float>(kBlock), outRight = std::vector<float>(kBlock);
};

// Section after section over the block, one channel at a time.
struct PlainBySection
{
    // Only a reference is kept, so the cascade must outlive this object; the benchmarks declare
    // the Stereo first for that reason.
    explicit PlainBySection(const YFilterCascade& c) : cascade(c) {}
    void Channel(double (*state)[2], const float* in, float* out)
    {
        for (int k = 0; k < cascade.count; ++k) {
            const auto& s = cascade.sections[k];
            // The two delay values live in locals during the block and are stored back after it,
            // so the next block continues where this one ended.
            double s1 = state[k][0], s2 = state[k][1];
            // The first section reads the input and later ones filter out in place, which works
            // because each sample is read before it is overwritten. The signal is therefore
            // rounded to float between sections, unlike in the per-sample loops.
            const float* src = k == 0 ? in : out;
            for (int i = 0; i < kBlock; ++i) {
                const double x = src[i];
                const double y = s.b0 * x + s1;
                // The feedback coefficients are stored negated, hence the additions. s1 must be
                // updated before s2, as it needs the old s2. From a zero state, x = 1 gives y =
                // b0, s1 = b1 + minusA1 * b0 and s2 = b2 + minusA2 * b0.
                s1 = s.b1 * x + s.minusA1 * y + s2;
                s2 = s.b2 * x + s.minusA2 * y;
                out[i] = static_cast<float>(y);
            }
            state[k][0] = s1;
            state[k][1] = s2;
        }
    }
    const YFilterCascade& cascade;
    double left[YFilterCascade::kMaximumSections][2] = {};
    double right[YFilterCascade::kMaximumSections][2] = {};
};

// Every section per sample, one channel at a time.
struct PlainBySample
{
    explicit PlainBySample(const YFilterCascade& c) : cascade(c) {}
    void Channel(double (*state)[2], const float* in, float* out)
    {
        const int count = cascade.count;
        for (int i = 0; i < kBlock; ++i) {
            double x = in[i];
            for (int k = 0; k < count; ++k) {
                const auto& s = cascade.sections[k];
                const double y = s.b0 * x + state[k][0];
                state[k][0] = s.b1 * x + s.minusA1 * y + state[k][1];
                state[k][1] = s.b2 * x + s.minusA2 * y;
                // One section's output is the next one's input, kept in double until the last
                // section is done.
                x = y;
            }
            out[i] = static_cast<float>(x);
        }
    }
    const YFilterCascade& cascade;
    double left[YFilterCascade::kMaximumSections][2] = {};
    double right[YFilterCascade::kMaximumSections][2] = {};
};

// Every section per sample, both channels per sample: the reference.
struct PlainStereoBySample
{
    explicit PlainStereoBySample(const YFilterCascade& c) : cascade(c) {}
    void Run(const float* inLeft, const float* inRight, float* outLeft, float* outRight)
    {
        const int count = cascade.count;
        for (int i = 0; i < kBlock; ++i) {
            double l = inLeft[i], r = inRight[i];
            for (int k = 0; k < count; ++k) {
                const auto& s = cascade.sections[k];
                const double yl = s.b0 * l + state[k][0][0];
                state[k][0][0] = s.b1 * l + s.minusA1 * yl + state[k][0][1];
                state[k][0][1] = s.b2 * l + s.minusA2 * yl;
                const double yr = s.b0 * r + state[k][1][0];
                state[k][1][0] = s.b1 * r + s.minusA1 * yr + state[k][1][1];
                state[k][1][1] = s.b2 * r + s.minusA2 * yr;
                l = yl;
                r = yr;
            }
            outLeft[i] = static_cast<float>(l);
            outRight[i] = static_cast<float>(r);
        }
    }
    const YFilterCascade& cascade;
    // Indexed by section, then channel (0 left, 1 right), then delay value.
    double state[YFilterCascade::kMaximumSections][2][2] = {};
};

// Overload resolution prefers this non-template for PlainStereoBySample. The template below would
// not compile for that type, which has no Channel, left or right.
void RunPlain(PlainStereoBySample& p, Stereo& io)
{
    p.Run(io.inLeft.data(), io.inRight.data(), io.outLeft.data(), io.outRight.data());
}

template <typename Plain>
void RunPlain(Plain& p, Stereo& io)
{
    p.Channel(p.left, io.inLeft.data(), io.outLeft.data());
    p.Channel(p.right, io.inRight.data(), io.outRight.data());
}

// Calls per timed batch. With 15 batches a side, each ratio rests on 30,000 calls of either loop.
constexpr int kCalls = 2000;

void BM_YFilterCascadeStereo(benchmark::State& state)
{
    Stereo io;
    for (auto _ : state) {
        io.Run();
        benchmark::DoNotOptimize(io.outLeft.data());
        benchmark::DoNotOptimize(io.outRight.data());
    }
    // The plain loops get their own buffers and an equal cascade, so they do not write into the
    // buffers of io.
    Stereo plainIo;
    PlainStereoBySample stereo(plainIo.cascade);
    PlainBySample bySample(plainIo.cascade);
    PlainBySection bySection(plainIo.cascade);
    auto mine = [&] { io.Run(); };
    // The cascade is the first argument, so the ratio is its time over the plain loop's: 0.5 means
    // it needs half the time. This comes after the timed loop and does not count towards the row's
    // own time.
    state.counters["vs_plain_stereo"] = YMedianRatio(mine, [&] { RunPlain(stereo, plainIo); }, kCalls, 15);
    state.counters["vs_plain_by_sample"] = YMedianRatio(mine, [&] { RunPlain(bySample, plainIo); }, kCalls, 15);
    state.counters["vs_plain_by_section"] = YMedianRatio(mine, [&] { RunPlain(bySection, plainIo); }, kCalls, 15);
    // Two channels of 512 make 1024 items per iteration, so the rate reads as single samples per
    // second.
    state.SetItemsProcessed(state.iterations() * 2 * kBlock);
}

template <typename Plain>
void RunReference(benchmark::State& state)
{
    Stereo io;
    // Borrows only the coefficients of io.cascade; the YIIRStage arrays in io are not run here.
    Plain plain(io.cascade);
    for (auto _ : state) {
        RunPlain(plain, io);
        benchmark::DoNotOptimize(io.outLeft.data());
        benchmark::DoNotOptimize(io.outRight.data());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kBlock);
}

void BM_PlainTDF2StereoBySample(benchmark::State& state) { RunReference<PlainStereoBySample>(state); }
void BM_PlainTDF2BySectionStereo(benchmark::State& state) { RunReference<PlainBySection>(state); }
void BM_PlainTDF2BySampleStereo(benchmark::State& state) { RunReference<PlainBySample>(state); }

}  // namespace

BENCHMARK(BM_YFilterCascadeStereo);
BENCHMARK(BM_PlainTDF2StereoBySample);
BENCHMARK(BM_PlainTDF2BySectionStereo);
BENCHMARK(BM_PlainTDF2BySampleStereo);
