// A stored parameter name that matches no identifier, translated to the
// closest parameter of the tremolo (a plug-in with the framework's MIDI
// controllers, multiparameters and modulator parameters), beside the
// per-parameter YString::MatchScore loop that scores the whole name again
// for every parameter. Names of one-letter words (the worst case of that
// loop) of 1, 16 and 256 KB, 256 KB of distinct three-letter words, and one
// short older identifier (arguments: kilobytes, distinct). Goal: ours /
// reference well below 1 for the long names, at most 2 for the short one.
#include "framework/plugin/YAudioPlugin.h"
#include "plugins/dranvik/DranvikDeliverable.h"
#include "tests/framework/plugin/YClosestParameterName.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// bytes of one-letter words, or of distinct three-letter words.
YString WordsName(int64_t bytes, bool distinct)
{
    YString name;
    const char* const words[] = {"a ", "m ", "o ", "u ", "n ", "t ", "q ", "z "};
    if (!distinct) {
        for (int64_t i = 0; i < bytes / 2; ++i)
            name.Append(YString(words[i % 8]));
        return name;
    }
    for (int64_t i = 0; i < bytes / 4; ++i) {
        const char word[] = {static_cast<char>('a' + i % 26), static_cast<char>('a' + i / 26 % 26),
                             static_cast<char>('a' + i / 676 % 26), ' ', 0};
        name.Append(YString(word));
    }
    return name;
}

YString BenchName(const benchmark::State& state)
{
    return state.range(0) == 0 ? YString("Tremolo dept") : WordsName(state.range(0) * 1024, state.range(1) != 0);
}

void BM_TranslateParameterName(benchmark::State& state)
{
    std::unique_ptr<YAudioPlugin> plugin(Dranvik::YCreatePluginObject());
    const YString name = BenchName(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(plugin->TranslateParameterName(name));
    state.counters["parameters"] = plugin->GetTotalParameterCount();
}
BENCHMARK(BM_TranslateParameterName)->Args({0, 0})->Args({1, 0})->Args({16, 0})->Args({256, 0})->Args({256, 1})->Unit(benchmark::kMicrosecond);

void BM_TranslateParameterNameReference(benchmark::State& state)
{
    std::unique_ptr<YAudioPlugin> plugin(Dranvik::YCreatePluginObject());
    const YString name = BenchName(state);
    if (plugin->TranslateParameterName(name) != YClosestParameterByMatchScore(*plugin, name))
        state.SkipWithError("the two answers differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(YClosestParameterByMatchScore(*plugin, name));
}
BENCHMARK(BM_TranslateParameterNameReference)->Args({0, 0})->Args({1, 0})->Args({16, 0})->Args({256, 0})->Args({256, 1})->Unit(benchmark::kMicrosecond);

} // namespace
