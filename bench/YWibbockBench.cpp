#include "bench/YPeerBench.h"
#include "plugins/wibbock/WibbockAudioEffectPlugin.h"

// The pitch corrector on each mono 48 kHz signal of YPeerBench.h in blocks of 512 with its
// defaults (chromatic scale, 1024-point frames, overlap 4), beside x42 fat1
// loaded through lilv into this process and run on the same signal.
// Goal: ours / peer below 1, counter "vs_x42_fat1"; a missing peer is named
// in the label.

namespace {

void BM_Wibbock(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    io.channels = peerIo.channels = 1;
    WibbockAudioEffectPlugin effect;
    effect.SetFormat(1, static_cast<int32_t>(kPeerRate));
    effect.Update();
    YLv2Peer peer("http://gareus.org/oss/lv2/fat1", kPeerRate, {}, {{"in", peerIo.In(0)}, {"out", peerIo.Out(0)}});
    auto ours = [&] {
        float* in[1] = {io.In(0)};
        float* out[1] = {io.Out(0)};
        effect.Process(nullptr, in, out, kPeerBlock);
    };
    YBenchBesidePeer(state, ours, io, peer, peerIo, "vs_x42_fat1");
}
Y_PEER_BENCHMARK(BM_Wibbock);

} // namespace
