#include "bench/YPeerBench.h"
#include "plugins/istrevo/IstrevoAudioEffectPlugin.h"

#include <numbers>

// The tuner on a mono 48 kHz tone of 468.75 Hz (five periods per block of
// 512, so the repeated block stays one steady tone), beside x42
// tuna (one channel) loaded through lilv into this process and run on the
// same buffers. Both pass the audio through, so the check is that ours read
// the tone. Goal: ours / peer below 1, counter "vs_x42_tuna"; without the
// peer it is left out.

namespace {

void BM_Istrevo(benchmark::State& state)
{
    YPeerBuffers io, peerIo;
    for (int i = 0; i < kPeerBlock; ++i)
        io.inLeft[i] = peerIo.inLeft[i] =
            0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 5.0 * i / kPeerBlock));
    IstrevoAudioEffectPlugin effect;
    effect.SetFormat(1, static_cast<int32_t>(kPeerRate));
    auto ours = [&] {
        float* in[1] = {io.In(0)};
        float* out[1] = {io.Out(0)};
        effect.Process(nullptr, in, out, kPeerBlock);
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
    YLv2Peer peer("http://gareus.org/oss/lv2/tuna#one", kPeerRate, {}, {{"in", peerIo.In(0)}, {"out", peerIo.Out(0)}});
    if (!peer.Ready())
        return;
    state.counters["vs_x42_tuna"] = YPeerRatio(ours, [&] { peer.Run(kPeerBlock); });
}
BENCHMARK(BM_Istrevo);

} // namespace
