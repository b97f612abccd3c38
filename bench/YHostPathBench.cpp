#include "bench/YKelvoraPeer.h"
#include "framework/plugin/YParameterClasses.h"
#include "plugins/kelvora/KelvoraAudioEffectPlugin.h"
#include "tools/yhost/YHostPlugin.h"

#include <memory>
#include <string>

// The compressor's shipped library loaded as a host loads it (tools/yhost)
// and called through its VST 2.4 or VST 3 entry points, on each stereo
// 48 kHz signal of YPeerBench.h in blocks of 16, 64, 512 and 4,096 frames,
// beside x42 darc at the same setting and block through lilv: the setting of
// YKelvoraBench (threshold -21 dB, ratio 4, hard knee, linked), set through
// the host's parameters. Counter "vs_x42_darc" (ours / peer per block).
// The plug-in's own channel count (two) is the only one run.

namespace {

std::string Utf8(const YString& text)
{
    const YByteData bytes = YString::ToUTF8Buffer(text, false);
    return std::string(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
}

// Sets our parameter index to normalized, checking that the host's
// parameter of that index is the same one.
bool Set(YHostPlugin& plugin, const std::vector<YHostParameter>& parameters, const YParameterDescriptor& descriptor,
         int32_t index, double normalized, std::string& error)
{
    // VST 2.4 names may be cut short.
    const std::string name = Utf8(descriptor.name);
    if (index >= static_cast<int32_t>(parameters.size()) || parameters[index].name.empty() ||
        name.compare(0, parameters[index].name.size(), parameters[index].name) != 0) {
        error = "the host's parameter " + std::to_string(index) + " is not " + name +
                (index < static_cast<int32_t>(parameters.size()) ? " but " + parameters[index].name : "");
        return false;
    }
    return plugin.SetParameter(index, normalized, error);
}

// The compressor opened through one interface, set up and started; null with
// the reason in error.
std::unique_ptr<YHostPlugin> Open(bool vst3, int frames, std::string& error)
{
    const std::string path = vst3 ? YHostLibrary::ResolveVst3Bundle(Y_KELVORA_VST3) : std::string(Y_KELVORA_VST2);
    auto library = YHostLibrary::Open(path, error);
    if (library == nullptr)
        return nullptr;
    auto plugin = vst3 ? YOpenVst3Plugin(std::move(library), {}, error) : YOpenVst2Plugin(std::move(library), error);
    if (plugin == nullptr || !plugin->Prepare(kPeerRate, frames, error))
        return nullptr;
    if (plugin->InputChannels() != 2 || plugin->OutputChannels() != 2) {
        error = "the compressor is not stereo";
        return nullptr;
    }
    std::vector<YHostParameter> parameters;
    if (!plugin->Parameters(parameters, error))
        return nullptr;
    using P = KelvoraAudioEffectPlugin;
    P effect;
    auto set = [&](int32_t index, double normalized) {
        return Set(*plugin, parameters, effect.Descriptor(index), index, normalized, error);
    };
    using YParameterConversion::EnumerationToNormalised;
    using YParameterConversion::RealToNormalised;
    if (!set(P::Threshold, RealToNormalised(effect.Descriptor(P::Threshold), kThreshold)) ||
        !set(P::Ratio, RealToNormalised(effect.Descriptor(P::Ratio), kRatio)) ||
        !set(P::KneeModeParameter,
             EnumerationToNormalised(effect.Descriptor(P::KneeModeParameter), KelvoraGainComputer::Hard)) ||
        !set(P::LinkChannels, 1.0) || !plugin->Start(error))
        return nullptr;
    return plugin;
}

void BM_KelvoraHostPath(benchmark::State& state)
{
    const bool vst3 = state.range(2) != 0;
    const int frames = static_cast<int>(state.range(1));
    std::string error;
    auto plugin = Open(vst3, frames, error);
    if (plugin == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    YPeerBuffers io(state, frames), peerIo(state, frames);
    const std::vector<YHostMidiEvent> events;
    std::vector<YHostMidiEvent> midiOut;
    auto ours = [&] {
        float* in[2] = {io.In(0), io.In(1)};
        float* out[2] = {io.Out(0), io.Out(1)};
        plugin->Process(in, out, frames, events, midiOut, error);
    };
    YLv2Peer peer = Darc(peerIo);
    YBenchBesidePeer(state, ours, io, peer, peerIo, "vs_x42_darc");
    if (!error.empty())
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_KelvoraHostPath)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kPeerSignals - 1, 1), {16, 64, 512, 4096}, {0, 1}})
    ->ArgNames({"signal", "frames", "vst3"});

} // namespace
