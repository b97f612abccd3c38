#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "plugins/halvorn/HalvornAudioEffectPlugin.h"
#include "plugins/nustrel/NustrelAudioEffectPlugin.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

// The audio deadline of three changes that once resized or resampled on the
// audio thread, or ran without a bound: each block's time is measured, and
// the worst one (counter "worst_ms") stands beside the block's real-time
// budget ("budget_ms"). Goal: worst_ms well below budget_ms.
// - the frequency shifter synchronised to a tempo that ramps every block
//   (length "128", feedback on, 48 kHz stereo, 512 frames);
// - the utility's delay length automated every block (384 kHz, eight
//   channels, 512 frames, up to the longest delay);
// - the utility's costliest expressions the budget accepts (12 calls, or
//   36 plain operations; argument 1 and 0), read sample by sample because
//   they use y1 (384 kHz, eight channels, 512 frames).

namespace {

constexpr int32_t kBlock = 512;

void SetFormat(YAudioEffectPlugin& effect, int32_t channels, int32_t rate)
{
    YPluginCallRecord record(YPluginCallRecord::Plain, channels, YPluginCallRecord::Plain, rate,
                             YPluginCallRecord::Plain, 0, YPluginCallRecord::Plain, 0);
    effect.Dispatch(YPluginOperation::SetFormat, &record);
}

struct Buffers
{
    explicit Buffers(int32_t channels) : samples(static_cast<size_t>(channels), std::vector<float>(kBlock))
    {
        for (size_t c = 0; c < samples.size(); ++c) {
            for (int32_t k = 0; k < kBlock; ++k)
                samples[c][k] = static_cast<float>(0.25 * std::sin(0.03 * k + static_cast<double>(c)));
            pointers.push_back(samples[c].data());
        }
    }
    std::vector<std::vector<float>> samples;
    std::vector<float*> pointers;
};

// Runs block(i) once per block and reports the worst block beside the budget.
template <typename Block>
void MeasureBlocks(benchmark::State& state, int32_t rate, Block&& block)
{
    double worst = 0.0;
    int64_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        block(i++);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, took.count());
    }
    state.counters["worst_ms"] = worst;
    state.counters["budget_ms"] = 1000.0 * kBlock / rate;
}

void BM_ShifterTempoRamp(benchmark::State& state)
{
    constexpr int32_t rate = 48000;
    using P = HalvornAudioEffectPlugin;
    P effect;
    SetFormat(effect, 2, rate);
    effect.Descriptor(P::Shift).real.value = 0.3;
    effect.Descriptor(P::Feedback).real.value = 0.5;
    effect.Descriptor(P::Sync + 1).enumeration.value = 0;  // the length "128"
    effect.HostSync().SetEnabled(true);
    effect.Update();
    Buffers io(2);
    YEffectTimeInfo time;
    time.position = 0;
    MeasureBlocks(state, rate, [&](int64_t i) {
        time.tempo = 60.0 + static_cast<double>(i % 1000) * 0.01;  // a slow ramp from 60 bpm
        effect.Process(&time, io.pointers.data(), io.pointers.data(), kBlock);
        benchmark::DoNotOptimize(io.samples[0].data());
    });
}
BENCHMARK(BM_ShifterTempoRamp)->Iterations(2000);

void BM_UtilityDelayAutomation(benchmark::State& state)
{
    constexpr int32_t rate = 384000;
    constexpr int32_t channels = 8;
    using P = NustrelAudioEffectPlugin;
    P effect;
    SetFormat(effect, channels, rate);
    effect.SetSwitch(P::DelayEnabled, true);
    effect.Update();
    Buffers io(channels);
    MeasureBlocks(state, rate, [&](int64_t i) {
        // Every block a new length, between 0 and the longest 10 s.
        effect.Descriptor(P::DelayMilliseconds).real.value = 10.0 * static_cast<double>((i * 37) % 100) / 100.0;
        effect.Update();
        effect.Process(nullptr, io.pointers.data(), io.pointers.data(), kBlock);
        benchmark::DoNotOptimize(io.samples[0].data());
    });
}
BENCHMARK(BM_UtilityDelayAutomation)->Iterations(300);

// The budget's worth, reading y1 so that every sample waits for the one
// before: function calls (sin and exp) or plain operations.
std::string CostliestExpression(bool calls)
{
    std::string text = "y1";
    if (calls) {
        for (int32_t k = 0; k < YExpression::MaxCost / YExpression::CallCost; ++k)
            text = (k % 2 == 0 ? "sin(" : "exp(") + text + ")";
    } else {
        for (int32_t k = 0; k < YExpression::MaxCost; ++k)
            text = "(" + text + (k % 2 == 0 ? "*x)" : "-x1)");
    }
    return text;
}

void BM_UtilityCostliestExpression(benchmark::State& state)
{
    constexpr int32_t rate = 384000;
    constexpr int32_t channels = 8;
    using P = NustrelAudioEffectPlugin;
    P effect;
    SetFormat(effect, channels, rate);
    effect.SetSwitch(P::ExpressionEnabled, true);
    effect.Descriptor(P::ExpressionText).text = YString::YStringCopy8Bit(CostliestExpression(state.range(0) != 0).c_str());
    effect.Update();
    if (!effect.ExpressionActive()) {
        state.SkipWithError("the costliest accepted expression did not compile");
        return;
    }
    Buffers io(channels);
    MeasureBlocks(state, rate, [&](int64_t) {
        effect.Process(nullptr, io.pointers.data(), io.pointers.data(), kBlock);
        benchmark::DoNotOptimize(io.samples[0].data());
    });
}
BENCHMARK(BM_UtilityCostliestExpression)->Arg(1)->Arg(0)->Iterations(300);


}  // namespace
