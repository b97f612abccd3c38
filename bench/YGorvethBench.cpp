#include "bench/YPeerBench.h"
#include "plugins/gorveth/GorvethAudioEffectPlugin.h"

// The limiter on each stereo 48 kHz signal of YPeerBench.h in blocks of 512, driven into its
// curve by 12 dB of gain (Soft 1, threshold 0.8, even harmonics 0.5), beside
// x42 dpl and calf Limiter at a 0 dB ceiling, 12 dB of input gain, loaded
// through lilv into this process and run on the same signal.
// Counters "vs_x42_dpl" and "vs_calf_limiter" (ours / peer per block). The
// peers look ahead and follow an envelope, ours is a memoryless curve, so
// the work is not the same; bench/goals.tsv holds ours to dpl's time on
// noise, the other ratios are shown.

namespace {

void Configure(GorvethAudioEffectPlugin& effect)
{
    YPeerPrepare(effect);
    effect.Descriptor(GorvethAudioEffectPlugin::Gain).real.value = 12.0;
    effect.Update();
}

void BM_GorvethBesideDpl(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    GorvethAudioEffectPlugin effect;
    Configure(effect);
    YLv2Peer peer("http://gareus.org/oss/lv2/dpl#stereo", kPeerRate, {{"threshold", 0.0f}, {"gain", 12.0f}},
                  YPeerPorts(peerIo, "inL", "inR", "outL", "outR"));
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_x42_dpl");
}

void BM_GorvethBesideCalf(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    GorvethAudioEffectPlugin effect;
    Configure(effect);
    YLv2Peer peer("http://calf.sourceforge.net/plugins/Limiter", kPeerRate, {{"limit", 1.0f}, {"level_in", 3.98f}},
                  YPeerPorts(peerIo, "in_l", "in_r", "out_l", "out_r"));
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_calf_limiter");
}

Y_PEER_BENCHMARK(BM_GorvethBesideDpl);
Y_PEER_BENCHMARK(BM_GorvethBesideCalf);

} // namespace
