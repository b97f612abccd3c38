#include "bench/YBenchSupport.h"
#include "bench/YFFTWPeer.h"
#include "framework/dsp/YFFT.h"
#include "framework/dsp/YFFTKernels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

// The real forward FFT against FFTW's real-to-complex transform of the same
// points, with the fastest plan FFTW finds (bench/YFFTWPeer.h). Goal: within
// 1.5 times FFTW's time; the YFFT rows carry the ratio ours / FFTW as
// "vs_fftw": the median of many short pairs of batches timed in turn in the
// thread's CPU time (so that neither a change of load nor time the thread
// spent off its core lands on one side), each batch after one untimed call
// that brings its side's data back into the caches. Ours transforms in
// place, so each call copies the points into its array first; FFTW's out of
// place plans keep their input and copy nothing. Both spectra are checked
// against each other after the timing; "ours_ns" and "fftw_ns" are each
// side's median time per call in the pairs. On a shared core the ratio
// moves with the load from run to run: contention slows FFTW more than
// ours, so the runs where both sides are fastest give the highest ratios;
// "vs_fftw_fastest" is the ratio of each side's fastest batch.
// The rows run one form each: BM_YFFTForward the AVX forms without fused
// multiply-adds (the SSE2 ones where AVX is missing), BM_YFFTForwardSSE2
// those of processors without AVX, BM_YFFTForwardFMA those of processors
// with FMA but without AVX-512, BM_YFFTForwardAVX512 those with AVX-512
// (each row is skipped where the processor lacks its form).

namespace {

// Length of a timed batch: long beside the thread clock's own cost, short
// enough that a burst of load spoils few pairs.
constexpr double kFFTBatchSeconds = 50e-6;
constexpr int kFFTPairs = 401;
// Largest difference between the two spectra, over the largest bin's size,
// that counts as the same transform (float rounding stays below 1e-6 here).
constexpr double kFFTSpectrumTolerance = 1e-5;

std::vector<float> Noise(int n)
{
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = d(generator);
    return x;
}

// The planner modes of the FFT's peer: two patient runs, since the plans
// of one differ from run to run by up to a sixth of the time at the larger
// sizes (and are a fifth faster than the measured ones there).
const std::vector<unsigned> kFFTPlannerModes = {FFTW_ESTIMATE, FFTW_MEASURE, FFTW_MEASURE, FFTW_MEASURE,
                                                FFTW_PATIENT,  FFTW_PATIENT};

// FFTW's transform of the noise of n points: the plans of every planner
// mode out of place (the input array holds the noise throughout) and in
// place (the noise copied into the array before each call), the fastest of
// them kept. Planned once per size for every benchmark of the program.
class FFTWReference
{
public:
    explicit FFTWReference(int n)
        : source(Noise(n)), mN(n), mIn(fftwf_alloc_real(n)), mOut(fftwf_alloc_complex(n / 2 + 1)),
          mInPlace(fftwf_alloc_real(2 * (n / 2 + 1)))
    {
        std::vector<fftwf_plan> candidates = YDistinctFFTWPlans(
            [&](unsigned flags) { return fftwf_plan_dft_r2c_1d(n, mIn, mOut, flags); }, kFFTPlannerModes);
        const size_t outOfPlace = candidates.size();
        for (const fftwf_plan p : YDistinctFFTWPlans([&](unsigned flags) {
                 return fftwf_plan_dft_r2c_1d(n, mInPlace, reinterpret_cast<fftwf_complex*>(mInPlace), flags);
             }, kFFTPlannerModes))
            candidates.push_back(p);
        // Planning writes over the arrays.
        std::memcpy(mIn, source.data(), sizeof(float) * n);
        const int calls = std::max(1, (1 << 16) / n);
        const size_t fastest = YFastestCandidate(candidates.size(), [&](size_t c) {
            for (int i = 0; i < calls; ++i)
                Execute(candidates[c], c >= outOfPlace);
        });
        for (size_t c = 0; c < candidates.size(); ++c)
            if (c != fastest)
                fftwf_destroy_plan(candidates[c]);
        mPlan = candidates[fastest];
        mPlanInPlace = fastest >= outOfPlace;
        planCount = static_cast<int>(candidates.size());
    }
    ~FFTWReference()
    {
        fftwf_destroy_plan(mPlan);
        fftwf_free(mIn);
        fftwf_free(mOut);
        fftwf_free(mInPlace);
    }
    FFTWReference(const FFTWReference&) = delete;
    FFTWReference& operator=(const FFTWReference&) = delete;

    void Run() { Execute(mPlan, mPlanInPlace); }
    // Bins 0 .. n/2 of the last call.
    const fftwf_complex* Spectrum() const
    {
        return mPlanInPlace ? reinterpret_cast<const fftwf_complex*>(mInPlace) : mOut;
    }
    // Whether the out-of-place input still holds the noise.
    bool KeptInput() const { return std::memcmp(mIn, source.data(), sizeof(float) * mN) == 0; }

    static FFTWReference& ForSize(int n)
    {
        static std::map<int, std::unique_ptr<FFTWReference>> references;
        std::unique_ptr<FFTWReference>& r = references[n];
        if (!r)
            r = std::make_unique<FFTWReference>(n);
        return *r;
    }

    const std::vector<float> source;
    int planCount = 0;

private:
    void Execute(fftwf_plan p, bool inPlace)
    {
        if (inPlace) {
            std::memcpy(mInPlace, source.data(), sizeof(float) * mN);
            fftwf_execute(p);
        } else {
            fftwf_execute(p);
        }
    }

    int mN;
    float* mIn;
    fftwf_complex* mOut;
    float* mInPlace;
    fftwf_plan mPlan = nullptr;
    bool mPlanInPlace = false;
};

struct OurPlan
{
    // The work array starts at the source's offset within a cache line: the
    // C library's copy runs about twenty times slower on this kind of
    // processor when the destination lies 16 bytes past the source modulo
    // 4 KB, where two vectors allocated in turn often fall.
    explicit OurPlan(int n) : source(Noise(n)), storage(static_cast<size_t>(n) + kLineFloats)
    {
        const auto offset = reinterpret_cast<uintptr_t>(source.data()) - reinterpret_cast<uintptr_t>(storage.data());
        data = storage.data() + (offset % (kLineFloats * sizeof(float))) / sizeof(float);
        fft.SetOrder(n);
    }
    void Run()
    {
        std::memcpy(data, source.data(), sizeof(float) * source.size());
        fft.Forward(data);
    }
    static constexpr size_t kLineFloats = 16;
    YFFT fft;
    std::vector<float> source;
    std::vector<float> storage;
    float* data = nullptr;
};

// The largest difference between our packed spectrum and FFTW's bins over
// the largest bin's magnitude.
double SpectrumDifference(const float* packed, int n, const fftwf_complex* bins)
{
    double largest = 0.0, difference = 0.0;
    for (int k = 0; k <= n / 2; ++k) {
        const std::complex<double> theirs(bins[k][0], bins[k][1]);
        std::complex<double> ours;
        if (k == 0)
            ours = packed[0];
        else if (k == n / 2)
            ours = packed[1];
        else
            ours = {packed[2 * k], packed[2 * k + 1]};
        largest = std::max(largest, std::abs(theirs));
        difference = std::max(difference, std::abs(ours - theirs));
    }
    return largest > 0.0 ? difference / largest : difference;
}

enum class FFTBenchForm
{
    SSE2,
    AVX,
    FMA,
    AVX512,
};

// The forward transform of one form against FFTW.
void RunForward(benchmark::State& state, FFTBenchForm form)
{
    const bool avx = YFFTHasAVX, fma = YFFTHasFMA, avx512 = YFFTHasAVX512;
    if ((form == FFTBenchForm::FMA && !(avx && fma)) || (form == FFTBenchForm::AVX512 && !(avx && fma && avx512))) {
        state.SkipWithError("the processor lacks this form's instructions");
        return;
    }
    if (form == FFTBenchForm::SSE2)
        YFFTHasAVX = false;
    if (form == FFTBenchForm::SSE2 || form == FFTBenchForm::AVX)
        YFFTHasFMA = false;
    if (form != FFTBenchForm::AVX512)
        YFFTHasAVX512 = false;
    const int n = static_cast<int>(state.range(0));
    OurPlan ours(n);
    for (auto _ : state) {
        ours.Run();
        benchmark::DoNotOptimize(ours.data);
        benchmark::ClobberMemory();
    }
    FFTWReference& reference = FFTWReference::ForSize(n);
    constexpr int kCalibrationCalls = 64;
    const double perCall = YMedianSeconds<YThreadCpuClock>([&] { ours.Run(); }, kCalibrationCalls, 5);
    const int calls = std::max(1, static_cast<int>(std::lround(kFFTBatchSeconds / perCall)));
    const YPairMedians pairs = YMedianPairs<YThreadCpuClock>([&] { ours.Run(); }, [&] { reference.Run(); }, calls,
                                                             kFFTPairs, 1);
    const double difference = SpectrumDifference(ours.data, n, reference.Spectrum());
    YFFTHasAVX = avx;
    YFFTHasFMA = fma;
    YFFTHasAVX512 = avx512;
    if (ours.source != reference.source || !reference.KeptInput() || !(difference <= kFFTSpectrumTolerance)) {
        state.SkipWithError("the two transforms differ");
        return;
    }
    state.counters["vs_fftw"] = pairs.ratio;
    // Each side's time per call in the pairs: how fast the core ran then
    // (on a shared machine the ratio moves with it).
    state.counters["ours_ns"] = pairs.mine * 1e9;
    state.counters["fftw_ns"] = pairs.theirs * 1e9;
    // The ratio of each side's fastest batch: the two at the core's full
    // speed, which moves far less from run to run.
    state.counters["vs_fftw_fastest"] = pairs.mineFastest / pairs.theirsFastest;
    state.counters["calls_per_batch"] = calls;
    state.counters["difference"] = difference;
}

void BM_YFFTForward(benchmark::State& state) { RunForward(state, FFTBenchForm::AVX); }
void BM_YFFTForwardSSE2(benchmark::State& state) { RunForward(state, FFTBenchForm::SSE2); }
void BM_YFFTForwardFMA(benchmark::State& state) { RunForward(state, FFTBenchForm::FMA); }
void BM_YFFTForwardAVX512(benchmark::State& state) { RunForward(state, FFTBenchForm::AVX512); }

void BM_FFTWForward(benchmark::State& state)
{
    FFTWReference& reference = FFTWReference::ForSize(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        reference.Run();
        benchmark::DoNotOptimize(reference.Spectrum());
        benchmark::ClobberMemory();
    }
    state.counters["plans_tried"] = reference.planCount;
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
BENCHMARK(BM_YFFTForwardFMA)->RangeMultiplier(2)->Range(256, 65536);
BENCHMARK(BM_YFFTForwardAVX512)->RangeMultiplier(2)->Range(256, 65536);
BENCHMARK(BM_FFTWForward)->RangeMultiplier(2)->Range(256, 65536);
BENCHMARK(BM_YFFTRoundTrip)->Arg(1024)->Arg(16384);
