#include "bench/YPeerBench.h"
#include "plugins/gorveth/GorvethAudioEffectPlugin.h"

// The limiter on stereo 48 kHz noise in blocks of 512, driven into its
// curve by 12 dB of gain (Soft 1, threshold 0.8, even harmonics 0.5), beside
// x42 dpl and calf Limiter at a 0 dB ceiling, 12 dB of input gain, loaded
// through lilv into this process and run on the same kind of buffers.
// Counters "vs_x42_dpl" and "vs_calf_limiter" (ours / peer per block). The
// peers look ahead and follow an envelope, ours is a memoryless curve, so
// the work is not the same; the ratios are shown, not held to a goal.

namespace {

void Configure(GorvethAudioEffectPlugin& effect)
{
    YPeerPrepare(effect);
    effect.Descriptor(GorvethAudioEffectPlugin::Gain).real.value = 12.0;
    effect.Update();
}

void BM_GorvethBesideDpl(benchmark::State& state)
{
    YPeerBuffers io, peerIo;
    GorvethAudioEffectPlugin effect;
    Configure(effect);
    YLv2Peer peer("http://gareus.org/oss/lv2/dpl#stereo", kPeerRate, {{"threshold", 0.0f}, {"gain", 12.0f}},
                  YPeerPorts(peerIo, "inL", "inR", "outL", "outR"));
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_x42_dpl");
}

void BM_GorvethBesideCalf(benchmark::State& state)
{
    YPeerBuffers io, peerIo;
    GorvethAudioEffectPlugin effect;
    Configure(effect);
    YLv2Peer peer("http://calf.sourceforge.net/plugins/Limiter", kPeerRate, {{"limit", 1.0f}, {"level_in", 3.98f}},
                  YPeerPorts(peerIo, "in_l", "in_r", "out_l", "out_r"));
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_calf_limiter");
}

BENCHMARK(BM_GorvethBesideDpl);
BENCHMARK(BM_GorvethBesideCalf);

} // namespace
