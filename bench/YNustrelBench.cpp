#include "bench/YPeerBench.h"
#include "plugins/nustrel/NustrelAudioEffectPlugin.h"

// The utility on each stereo 48 kHz signal of YPeerBench.h in blocks of 512 with gain -6 dB, the
// left channel inverted and a delay of 37 samples, beside x42 balance at the
// same setting (trim, phaseL, delayLeft/delayRight), loaded through lilv
// into this process and run on the same signal. Goal: ours / peer
// below 1, counter "vs_x42_balance"; a missing peer is named in the label.

namespace {

void BM_Nustrel(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    NustrelAudioEffectPlugin effect;
    using P = NustrelAudioEffectPlugin;
    effect.Descriptor(P::Gain).real.value = -6.0;
    effect.SetSwitch(P::InvertLeft, true);
    effect.SetSwitch(P::DelayEnabled, true);
    effect.Descriptor(P::DelaySamples).integer.value = 37;
    YPeerPrepare(effect);
    YLv2Peer peer("http://gareus.org/oss/lv2/balance", kPeerRate,
                  {{"trim", -6.0f}, {"phaseL", 1.0f}, {"delayLeft", 37.0f}, {"delayRight", 37.0f}},
                  YPeerPorts(peerIo, "in_left", "in_right", "out_left", "out_right"));
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_x42_balance");
}
Y_PEER_BENCHMARK(BM_Nustrel);

} // namespace
