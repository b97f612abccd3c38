/*
 * Times vector routines on identical noise with the SSE flag forced on or off. Run sets the flag
 * through a Path, fills three arrays, then calls a lambda holding one routine in each iteration.
 * The flag is a global, so Path puts the earlier value back when Run returns.
 */
#include "framework/dsp/YCPUFeatures.h"
#include "framework/dsp/YVector.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

// The vector routines with their SSE kernels (argument 1) and with the plain
// loops (argument 0) over one block; the plain rows are the reference.

namespace {

constexpr int kBlock = 4096;

std::vector<float> Noise(uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    // One float more than a block, so a full block still fits when Run starts at index 1: 1 + 4096
    // = 4097.
    std::vector<float> x(kBlock + 1);
    for (float& v : x)
        v = d(generator);
    return x;
}

class Path
{
public:
    explicit Path(bool sse) : mSaved(YCPUHasSSE) { YCPUHasSSE = sse; }
    ~Path() { YCPUHasSSE = mSaved; }

private:
    bool mSaved;
};

template <typename F>
void Run(benchmark::State& state, F f)
{
    Path path(state.range(0) != 0);
    std::vector<float> a = Noise(1), b = Noise(2), d = Noise(3);
    // Offset by one float: the kernels must handle unaligned arrays.
    for (auto _ : state) {
        // d is not refilled between iterations, so a routine that works in place continues from
        // its own earlier output.
        f(d.data() + 1, a.data(), b.data());
        benchmark::DoNotOptimize(d.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_Add(benchmark::State& s) { Run(s, [](float* d, const float* a, const float*) { YVectorAdd(d, a, kBlock); }); }
// A factor of -1 only flips signs, so repeated passes neither fade the values towards zero nor let
// them overflow.
void BM_Scale(benchmark::State& s) { Run(s, [](float* d, const float*, const float*) { YVectorScale(d, kBlock, -1.0f); }); }
void BM_Multiply(benchmark::State& s) { Run(s, [](float* d, const float* a, const float* b) { YVectorMultiply(d, a, b, kBlock); }); }
void BM_MultiplyAdd(benchmark::State& s) { Run(s, [](float* d, const float* a, const float*) { YVectorMultiplyAdd(d, a, kBlock, 0.5f); }); }
void BM_Mix(benchmark::State& s) { Run(s, [](float* d, const float* a, const float* b) { YVectorMix(d, a, 0.3f, b, 0.7f, kBlock); }); }
void BM_Clip(benchmark::State& s) { Run(s, [](float* d, const float*, const float*) { YVectorClip(d, kBlock, -0.5f, 0.5f); }); }
void BM_Sum(benchmark::State& s)
{
    // Nothing else uses the sum, so without DoNotOptimize the compiler could drop the work.
    Run(s, [](float* d, const float*, const float*) { benchmark::DoNotOptimize(YVectorSum(d, kBlock)); });
}
void BM_Peak(benchmark::State& s)
{
    Run(s, [](float* d, const float*, const float*) { benchmark::DoNotOptimize(YVectorPeak(d, kBlock)); });
}

}  // namespace

BENCHMARK(BM_Add)->Arg(0)->Arg(1);
BENCHMARK(BM_Scale)->Arg(0)->Arg(1);
BENCHMARK(BM_Multiply)->Arg(0)->Arg(1);
BENCHMARK(BM_MultiplyAdd)->Arg(0)->Arg(1);
BENCHMARK(BM_Mix)->Arg(0)->Arg(1);
BENCHMARK(BM_Clip)->Arg(0)->Arg(1);
BENCHMARK(BM_Sum)->Arg(0)->Arg(1);
BENCHMARK(BM_Peak)->Arg(0)->Arg(1);
