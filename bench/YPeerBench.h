#pragma once

// What the benchmarks of an effect beside its LV2 peer share: stereo blocks
// of noise, a check that a block was really processed, and the ratio of our
// time per block to the peer's, measured in one run on the same buffers.

#include "bench/YBenchSupport.h"
#include "bench/YLv2Peer.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginCallRecord.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

constexpr int kPeerBlock = 512;

constexpr int kPeerCalls = 2000;
constexpr int kPeerRatioBatches = 20;
constexpr int kPeerWarmUpCalls = 200;

// Our time per block over the peer's: the median ratio of short batches of
// ours and the peer's that alternate, so that a change of clock or load
// moves few of the ratios.
template <typename Ours, typename Theirs>
double YPeerRatio(Ours&& ours, Theirs&& theirs)
{
    return YMedianRatio(std::forward<Ours>(ours), std::forward<Theirs>(theirs), kPeerCalls / kPeerRatioBatches,
                        2 * kPeerRatioBatches + 1);
}

struct YPeerBuffers
{
    YPeerBuffers()
    {
        std::mt19937 generator(7);
        std::uniform_real_distribution<float> d(-0.25f, 0.25f);
        for (int i = 0; i < kPeerBlock; ++i) {
            inLeft[i] = d(generator);
            inRight[i] = 0.5f * inLeft[i] + d(generator);
        }
    }
    float* In(int c) { return c == 0 ? inLeft.data() : inRight.data(); }
    float* Out(int c) { return c == 0 ? outLeft.data() : outRight.data(); }
    std::vector<float> inLeft = std::vector<float>(kPeerBlock), inRight = std::vector<float>(kPeerBlock);
    std::vector<float> outLeft = std::vector<float>(kPeerBlock), outRight = std::vector<float>(kPeerBlock);
};

// A block that came out unchanged, silent or not finite was not processed.
inline bool YPeerProcessed(const YPeerBuffers& io)
{
    double in = 0.0, difference = 0.0;
    for (int i = 0; i < kPeerBlock; ++i)
        for (auto [x, y] : {std::pair{io.inLeft[i], io.outLeft[i]}, std::pair{io.inRight[i], io.outRight[i]}}) {
            if (!std::isfinite(y))
                return false;
            in += double(x) * x;
            difference += (double(y) - x) * (double(y) - x);
        }
    return difference > 0.01 * in;
}

// Times ours (a callable on io) in the benchmark loop, then sets the counter
// named ratioName to ours / peer per block when the peer is installed.
template <typename Ours>
void YBenchBesidePeer(benchmark::State& state, Ours&& ours, YPeerBuffers& io, YLv2Peer& peer, YPeerBuffers& peerIo,
                      const char* ratioName)
{
    for (int i = 0; i < kPeerWarmUpCalls; ++i)
        ours();
    if (!YPeerProcessed(io)) {
        state.SkipWithError("our effect left the audio unprocessed");
        return;
    }
    for (auto _ : state) {
        ours();
        benchmark::DoNotOptimize(io.outLeft.data());
        benchmark::DoNotOptimize(io.outRight.data());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kPeerBlock);
    if (!peer.Ready())
        return;
    for (int i = 0; i < kPeerWarmUpCalls; ++i)
        peer.Run(kPeerBlock);
    if (!YPeerProcessed(peerIo))
        return;
    state.counters[ratioName] = YPeerRatio(ours, [&] { peer.Run(kPeerBlock); });
}

// Our effect prepared for stereo at the peer's rate; a runner of one block
// of io through it; the peer's audio ports on io.
constexpr double kPeerRate = 48000.0;

inline void YPeerPrepare(YAudioEffectPlugin& effect)
{
    YPluginCallRecord record(YPluginCallRecord::Plain, 2, YPluginCallRecord::Plain, static_cast<intptr_t>(kPeerRate),
                             YPluginCallRecord::Plain, 0, YPluginCallRecord::Plain, 0);
    effect.Dispatch(YPluginOperation::SetFormat, &record);
}

template <typename Effect>
auto YPeerRunner(Effect& effect, YPeerBuffers& io)
{
    return [&effect, &io] {
        float* in[2] = {io.In(0), io.In(1)};
        float* out[2] = {io.Out(0), io.Out(1)};
        effect.Process(nullptr, in, out, kPeerBlock);
    };
}

inline std::map<std::string, float*> YPeerPorts(YPeerBuffers& io, const char* inL, const char* inR, const char* outL,
                                    const char* outR)
{
    return {{inL, io.In(0)}, {inR, io.In(1)}, {outL, io.Out(0)}, {outR, io.Out(1)}};
}

