#include "bench/YPeerBench.h"
#include "bench/YQuindlePeer.h"
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "plugins/quindle/QuindleDeliverable.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <random>
#include <string>
#include <vector>

// The six-band equalizer on each stereo 48 kHz signal of YPeerBench.h with
// every band active (a low shelf, four peaks, a high shelf) in blocks of
// 512 samples, against the x42 equalizer's DSP at the same setting: its LV2
// library loaded through lilv into this process, run on the same signal. Goal: no slower per sample;
// BM_Quindle carries ours / peer as "vs_x42" (at most 1). Without the peer
// installed the label says so.

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = kPeerBlock;

// Ours, made and fed through its entry function as the plug-in model does.
class Ours {
public:
    Ours()
    {
        effect = reinterpret_cast<QuindleAudioEffectPlugin*>(
            QuindleAudioEffectPluginInterface(nullptr, YPluginOperation::GetObject, nullptr));
        Call(YPluginOperation::SetFormat, 2, static_cast<intptr_t>(kRate));
        auto& engine = effect->GetEngine();
        for (int32_t i = 0; i < QuindleAudioEffectPlugin::Engine::Bands; ++i) {
            auto& b = engine.bands[i];
            b.enabled = true;
            b.type = kQuindlePeerBands[i].type;
            b.frequency = std::log10(kQuindlePeerBands[i].hertz);
            b.gain = kQuindlePeerBands[i].gainDb;
            b.width = QuindleBand::QToWidth(YQuindlePeerQ(kQuindlePeerBands[i]));
        }
        effect->Update();
    }
    ~Ours() { QuindleAudioEffectPluginInterface(effect, YPluginOperation::Delete, nullptr); }
    Ours(const Ours&) = delete;
    Ours& operator=(const Ours&) = delete;

    void Run(YPeerBuffers& io)
    {
        float* in[2] = {io.In(0), io.In(1)};
        float* out[2] = {io.Out(0), io.Out(1)};
        Call(YPluginOperation::Process, 0, reinterpret_cast<intptr_t>(in), reinterpret_cast<intptr_t>(out), kBlock);
    }
    int32_t Filters() const { return effect->GetEngine().FilterCount(); }

private:
    intptr_t Call(int32_t operation, intptr_t v1 = 0, intptr_t v2 = 0, intptr_t v3 = 0, intptr_t v4 = 0)
    {
        YPluginCallRecord record(YPluginCallRecord::Plain, v1, YPluginCallRecord::Plain, v2, YPluginCallRecord::Plain,
                                 v3, YPluginCallRecord::Plain, v4);
        return QuindleAudioEffectPluginInterface(effect, operation, &record);
    }
    QuindleAudioEffectPlugin* effect = nullptr;
};

// The peer through lilv (bench/YLv2Peer.h) at the same bands.
class Peer {
public:
    explicit Peer(YPeerBuffers& io)
        : peer(kQuindlePeerUri, kRate, YQuindlePeerSettings(), YPeerPorts(io, "inL", "inR", "outL", "outR")),
          error(peer.error)
    {
    }
    bool Ready() const { return peer.Ready(); }
    void Run(int offset) { peer.Run(kBlock, offset); }

private:
    YLv2Peer peer;

public:
    const std::string error;
};

void BM_Quindle(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    Ours ours;
    if (ours.Filters() != QuindleAudioEffectPlugin::Engine::Bands) {
        state.SkipWithError("the equalizer did not design one filter per band");
        return;
    }
    Peer peer(peerIo);
    const std::string error = peer.Ready() ? std::string() : peer.error.empty() ? "not ready" : peer.error;
    YBenchBesidePeerRun(state, [&] { ours.Run(io); }, io, error, [&](int offset) { peer.Run(offset); }, peerIo,
                        "vs_x42");
}

void BM_X42Equalizer(benchmark::State& state)
{
    YPeerBuffers io(state);
    Peer peer(io);
    if (!peer.Ready()) {
        state.SkipWithError(peer.error.c_str());
        return;
    }
    auto step = [&] {
        peer.Run(io.position);
        io.Advance();
    };
    for (int i = 0; i < kPeerWarmUpCalls; ++i)
        step();
    if (!YPeerProcessed(io)) {
        state.SkipWithError("the peer left the audio unprocessed");
        return;
    }
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(io.outLeft.data());
        benchmark::DoNotOptimize(io.outRight.data());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kBlock);
    YPeerLabel(state, io);
}

}  // namespace

Y_PEER_BENCHMARK(BM_Quindle);
Y_PEER_BENCHMARK(BM_X42Equalizer);
