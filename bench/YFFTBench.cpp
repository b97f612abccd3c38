#include "bench/YBenchSupport.h"
#include "framework/dsp/YFFT.h"
#include "framework/dsp/YFFTKernels.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstring>
#include <random>
#include <vector>

// The real forward FFT against FFTW's real-to-complex transform of the same
// size (measured plan, out of place). Goal: within 1.5 times FFTW's time;
// the YFFT rows carry the ratio ours / FFTW as "vs_fftw" (the median of the
// ratios of batches timed in turn, so that a loaded machine moves it little). The SSE2 rows
// show the forms of processors without AVX (the active ones where AVX is
// missing anyway).

namespace {

std::vector<float> Noise(int n)
{
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = d(generator);
    return x;
}

struct FFTWPlan
{
    explicit FFTWPlan(int n)
        : in(fftwf_alloc_real(n)), out(fftwf_alloc_complex(n / 2 + 1))
    {
        plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
        const std::vector<float> x = Noise(n);
        std::memcpy(in, x.data(), sizeof(float) * n);
    }
    ~FFTWPlan()
    {
        fftwf_destroy_plan(plan);
        fftwf_free(in);
        fftwf_free(out);
    }
    void Run() { fftwf_execute(plan); }
    float* in;
    fftwf_complex* out;
    fftwf_plan plan;
};

struct OurPlan
{
    explicit OurPlan(int n) : source(Noise(n)), data(n)
    {
        fft.SetOrder(n);
    }
    void Run()
    {
        std::memcpy(data.data(), source.data(), sizeof(float) * source.size());
        fft.Forward(data.data());
    }
    YFFT fft;
    std::vector<float> source;
    std::vector<float> data;
};

int CallsFor(int n) { return std::max(1, (1 << 22) / n); }

// The forward transform against FFTW; with sse2Only the AVX forms are off.
void RunForward(benchmark::State& state, bool sse2Only)
{
    const bool avx = YFFTHasAVX;
    if (sse2Only)
        YFFTHasAVX = false;
    const int n = static_cast<int>(state.range(0));
    OurPlan ours(n);
    for (auto _ : state) {
        ours.Run();
        benchmark::DoNotOptimize(ours.data.data());
        benchmark::ClobberMemory();
    }
    FFTWPlan reference(n);
    state.counters["vs_fftw"] = YMedianRatio([&] { ours.Run(); },
                                             [&] {
                                                 std::memcpy(reference.in, ours.source.data(), sizeof(float) * n);
                                                 reference.Run();
                                             },
                                             CallsFor(n));
    YFFTHasAVX = avx;
}

void BM_YFFTForward(benchmark::State& state) { RunForward(state, false); }
void BM_YFFTForwardSSE2(benchmark::State& state) { RunForward(state, true); }

void BM_FFTWForward(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FFTWPlan reference(n);
    const std::vector<float> source = Noise(n);
    for (auto _ : state) {
        std::memcpy(reference.in, source.data(), sizeof(float) * n);
        reference.Run();
        benchmark::DoNotOptimize(reference.out);
        benchmark::ClobberMemory();
    }
}

void BM_YFFTRoundTrip(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    YFFT fft;
    fft.SetOrder(n);
    std::vector<float> data = Noise(n);
    for (auto _ : state) {
        fft.Forward(data.data());
        fft.Inverse(data.data());
        benchmark::DoNotOptimize(data.data());
    }
}

}  // namespace

BENCHMARK(BM_YFFTForward)->RangeMultiplier(2)->Range(256, 65536);
BENCHMARK(BM_YFFTForwardSSE2)->RangeMultiplier(2)->Range(256, 65536);
BENCHMARK(BM_FFTWForward)->RangeMultiplier(2)->Range(256, 65536);
BENCHMARK(BM_YFFTRoundTrip)->Arg(1024)->Arg(16384);
