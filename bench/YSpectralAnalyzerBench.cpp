/*
 * Feeds identical noise to the analyser and to a plain-loop counterpart and compares their times.
 * Engine and Plain each offer Run(), which passes on one block; both keep state between calls, so
 * in Plain one call may complete several spectra or none, depending on the FFT size. The benchmark
 * argument is a selector from 0 to 4 that is turned into an FFT size, not the size itself.
 */
#include "bench/YBenchSupport.h"
#include "framework/dsp/YFFT.h"
#include "framework/dsp/YSpectralAnalyzerAdvanced.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

// Analysing host blocks of 512 stereo samples (mode "Mix", overlap 0.75,
// all four processor kinds) for each FFT size, against a reference written
// as plain loops over the same steps (mix, window, the same FFT, magnitude,
// normalise, floor and logarithm, the four combinations). The analyser rows
// carry ours / reference as "vs_plain".

namespace {

constexpr int kBlock = 512;
constexpr double kRate = 44100.0;
constexpr int kOverlap = 4;

std::vector<float> Noise(uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(kBlock);
    for (float& v : x)
        v = d(generator);
    return x;
}

struct Engine
{
    explicit Engine(int32_t fftSizeValue)
    {
        a.settings.enabled = true;
        a.settings.fftSize = fftSizeValue;
        a.settings.overlap = kOverlap;
        for (auto& p : a.settings.processors)
            p.enabled = true;
        a.SetGraphEditor(&editor);
        a.ApplySettings(kRate, true);
    }
    void Run()
    {
        const float* channels[] = {left.data(), right.data()};
        a.Input(channels, kBlock, 2);
    }
    // Declared before the analyser, which is given its address, so it is destroyed after it.
    YObject editor;
    YSpectralAnalyzerAdvancedT<float, 1024> a;
    std::vector<float> left = Noise(1), right = Noise(2);
};

// The same analysis as straightforward loops.
struct Plain
{
    explicit Plain(int32_t n) : n(n), keep(n - n / kOverlap)
    {
        fft.SetOrder(n);
        window.Generate(n, YSignalWindowHann, false);
        buffer.assign(n, 0.0f);
        block.assign(n, 0.0f);
        spectrum.assign(n / 2, 0.0f);
        // The number of spectra in about 0.1 s: at n = 1024 the hop is 256 samples, and 4410 / 256
        // gives 17. A hop above 4410 would give 0; max keeps one slot, so the modulo in Analyse()
        // cannot divide by zero.
        const int ring = std::max(1, static_cast<int>(0.1 * kRate / (n - keep)));
        history.assign(ring, std::vector<float>(n / 2, 0.0f));
        sum.assign(n / 2, 0.0f);
        total.assign(n / 2, 0.0f);
        // -400 lies far below the floor of ln(1e-10), about -23, so the first spectrum replaces it
        // in every bin.
        peak.assign(n / 2, -400.0f);
        held.assign(n / 2, -400.0f);
    }
    void Run()
    {
        for (int i = 0; i < kBlock; ++i) {
            buffer[filled++] = 0.5f * left[i] + 0.5f * right[i];
            if (filled == n)
                Analyse();
        }
    }
    void Analyse()
    {
        for (int i = 0; i < n; ++i)
            block[i] = buffer[i] * window.values[i];
        fft.Forward(block.data());
        // Leaves bin 0 with the magnitude of block[0] alone.
        block[1] = 0.0f;
        const float scale = 1.0f / window.sum;
        for (int k = 0; k < n / 2; ++k) {
            const float m = std::sqrt(block[2 * k] * block[2 * k] + block[2 * k + 1] * block[2 * k + 1]) * scale;
            spectrum[k] = std::log(std::max(m, 1e-10f));
        }
        std::vector<float>& slot = history[index];
        index = (index + 1) % history.size();
        for (int k = 0; k < n / 2; ++k) {
            // Maintains a running sum over the ring without adding it all up again: the slot about
            // to be overwritten holds the oldest spectrum, or zeros until the ring has filled.
            sum[k] += spectrum[k] - slot[k];
            slot[k] = spectrum[k];
            total[k] += spectrum[k];
            peak[k] = std::max(peak[k] - 0.01f, spectrum[k]);
            held[k] = std::max(held[k], spectrum[k]);
        }
        // Moves the newest samples to the front: at n = 1024, 256..1023 go to 0..767, and 256 more
        // complete the buffer. The ranges overlap, so the copy must run upwards.
        for (int i = 0; i < keep; ++i)
            buffer[i] = buffer[n - keep + i];
        filled = keep;
    }
    int n, keep, filled = 0;
    size_t index = 0;
    YFFT fft;
    YSignalWindow window;
    std::vector<float> buffer, block, spectrum, sum, total, peak, held;
    std::vector<std::vector<float>> history;
    std::vector<float> left = Noise(1), right = Noise(2);
};

void BM_YSpectralAnalyzerInput(benchmark::State& state)
{
    const int32_t value = static_cast<int32_t>(state.range(0));
    Engine engine(value);
    Plain plain(engine.a.FFTSize());
    for (auto _ : state)
        engine.Run();
    constexpr int kCalls = 64;
    state.counters["fft_size"] = engine.a.FFTSize();
    // Runs after the timed loop, so the comparison does not count in this row's own time. 64 calls
    // carry 32768 samples, which is 32 hops at n = 4096.
    state.counters["vs_plain"] = YMedianRatio([&] { engine.Run(); }, [&] { plain.Run(); }, kCalls, 15);
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_PlainSpectrumInput(benchmark::State& state)
{
    Plain plain(YSpectralAnalyzerFFTSizeOf(static_cast<int32_t>(state.range(0))));
    for (auto _ : state)
        plain.Run();
    state.SetItemsProcessed(state.iterations() * kBlock);
}

} // namespace

BENCHMARK(BM_YSpectralAnalyzerInput)->DenseRange(0, 4);
BENCHMARK(BM_PlainSpectrumInput)->DenseRange(0, 4);
