#include "bench/YKelvoraPeer.h"
#include "plugins/kelvora/KelvoraAudioEffectPlugin.h"

// The compressor on each stereo 48 kHz signal of YPeerBench.h in blocks of 512, compressing: a
// threshold of -21 dB (0.3 squared), ratio 4, attack 10 ms, release 50 ms,
// linked RMS detection over 1 ms; beside x42 darc and calf Compressor with
// the same threshold, ratio and times, loaded through lilv into this process
// and run on the same signal. Goal: ours / peer below 1, counters
// "vs_x42_darc" and "vs_calf_compressor"; a missing peer is named in the label.
// BM_KelvoraSoftKnee and BM_KelvoraUnlinked time the circle knee and the
// per-channel (SSE2) detectors beside darc.

namespace {

void Configure(KelvoraAudioEffectPlugin& effect, int32_t knee, bool linked)
{
    YPeerPrepare(effect);
    effect.Descriptor(KelvoraAudioEffectPlugin::Threshold).real.value = kThreshold;
    effect.Descriptor(KelvoraAudioEffectPlugin::Ratio).real.value = kRatio;
    effect.Descriptor(KelvoraAudioEffectPlugin::KneeModeParameter).enumeration.value = knee;
    effect.Descriptor(KelvoraAudioEffectPlugin::LinkChannels).boolean.value = linked ? 1 : 0;
    effect.Update();
}

void Run(benchmark::State& state, int32_t knee, bool linked)
{
    YPeerBuffers io(state), peerIo(state);
    KelvoraAudioEffectPlugin effect;
    Configure(effect, knee, linked);
    YLv2Peer peer = Darc(peerIo);
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_x42_darc");
}

void BM_Kelvora(benchmark::State& state) { Run(state, KelvoraGainComputer::Hard, true); }
void BM_KelvoraSoftKnee(benchmark::State& state) { Run(state, KelvoraGainComputer::Soft, true); }
void BM_KelvoraUnlinked(benchmark::State& state) { Run(state, KelvoraGainComputer::Hard, false); }

void BM_KelvoraBesideCalf(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    KelvoraAudioEffectPlugin effect;
    Configure(effect, KelvoraGainComputer::Hard, true);
    YLv2Peer peer("http://calf.sourceforge.net/plugins/Compressor", kPeerRate,
                  {{"threshold", static_cast<float>(kThreshold * kThreshold)}, {"ratio", static_cast<float>(kRatio)},
                   {"attack", 10.0f}, {"release", 50.0f}, {"knee", 1.0f}},
                  YPeerPorts(peerIo, "in_l", "in_r", "out_l", "out_r"));
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_calf_compressor");
}

Y_PEER_BENCHMARK(BM_Kelvora);
Y_PEER_BENCHMARK(BM_KelvoraSoftKnee);
Y_PEER_BENCHMARK(BM_KelvoraUnlinked);
Y_PEER_BENCHMARK(BM_KelvoraBesideCalf);

} // namespace
