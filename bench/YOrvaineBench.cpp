#include "bench/YPeerBench.h"
#include "plugins/orvaine/OrvaineAudioEffectPlugin.h"

#include <cmath>

// The flanger on each stereo 48 kHz signal of YPeerBench.h in blocks of 512: a sweep of 2 ms (range
// 1 ms either side), 0.5 Hz, feedback 0.5, 90 degrees between the channels,
// wet and dry at full level, cubic read; beside calf Flanger at the same
// sweep (0.1 ms minimum delay, 2 ms depth), rate, feedback, stereo phase and
// mix, loaded through lilv into this process and run on the same kind of
// buffers. Goal: ours / peer below 1, counter "vs_calf_flanger"; a missing peer
// is named in the label.

namespace {

void BM_Orvaine(benchmark::State& state)
{
    YPeerBuffers io(state), peerIo(state);
    OrvaineAudioEffectPlugin effect;
    const std::pair<int32_t, double> settings[] = {{OrvaineAudioEffectPlugin::Range, 0.001},
                                                   {OrvaineAudioEffectPlugin::Rate, std::log10(0.5)},
                                                   {OrvaineAudioEffectPlugin::Feedback, 0.5},
                                                   {OrvaineAudioEffectPlugin::PhaseDifference, 0.25}};
    for (const auto& [index, value] : settings)
        effect.Descriptor(index).real.value = value;
    YPeerPrepare(effect);
    YLv2Peer peer("http://calf.sourceforge.net/plugins/Flanger", kPeerRate,
                  {{"min_delay", 0.1f}, {"mod_depth", 2.0f}, {"mod_rate", 0.5f}, {"feedback", 0.5f},
                   {"stereo", 90.0f}, {"amount", 1.0f}, {"dry", 1.0f}},
                  YPeerPorts(peerIo, "in_l", "in_r", "out_l", "out_r"));
    YBenchBesidePeer(state, YPeerRunner(effect, io), io, peer, peerIo, "vs_calf_flanger");
}
Y_PEER_BENCHMARK(BM_Orvaine);

} // namespace
