#include "bench/YPeerBench.h"
#include "plugins/istrevo/IstrevoAudioEffectPlugin.h"

// The tuner on the left channel of the mono 48 kHz tone and tone with noise
// of YPeerBench.h, beside x42 tuna (one channel) loaded through lilv into
// this process and run on the same signal. Both pass the audio through, so
// the check is that ours read a pitch. Goal: ours / peer below 1, counter
// "vs_x42_tuna"; without the peer the label says so.

namespace {

void BM_Istrevo(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    IstrevoAudioEffectPlugin effect;
    effect.SetFormat(1, static_cast<int32_t>(kPeerRate));
    auto ours = [&] {
        float* in[1] = {io.In(0)};
        float* out[1] = {io.Out(0)};
        effect.Process(nullptr, in, out, kPeerBlock);
        io.Advance();
    };
    for (int i = 0; i < kPeerWarmUpCalls; ++i)
        ours();
    if (!(effect.DetectedFrequency() > 0.0)) {
        state.SkipWithError("the tuner read no pitch");
        return;
    }
    for (auto _ : state) {
        ours();
        benchmark::DoNotOptimize(io.outLeft.data());
    }
    state.SetItemsProcessed(state.iterations() * kPeerBlock);
    state.counters["frames"] = kPeerBlock;
    YLv2Peer peer("http://gareus.org/oss/lv2/tuna#one", kPeerRate, {}, {{"in", peerIo.In(0)}, {"out", peerIo.Out(0)}});
    if (!peer.Ready()) {
        YPeerLabel(state, io, "missing vs_x42_tuna: " + peer.error);
        return;
    }
    YPeerLabel(state, io);
    state.counters["vs_x42_tuna"] = YPeerRatio(ours, [&] {
        peer.Run(kPeerBlock, peerIo.position);
        peerIo.Advance();
    });
}
BENCHMARK(BM_Istrevo)
    ->Arg(static_cast<int>(YPeerSignal::Tone))
    ->Arg(static_cast<int>(YPeerSignal::ToneAndNoise))
    ->ArgName("signal");

} // namespace
