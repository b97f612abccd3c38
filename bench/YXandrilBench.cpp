#include "bench/YPeerBench.h"
#include "plugins/xandril/XandrilAudioEffectPlugin.h"

// The wave shaper on each stereo 48 kHz signal of YPeerBench.h in blocks of 512 through a drawn
// curve (a point at (0.5, 0.8)) in each of its four modes, fully wet, beside
// calf Saturator (drive 5, fully wet), loaded through lilv into this process
// and run on the same signal. Counter "vs_calf_saturator" (ours /
// peer per block); the peer's curve and filters are other work, so the ratio
// is shown, not held to a goal.

namespace {

void BM_Xandril(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    XandrilAudioEffectPlugin effect;
    YPeerPrepare(effect);
    YEnvelope& shape = effect.Shape();
    shape.points.insert(shape.points.begin() + 1, YEnvelopePoint(0.5, 0.8));
    effect.Descriptor(XandrilAudioEffectPlugin::ShapingMode).enumeration.value = static_cast<int32_t>(state.range(1));
    effect.Descriptor(XandrilAudioEffectPlugin::DryWet).real.value = 1.0;
    effect.SnapParameters();
    effect.Update();
    YLv2Peer peer("http://calf.sourceforge.net/plugins/Saturator", kPeerRate, {{"drive", 5.0f}, {"mix", 1.0f}},
                  YPeerPorts(peerIo, "in_l", "in_r", "out_l", "out_r"));
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_calf_saturator");
}
BENCHMARK(BM_Xandril)->ArgsProduct({benchmark::CreateDenseRange(0, kPeerSignals - 1, 1), benchmark::CreateDenseRange(0, 3, 1)})->ArgNames({"signal", "mode"});

} // namespace
