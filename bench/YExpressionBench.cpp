/*
 * Times two ways of evaluating one expression on the same sine data, both built from a common
 * fixture that compiles the text and fills the variable table. The first benchmark turns the tree
 * into a program whose names are bound once, before timing, then passes it pointers into the
 * history. The second writes the five sample values into the table before each evaluation of the
 * tree.
 */
#include "plugins/nustrel/YExpression.h"
#include "plugins/nustrel/YExpressionProgram.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// A ten-operator expression over the input and its four previous samples
// and two parameters, evaluated for 4096 samples: the flat program in runs
// of its chunk length (goal: at most 2 ns per sample, counter
// "per_sample", in seconds) beside the tree walked once per sample with its
// name lookups.

namespace {

constexpr int kSamples = 4096;
constexpr const char* kText = "0.5*x + 0.25*x1 - 0.125*x2 + p1*x3 - p2*x4 + 0.1";
// The index is the delay in samples; both benchmarks rely on this order.
const char* const kLanes[] = {"x", "x1", "x2", "x3", "x4"};

struct Fixture
{
    YExpression::VariableTable table;
    std::unique_ptr<YExpression::Item> tree = YExpression::Compile(kText);
    // Four leading entries give the first sample its past: sample n sits at history[n + 4], so x4
    // of sample 0 reads history[0].
    std::vector<double> history = std::vector<double>(kSamples + 4);
    std::vector<double> out = std::vector<double>(kSamples);

    Fixture()
    {
        for (const char* name : kLanes)
            table.Add(name, 0);
        table.Add("p1", 0.3);
        table.Add("p2", 0.7);
        for (int k = 0; k < kSamples + 4; ++k)
            history[k] = std::sin(0.01 * k);
    }
};

void BM_ExpressionProgram(benchmark::State& state)
{
    Fixture f;
    YExpressionProgram program(*f.tree, [&f](const YString& name) {
        YExpressionProgram::Binding binding;
        for (int k = 0; k < 5; ++k)
            if (YStringUtil::Equal(name, kLanes[k]))
                binding.lane = k;
        // Names that are no lane, here p1 and p2, bind to their table entry, so the fixture must
        // outlive the program's runs.
        if (binding.lane < 0)
            binding.slot = f.table.Find(name);
        return binding;
    });
    for (auto _ : state) {
        // Every run is a full chunk, so kSamples must be a multiple of ChunkLength or the last run
        // would pass the end of out.
        for (int start = 0; start < kSamples; start += YExpressionProgram::ChunkLength) {
            const double* x = f.history.data() + 4 + start;
            const double* lanes[] = {x, x - 1, x - 2, x - 3, x - 4};
            program.Run(lanes, YExpressionProgram::ChunkLength, f.out.data() + start);
        }
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    // The inverted rate is seconds per sample: 1000 iterations in 8.192 ms are 4,096,000 samples,
    // giving 2e-9.
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSamples,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExpressionProgram);

void BM_ExpressionTree(benchmark::State& state)
{
    Fixture f;
    // Found before timing, so the loop's own writes add no name lookups to those of the tree.
    double* slots[5];
    for (int k = 0; k < 5; ++k)
        slots[k] = f.table.Find(kLanes[k]);
    for (auto _ : state) {
        for (int n = 0; n < kSamples; ++n) {
            for (int k = 0; k < 5; ++k)
                *slots[k] = f.history[4 + n - k];
            f.out[n] = f.tree->Evaluate(f.table);
        }
        benchmark::DoNotOptimize(f.out.data());
    }
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSamples,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExpressionTree);

} // namespace
