#include "bench/YBenchSupport.h"
#include "bench/YFFTWPeer.h"
#include "framework/dsp/YPitchDetectorFFT.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

// The FFT pitch detector at its highest accuracy (frames of 4096 points
// every 21 samples, about 2,100 transforms per second at 44.1 kHz) over one
// second of a tone with harmonics, beside FFTW's real transform of the same
// size run as many times on the same frames, with the fastest plan FFTW
// finds. Goal: below 1.5 times FFTW's time; "vs_fftw" is detector / FFTW
// (the median of the ratios of batches timed in turn, in the thread's CPU
// time), "core_share" the detector's time per second of audio.

namespace {

constexpr int kRate = 44100;
constexpr int kN = 4096;
constexpr int kHop = 21;
constexpr int kBlock = 512;

std::vector<float> Tone()
{
    std::vector<float> x(kRate);
    for (int i = 0; i < kRate; ++i) {
        const double t = 2 * std::numbers::pi * 220.0 * i / kRate;
        x[i] = static_cast<float>(0.4 * std::sin(t) + 0.2 * std::sin(2 * t) + 0.1 * std::sin(3 * t));
    }
    return x;
}

struct Detector
{
    Detector() : audio(Tone())
    {
        detector.overlap = 1.0 - static_cast<double>(kHop) / kN;
        detector.SetSampleRate(kRate);
        detector.Reconfigure();
    }
    // One second of audio in host-sized blocks.
    void Run()
    {
        for (int i = 0; i < kRate; i += kBlock)
            detector.Push(audio.data() + i, std::min(kBlock, kRate - i));
    }
    YPitchDetectorFFT detector;
    std::vector<float> audio;
};

// FFTW's real transforms of the frames the detector transforms (the frame
// of N samples of the looped tone starting every hop), copied into the
// plan's input as the detector's frames are written into its buffer.
struct FFTWFrames
{
    FFTWFrames() : audio(Tone()), in(fftwf_alloc_real(kN)), out(fftwf_alloc_complex(kN / 2 + 1)) {}
    ~FFTWFrames()
    {
        fftwf_free(in);
        fftwf_free(out);
    }
    // The transforms of one second with plan: one every hop.
    void Run(fftwf_plan plan)
    {
        for (int k = 0; k < kRate / kHop; ++k) {
            const int start = (k * kHop) % kRate;
            const int first = std::min(kN, kRate - start);
            std::memcpy(in, audio.data() + start, sizeof(float) * first);
            std::memcpy(in + first, audio.data(), sizeof(float) * (kN - first));
            fftwf_execute(plan);
        }
    }
    std::vector<float> audio;
    float* in;
    fftwf_complex* out;
};

// The fastest plan FFTW finds for these frames (bench/YFFTWPeer.h), timed
// on the frames. Planned once per program, for every benchmark that
// compares with it.
struct FFTWReference
{
    FFTWReference()
    {
        std::vector<fftwf_plan> candidates = YDistinctFFTWPlans(
            [&](unsigned flags) { return fftwf_plan_dft_r2c_1d(kN, frames.in, frames.out, flags); });
        const size_t fastest = YFastestCandidate(candidates.size(), [&](size_t c) { frames.Run(candidates[c]); });
        for (size_t c = 0; c < candidates.size(); ++c)
            if (c != fastest)
                fftwf_destroy_plan(candidates[c]);
        plan = candidates[fastest];
        planCount = static_cast<int>(candidates.size());
    }
    ~FFTWReference() { fftwf_destroy_plan(plan); }
    void Run() { frames.Run(plan); }

    static FFTWReference& Shared()
    {
        static FFTWReference reference;
        return reference;
    }

    FFTWFrames frames;
    fftwf_plan plan = nullptr;
    int planCount = 0;
};

void BM_PitchDetectorHighestAccuracy(benchmark::State& state)
{
    Detector d;
    for (auto _ : state) {
        d.Run();
        benchmark::DoNotOptimize(d.detector.detectedFrequency);
    }
    FFTWReference& reference = FFTWReference::Shared();
    state.counters["ffts_per_s"] = static_cast<double>(kRate) / kHop;
    state.counters["core_share"] = YMedianSeconds([&] { d.Run(); }, 1);
    state.counters["vs_fftw"] = YMedianRatio<YThreadCpuClock>([&] { d.Run(); }, [&] { reference.Run(); }, 1, 41);
    state.counters["detected_hz"] = d.detector.detectedFrequency;
}

void BM_FFTWSameTransforms(benchmark::State& state)
{
    FFTWReference& reference = FFTWReference::Shared();
    for (auto _ : state) {
        reference.Run();
        benchmark::DoNotOptimize(reference.frames.out);
    }
    state.counters["plans_tried"] = reference.planCount;
}

}  // namespace

BENCHMARK(BM_PitchDetectorHighestAccuracy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FFTWSameTransforms)->Unit(benchmark::kMillisecond);
