#include "bench/YPulsatorPeer.h"
#include "plugins/halvorn/HalvornAudioEffectPlugin.h"
#include "plugins/lorvish/LorvishAudioEffectPlugin.h"
#include "plugins/pennick/PennickAudioEffectPlugin.h"
#include "plugins/sulvane/SulvaneAudioEffectPlugin.h"
#include "plugins/zentrel/ZentrelAudioEffectPlugin.h"

#include <cmath>

// The modulation effects on each stereo 48 kHz signal of YPeerBench.h in
// blocks of 512, each beside the LV2 plug-in of its job loaded through lilv
// into this process and run on the same signal, at comparable settings:
//   tremolo, depth 1 at 4 Hz      calf Pulsator, sine, amount 1, both offsets 0
//   auto-pan, depth 1 at 4 Hz     calf Pulsator, sine, amount 1, offsets 0 / 0.5
//   ring modulator at its defaults calf RingModulator, sine at 1 kHz, amount 1
//   phaser at its defaults         calf Phaser, 6 stages, feedback 0.49
//   frequency shifter, 100 Hz      swh bodeShifter, one instance per channel
// Goal (bench/goals.tsv): ours / peer below 1 in each counter "vs_..."; a
// missing peer is named in the label.

namespace {

template <typename Effect>
void Prepared(Effect& effect)
{
    YPeerPrepare(effect);
    effect.Update();
    effect.SnapParameters();
}

void BM_Zentrel(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    ZentrelAudioEffectPlugin effect;
    effect.Descriptor(ZentrelAudioEffectPlugin::Depth).real.value = 1;
    Prepared(effect);
    YLv2Peer peer = Pulsator(peerIo, 0.0f);
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_calf_pulsator");
}
Y_PEER_BENCHMARK(BM_Zentrel);

void BM_Lorvish(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    LorvishAudioEffectPlugin effect;
    effect.Descriptor(LorvishAudioEffectPlugin::Depth).real.value = 1;
    Prepared(effect);
    YLv2Peer peer = Pulsator(peerIo, 0.5f);
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_calf_pulsator");
}
Y_PEER_BENCHMARK(BM_Lorvish);

void BM_Pennick(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    PennickAudioEffectPlugin effect;
    Prepared(effect);
    YLv2Peer peer("http://calf.sourceforge.net/plugins/RingModulator", kPeerRate,
                  {{"mod_mode", 0.f}, {"mod_freq", 1000.f}, {"mod_amount", 1.f}},
                  YPeerPorts(peerIo, "in_l", "in_r", "out_l", "out_r"));
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_calf_ringmodulator");
}
Y_PEER_BENCHMARK(BM_Pennick);

void BM_Sulvane(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    SulvaneAudioEffectPlugin effect;
    effect.Descriptor(SulvaneAudioEffectPlugin::DryWet).real.value = 0.5;
    Prepared(effect);
    YLv2Peer peer("http://calf.sourceforge.net/plugins/Phaser", kPeerRate,
                  {{"base_freq", 800.f}, {"mod_depth", 1200.f}, {"mod_rate", 2.f}, {"feedback", 0.49f},
                   {"stages", 6.f}, {"amount", 1.f}, {"dry", 1.f}},
                  YPeerPorts(peerIo, "in_l", "in_r", "out_l", "out_r"));
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_calf_phaser");
}
Y_PEER_BENCHMARK(BM_Sulvane);

// bodeShifter is mono: one instance per channel does our stereo work.
void BM_Halvorn(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    HalvornAudioEffectPlugin effect;
    effect.Descriptor(HalvornAudioEffectPlugin::Shift).real.value = HalvornAudioEffectPlugin::ShiftValue(100);
    Prepared(effect);
    std::vector<float> downLeft(kPeerBlock), downRight(kPeerBlock);
    constexpr const char* uri = "http://plugin.org.uk/swh-plugins/bodeShifter";
    YLv2Peer left(uri, kPeerRate, {{"shift", 100.f}},
                  {{"input", peerIo.In(0)}, {"uout", peerIo.Out(0)}, {"dout", downLeft.data()}});
    YLv2Peer right(uri, kPeerRate, {{"shift", 100.f}},
                   {{"input", peerIo.In(1)}, {"uout", peerIo.Out(1)}, {"dout", downRight.data()}});
    const std::string error = !left.Ready() ? left.error : !right.Ready() ? right.error : std::string();
    YBenchBesidePeerRun(state, YPeerRunner(effect, io), io, error,
                        [&](int offset) {
                            left.Run(kPeerBlock, offset);
                            right.Run(kPeerBlock, offset);
                        },
                        peerIo, "vs_swh_bodeshifter");
}
Y_PEER_BENCHMARK(BM_Halvorn);

} // namespace
