#include "bench/YKelvoraPeer.h"
#include "bench/YPulsatorPeer.h"
#include "bench/YQuindlePeer.h"
#include "plugins/cadrune/CadruneAudioEffectPlugin.h"
#include "framework/plugin/YParameterClasses.h"
#include "plugins/gorveth/GorvethAudioEffectPlugin.h"
#include "plugins/halvorn/HalvornAudioEffectPlugin.h"
#include "plugins/kelvora/KelvoraAudioEffectPlugin.h"
#include "plugins/lorvish/LorvishAudioEffectPlugin.h"
#include "plugins/nustrel/NustrelAudioEffectPlugin.h"
#include "plugins/orvaine/OrvaineAudioEffectPlugin.h"
#include "plugins/pennick/PennickAudioEffectPlugin.h"
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "plugins/sulvane/SulvaneAudioEffectPlugin.h"
#include "plugins/xandril/XandrilAudioEffectPlugin.h"
#include "plugins/zentrel/ZentrelAudioEffectPlugin.h"
#include "tools/yhost/YHostApplicationData.h"
#include "tools/yhost/YHostChannelMode.h"
#include "tools/yhost/YHostPlugin.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Every product's shipped library loaded as a host loads them (tools/yhost)
// and called through its VST 2.4 or VST 3 entry points, on each 48 kHz
// signal of YPeerBench.h in blocks of 16, 64, 512 and 4,096 frames, with 1,
// 2 and 8 channels on its main input and output, beside its LV2 peer at the
// same setting, block and channels through lilv; the setting is made
// through the host's parameters:
//   compressor  as YKelvoraBench (threshold -21 dB, ratio 4, hard knee,
//               linked) beside x42 darc, counter "vs_x42_darc"
//   limiter     as YGorvethBench (12 dB of gain) beside x42 dpl, counter
//               "vs_x42_dpl"
//   tremolo     as YModulationBench (depth 1 at 4 Hz) beside calf Pulsator,
//               counter "vs_calf_pulsator"
//   equalizer   as YQuindleBench (six active bands) beside x42 fil4, counter
//               "vs_x42"
//   auto-pan    as YModulationBench (depth 1) beside calf Pulsator (right
//               offset 0.5), counter "vs_calf_pulsator"
//   ring mod.   as YModulationBench (its defaults) beside calf
//               RingModulator, counter "vs_calf_ringmodulator"
//   phaser      as YModulationBench (dry/wet 0.5) beside calf Phaser,
//               counter "vs_calf_phaser"
//   flanger     as YOrvaineBench (a 2 ms sweep at 0.5 Hz, feedback 0.5)
//               beside calf Flanger, counter "vs_calf_flanger"
//   expander    as YCadruneBench (its defaults) beside calf StereoTools,
//               counter "vs_calf_stereotools"
//   utility     as YNustrelBench (-6 dB, the left inverted, 37 samples of
//               delay) beside x42 balance, counter "vs_x42_balance"
//   freq. shift 100 Hz up beside swh bodeShifter (mono: one instance a
//               channel), counter "vs_swh_bodeshifter"
//   corrector   its defaults beside x42 fat1 (mono: one instance a
//               channel), counter "vs_x42_fat1"
//   tuner       its defaults beside x42 tuna (one channel: one instance a
//               channel), counter "vs_x42_tuna"; both hand their audio on
//   wave shaper, analyser, vibrato, oscillator: timed alone, their peer
//               reported missing (the wave shaper's peer setting needs a
//               curve that is no host parameter; the others have no peer)
// A peer without the channel count run (calf's stereo effects, x42 balance,
// at one channel; every peer with a stereo form at eight) is reported
// missing; a plug-in that refuses the count (the stereo expander at eight)
// skips with its reason. Eight channels are the two signals again, each
// further pair started later; the products make surround pins for them
// from the user's surround configuration, which this run keeps in an
// application-data folder of its own (removed at the end).

namespace {

using YParameterConversion::EnumerationToNormalised;
using YParameterConversion::IntegerToNormalised;
using YParameterConversion::RealToNormalised;

std::string Utf8(const YString& text)
{
    const YByteData bytes = YString::ToUTF8Buffer(text, false);
    return std::string(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
}

constexpr int kSurroundChannels = 8;

// A parameter of ours and its normalized value; name, when given, is the
// host's name of it (else our descriptor's), shortName its VST 2.4 name
// where that differs.
struct YHostSetting
{
    int32_t index;
    double normalized;
    std::string name = {};
    std::string shortName = {};
};

// The library opened through one interface, set to settings (descriptors
// from our effect, to check that the host's parameter of each index is the
// same one) and started; null with the reason in error.
template <typename Effect>
std::unique_ptr<YHostPlugin> Open(const std::string& vst2, const std::string& vst3Bundle, bool vst3, int frames,
                                  int channels, Effect& effect, const std::vector<YHostSetting>& settings,
                                  std::string& error)
{
    // Surround pins for eight channels only: the other counts keep the
    // products' stereo pins.
    if (!YHostPrivateApplicationData().SetSurround(channels == kSurroundChannels, error))
        return nullptr;
    const std::string path = vst3 ? YHostLibrary::ResolveVst3Bundle(vst3Bundle) : vst2;
    auto library = YHostLibrary::Open(path, error);
    if (library == nullptr)
        return nullptr;
    auto plugin = vst3 ? YOpenVst3Plugin(std::move(library), {}, error) : YOpenVst2Plugin(std::move(library), error);
    // Two channels are the products' own arrangement: nothing to ask.
    if (plugin == nullptr || (channels != 2 && !plugin->SetChannels(channels, error)) ||
        !plugin->Prepare(kPeerRate, frames, error))
        return nullptr;
    if (plugin->InputChannels() != channels || plugin->OutputChannels() != channels) {
        error = "the plug-in does not have " + std::to_string(channels) + " channels";
        return nullptr;
    }
    // Eight channels processed as one group.
    std::string mode;
    if (channels == kSurroundChannels &&
        (!YHostSetChannelMode(*plugin, "Surround", error) || !YHostChannelMode(*plugin, mode, error)))
        return nullptr;
    if (channels == kSurroundChannels && mode != "Surround") {
        error = "the plug-in has no surround mode";
        return nullptr;
    }
    std::vector<YHostParameter> parameters;
    if (!plugin->Parameters(parameters, error))
        return nullptr;
    for (const YHostSetting& setting : settings) {
        // VST 2.4 names may be cut short, or carry their section after ours.
        std::string name = !vst3 && !setting.shortName.empty() ? setting.shortName : setting.name;
        if constexpr (requires { effect.Descriptor(0); })
            if (name.empty())
                name = Utf8(effect.Descriptor(setting.index).name);
        const size_t index = static_cast<size_t>(setting.index);
        const std::string host = index < parameters.size() ? parameters[index].name : std::string();
        const bool same = !host.empty() && (name.compare(0, host.size(), host) == 0 ||
                                            (!vst3 && host.compare(0, name.size(), name) == 0));
        if (!same) {
            error = "the host's parameter " + std::to_string(index) + " is not " + name;
            return nullptr;
        }
        if (!plugin->SetParameter(setting.index, setting.normalized, error))
            return nullptr;
    }
    return plugin->Start(error) ? std::move(plugin) : nullptr;
}

// A product without descriptors of its own in the settings.
struct YNoDescriptors
{
};

// The peer at one channel count: LV2 instances run one after the other on
// the same block (one a channel for a mono peer), or why there is none.
struct YHostPathPeer
{
    std::vector<std::unique_ptr<YLv2Peer>> instances;
    std::vector<std::vector<float>> scratch;  // outputs nobody reads
    std::string missing;

    std::string Error() const
    {
        if (!missing.empty())
            return missing;
        for (const auto& i : instances)
            if (!i->Ready())
                return i->error.empty() ? "not ready" : i->error;
        return {};
    }
    void Run(int frames, int offset)
    {
        for (auto& i : instances)
            i->Run(static_cast<uint32_t>(frames), offset);
    }
    YLv2Peer& Add(const char* uri, const std::map<std::string, float>& settings,
                  const std::map<std::string, float*>& audio)
    {
        return *instances.emplace_back(std::make_unique<YLv2Peer>(uri, kPeerRate, settings, audio));
    }
    float* Scratch(int frames) { return scratch.emplace_back(static_cast<size_t>(frames)).data(); }
};

YHostPathPeer MissingPeer(std::string why)
{
    YHostPathPeer peer;
    peer.missing = std::move(why);
    return peer;
}

// A stereo-only peer (ports in left, in right, out left, out right).
YHostPathPeer StereoPeer(YPeerBuffers& io, int channels, const char* uri, const std::map<std::string, float>& settings,
                         const char* inL, const char* inR, const char* outL, const char* outR)
{
    if (channels != 2)
        return MissingPeer("the peer has no " + std::to_string(channels) + "-channel form");
    YHostPathPeer peer;
    peer.Add(uri, settings, YPeerPorts(io, inL, inR, outL, outR));
    return peer;
}

// An x42 peer with a mono and a stereo form (uri ends in "#stereo").
YHostPathPeer X42Peer(YPeerBuffers& io, int channels, const std::string& stereoUri,
                      const std::map<std::string, float>& settings)
{
    if (channels == 2)
        return StereoPeer(io, channels, stereoUri.c_str(), settings, "inL", "inR", "outL", "outR");
    if (channels != 1)
        return MissingPeer("the peer has no " + std::to_string(channels) + "-channel form");
    const std::string mono = stereoUri.substr(0, stereoUri.rfind('#')) + "#mono";
    YHostPathPeer peer;
    peer.Add(mono.c_str(), settings, {{"in", io.In(0)}, {"out", io.Out(0)}});
    return peer;
}

// A mono peer, one instance a channel; extra names outputs it has beside
// "out" (given scratch buffers).
YHostPathPeer MonoPeers(YPeerBuffers& io, int channels, const char* uri, const std::map<std::string, float>& settings,
                        const char* in, const char* out, const std::vector<const char*>& extra = {})
{
    YHostPathPeer peer;
    for (int c = 0; c < channels; ++c) {
        std::map<std::string, float*> audio = {{in, io.In(c)}, {out, io.Out(c)}};
        for (const char* name : extra)
            audio[name] = peer.Scratch(io.block);
        peer.Add(uri, settings, audio);
    }
    return peer;
}

// One benchmark of arguments signal, frames, vst3 (0 or 1) and channels:
// the product through the host path beside the peer (made on its buffers
// for the channel count by makePeer). The check that a block was processed
// looks at the first checked channels (an effect of a pair passes the
// others on).
template <typename Effect, typename MakePeer>
void HostPath(benchmark::State& state, const char* vst2, const char* vst3Bundle,
              const std::vector<YHostSetting>& settings, MakePeer&& makePeer, const char* ratioName,
              bool passesAudio = false, int checked = kSurroundChannels)
{
    const bool vst3 = state.range(2) != 0;
    const int frames = static_cast<int>(state.range(1));
    const int channels = static_cast<int>(state.range(3));
    std::string error;
    Effect effect;
    auto plugin = Open(vst2, vst3Bundle, vst3, frames, channels, effect, settings, error);
    if (plugin == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    YPeerBuffers io(state, frames), peerIo(state, frames);
    io.AddChannels(channels);
    peerIo.AddChannels(channels);
    io.channels = peerIo.channels = std::min(channels, checked);
    io.passesAudio = peerIo.passesAudio = passesAudio;
    const std::vector<YHostMidiEvent> events;
    std::vector<YHostMidiEvent> midiOut;
    auto ours = [&] {
        float* in[kSurroundChannels] = {};
        float* out[kSurroundChannels] = {};
        for (int c = 0; c < std::max(channels, 2); ++c) {
            in[c] = io.In(c);
            out[c] = io.Out(c);
        }
        plugin->Process(in, out, frames, events, midiOut, error);
    };
    YHostPathPeer peer = makePeer(peerIo, channels);
    YBenchBesidePeerRun(state, ours, io, peer.Error(), [&](int offset) { peer.Run(frames, offset); }, peerIo,
                        ratioName);
    if (!error.empty())
        state.SkipWithError(error.c_str());
    plugin->Stop();
}

void BM_KelvoraHostPath(benchmark::State& state)
{
    using P = KelvoraAudioEffectPlugin;
    P effect;
    const std::vector<YHostSetting> settings = {
        {P::Threshold, RealToNormalised(effect.Descriptor(P::Threshold), kThreshold)},
        {P::Ratio, RealToNormalised(effect.Descriptor(P::Ratio), kRatio)},
        {P::KneeModeParameter,
         EnumerationToNormalised(effect.Descriptor(P::KneeModeParameter), KelvoraGainComputer::Hard)},
        {P::LinkChannels, 1.0}};
    HostPath<P>(state, Y_KELVORA_VST2, Y_KELVORA_VST3, settings,
                [](YPeerBuffers& io, int channels) { return X42Peer(io, channels, kDarcUri, DarcSettings()); },
                "vs_x42_darc");
}

void BM_GorvethHostPath(benchmark::State& state)
{
    using P = GorvethAudioEffectPlugin;
    P effect;
    const std::vector<YHostSetting> settings = {{P::Gain, RealToNormalised(effect.Descriptor(P::Gain), 12.0)}};
    HostPath<P>(state, Y_GORVETH_VST2, Y_GORVETH_VST3, settings,
                [](YPeerBuffers& io, int channels) {
                    return X42Peer(io, channels, "http://gareus.org/oss/lv2/dpl#stereo",
                                   {{"threshold", 0.0f}, {"gain", 12.0f}});
                },
                "vs_x42_dpl");
}

void BM_ZentrelHostPath(benchmark::State& state)
{
    using P = ZentrelAudioEffectPlugin;
    P effect;
    const std::vector<YHostSetting> settings = {{P::Depth, RealToNormalised(effect.Descriptor(P::Depth), 1.0)}};
    HostPath<P>(state, Y_ZENTREL_VST2, Y_ZENTREL_VST3, settings, 
                [](YPeerBuffers& io, int channels) {
                    return StereoPeer(io, channels, kPulsatorUri, PulsatorSettings(0.0f), "in_l", "in_r", "out_l",
                                      "out_r");
                },
               
                "vs_calf_pulsator");
}

void BM_QuindleHostPath(benchmark::State& state)
{
    using P = QuindleAudioEffectPlugin;
    using Engine = P::Engine;
    using Band = Engine::AutomationAdapterType;
    P effect;
    // A band's parameters follow the plain ones, seven a band.
    std::vector<YHostSetting> settings;
    const auto band = [&](int32_t b, int32_t parameter, double normalized, const char* name) {
        settings.push_back({P::PlainParameterCount + b * Engine::ParametersPerBand + parameter, normalized,
                            name + std::to_string(b + 1), "Equalizer band " + std::to_string(b + 1)});
    };
    constexpr double span = QuindleBand::MaximumFrequencyLog - QuindleBand::MinimumFrequencyLog;
    for (int32_t b = 0; b < Engine::Bands; ++b) {
        const YQuindlePeerBand& e = kQuindlePeerBands[b];
        band(b, Band::Enable, 1.0, "Enable ");
        band(b, Band::FilterType, double(e.type) / (QuindleBand::TypeCount - 1), "Type ");
        band(b, Band::Frequency, (std::log10(e.hertz) - QuindleBand::MinimumFrequencyLog) / span, "Frequency ");
        band(b, Band::Gain, (e.gainDb + QuindleBand::MaximumGain) / (2.0 * QuindleBand::MaximumGain), "Gain ");
        band(b, Band::Q, QuindleBand::QToWidth(YQuindlePeerQ(e)), "Q ");
    }
    HostPath<P>(state, Y_QUINDLE_VST2, Y_QUINDLE_VST3, settings,
                [](YPeerBuffers& io, int channels) {
                    return X42Peer(io, channels, kQuindlePeerUri, YQuindlePeerSettings());
                },
                "vs_x42");
}

void BM_LorvishHostPath(benchmark::State& state)
{
    using P = LorvishAudioEffectPlugin;
    P effect;
    const std::vector<YHostSetting> settings = {{P::Depth, RealToNormalised(effect.Descriptor(P::Depth), 1.0)}};
    // It pans the first pair; further channels pass through.
    HostPath<P>(state, Y_LORVISH_VST2, Y_LORVISH_VST3, settings, 
                [](YPeerBuffers& io, int channels) {
                    return StereoPeer(io, channels, kPulsatorUri, PulsatorSettings(0.5f), "in_l", "in_r", "out_l",
                                      "out_r");
                },
               
                "vs_calf_pulsator", false, 2);
}

void BM_PennickHostPath(benchmark::State& state)
{
    using P = PennickAudioEffectPlugin;
    P effect;
    HostPath<P>(state, Y_PENNICK_VST2, Y_PENNICK_VST3, {},
                [](YPeerBuffers& io, int channels) {
                    return StereoPeer(io, channels, "http://calf.sourceforge.net/plugins/RingModulator", {{"mod_mode", 0.f}, {"mod_freq", 1000.f}, {"mod_amount", 1.f}}, "in_l", "in_r",
                                      "out_l", "out_r");
                },
                "vs_calf_ringmodulator");
}

void BM_SulvaneHostPath(benchmark::State& state)
{
    using P = SulvaneAudioEffectPlugin;
    P effect;
    const std::vector<YHostSetting> settings = {{P::DryWet, RealToNormalised(effect.Descriptor(P::DryWet), 0.5)}};
    HostPath<P>(state, Y_SULVANE_VST2, Y_SULVANE_VST3, settings,
                [](YPeerBuffers& io, int channels) {
                    return StereoPeer(io, channels, "http://calf.sourceforge.net/plugins/Phaser", {{"base_freq", 800.f}, {"mod_depth", 1200.f}, {"mod_rate", 2.f}, {"feedback", 0.49f}, {"stages", 6.f}, {"amount", 1.f}, {"dry", 1.f}}, "in_l", "in_r",
                                      "out_l", "out_r");
                },
                "vs_calf_phaser");
}

void BM_OrvaineHostPath(benchmark::State& state)
{
    using P = OrvaineAudioEffectPlugin;
    P effect;
    std::vector<YHostSetting> settings;
    for (const auto& [index, value] : {std::pair<int32_t, double>{P::Range, 0.001}, {P::Rate, std::log10(0.5)},
                                       {P::Feedback, 0.5}, {P::PhaseDifference, 0.25}})
        settings.push_back({index, RealToNormalised(effect.Descriptor(index), value)});
    HostPath<P>(state, Y_ORVAINE_VST2, Y_ORVAINE_VST3, settings,
                [](YPeerBuffers& io, int channels) {
                    return StereoPeer(io, channels, "http://calf.sourceforge.net/plugins/Flanger", {{"min_delay", 0.1f}, {"mod_depth", 2.0f}, {"mod_rate", 0.5f}, {"feedback", 0.5f}, {"stereo", 90.0f}, {"amount", 1.0f}, {"dry", 1.0f}}, "in_l", "in_r",
                                      "out_l", "out_r");
                },
                "vs_calf_flanger");
}

void BM_CadruneHostPath(benchmark::State& state)
{
    using P = CadruneAudioEffectPlugin;
    HostPath<P>(state, Y_CADRUNE_VST2, Y_CADRUNE_VST3, {},
                [](YPeerBuffers& io, int channels) {
                    return StereoPeer(io, channels, "http://calf.sourceforge.net/plugins/StereoTools", {{"slev", 1.6f}}, "in_l", "in_r",
                                      "out_l", "out_r");
                },
                "vs_calf_stereotools");
}

void BM_NustrelHostPath(benchmark::State& state)
{
    using P = NustrelAudioEffectPlugin;
    P effect;
    // The first descriptor heads a section and is no host parameter.
    const auto at = [&](int32_t parameter, double normalized) {
        return YHostSetting{parameter - 1, normalized, Utf8(effect.Descriptor(parameter).name)};
    };
    const std::vector<YHostSetting> settings = {
        at(P::Gain, RealToNormalised(effect.Descriptor(P::Gain), -6.0)), at(P::InvertLeft, 1.0),
        at(P::DelayEnabled, 1.0), at(P::DelaySamples, IntegerToNormalised(effect.Descriptor(P::DelaySamples), 37))};
    HostPath<P>(state, Y_NUSTREL_VST2, Y_NUSTREL_VST3, settings,
                [](YPeerBuffers& io, int channels) {
                    return StereoPeer(io, channels, "http://gareus.org/oss/lv2/balance", {{"trim", -6.0f}, {"phaseL", 1.0f}, {"delayLeft", 37.0f}, {"delayRight", 37.0f}}, "in_left", "in_right",
                                      "out_left", "out_right");
                },
                "vs_x42_balance");
}

void BM_HalvornHostPath(benchmark::State& state)
{
    using P = HalvornAudioEffectPlugin;
    P effect;
    const std::vector<YHostSetting> settings = {
        {P::Shift, RealToNormalised(effect.Descriptor(P::Shift), P::ShiftValue(100))}};
    HostPath<P>(state, Y_HALVORN_VST2, Y_HALVORN_VST3, settings,
                [](YPeerBuffers& io, int channels) {
                    return MonoPeers(io, channels, "http://plugin.org.uk/swh-plugins/bodeShifter", {{"shift", 100.f}},
                                     "input", "uout", {"dout"});
                },
                "vs_swh_bodeshifter");
}

void BM_WibbockHostPath(benchmark::State& state)
{
    HostPath<YNoDescriptors>(state, Y_WIBBOCK_VST2, Y_WIBBOCK_VST3, {},
                             [](YPeerBuffers& io, int channels) {
                                 return MonoPeers(io, channels, "http://gareus.org/oss/lv2/fat1", {}, "in", "out");
                             },
                             "vs_x42_fat1");
}

void BM_IstrevoHostPath(benchmark::State& state)
{
    HostPath<YNoDescriptors>(state, Y_ISTREVO_VST2, Y_ISTREVO_VST3, {},
                             [](YPeerBuffers& io, int channels) {
                                 return MonoPeers(io, channels, "http://gareus.org/oss/lv2/tuna#one", {}, "in", "out");
                             },
                             "vs_x42_tuna", true);
}

// Timed alone: the label names the peer missing and why.
template <typename Effect = YNoDescriptors>
void AloneHostPath(benchmark::State& state, const char* vst2, const char* vst3, const char* why,
                   bool passesAudio = false, const std::vector<YHostSetting>& settings = {})
{
    HostPath<Effect>(state, vst2, vst3, settings, [why](YPeerBuffers&, int) { return MissingPeer(why); }, "vs_peer",
                     passesAudio);
}

void BM_XandrilHostPath(benchmark::State& state)
{
    // Its default curve is a straight line: 6 dB into it, all wet.
    using P = XandrilAudioEffectPlugin;
    P effect;
    const std::vector<YHostSetting> settings = {
        {P::InputGain, RealToNormalised(effect.Descriptor(P::InputGain), 6.0)}, {P::DryWet, 1.0}};
    AloneHostPath<P>(state, Y_XANDRIL_VST2, Y_XANDRIL_VST3,
                     "calf Saturator's setting needs a curve that is no host parameter", false, settings);
}

void BM_BrovaskHostPath(benchmark::State& state)
{
    AloneHostPath(state, Y_BROVASK_VST2, Y_BROVASK_VST3, "no LV2 peer does the analyser's work", true);
}

void BM_DranvikHostPath(benchmark::State& state)
{
    AloneHostPath(state, Y_DRANVIK_VST2, Y_DRANVIK_VST3, "no LV2 peer does the vibrato's work");
}

void BM_TessariHostPath(benchmark::State& state)
{
    AloneHostPath(state, Y_TESSARI_VST2, Y_TESSARI_VST3, "no LV2 peer does the oscillator's work");
}

void HostPathArguments(benchmark::internal::Benchmark* b)
{
    b->ArgsProduct({benchmark::CreateDenseRange(0, kPeerSignals - 1, 1), {16, 64, 512, 4096}, {0, 1}, {1, 2, 8}})
        ->ArgNames({"signal", "frames", "vst3", "channels"});
}
BENCHMARK(BM_KelvoraHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_GorvethHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_ZentrelHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_QuindleHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_LorvishHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_PennickHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_SulvaneHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_OrvaineHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_CadruneHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_NustrelHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_HalvornHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_WibbockHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_IstrevoHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_XandrilHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_BrovaskHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_DranvikHostPath)->Apply(HostPathArguments);
BENCHMARK(BM_TessariHostPath)->Apply(HostPathArguments);

} // namespace
