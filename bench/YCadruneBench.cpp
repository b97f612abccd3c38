#include "bench/YPeerBench.h"
#include "plugins/cadrune/CadruneAudioEffectPlugin.h"

// The stereo expander on each stereo 48 kHz signal of YPeerBench.h in blocks of 512 at its
// default depth 0.3 (the side signal times 1.6), beside calf StereoTools
// with slev 1.6, loaded through lilv into this process and run on the same
// kind of buffers. Goal: ours / peer below 1, counter "vs_calf_stereotools";
// a missing peer is named in the label.

namespace {

void BM_Cadrune(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    CadruneAudioEffectPlugin effect;
    YPeerPrepare(effect);
    YLv2Peer peer("http://calf.sourceforge.net/plugins/StereoTools", kPeerRate, {{"slev", 1.6f}},
                  YPeerPorts(peerIo, "in_l", "in_r", "out_l", "out_r"));
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_calf_stereotools");
}
Y_PEER_BENCHMARK(BM_Cadrune);

} // namespace
