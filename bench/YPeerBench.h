#pragma once

// What the benchmarks of an effect beside its LV2 peer share: stereo signals
// of a few seconds that do not repeat from block to block (noise, a tone, a
// tone with noise, silence), a check that a block was really processed, and
// the ratio of our time per block to the peer's, measured in one run on the
// same signal. Each benchmark labels its result with the signal's name and,
// when there is no ratio, with why: the script bench.sh reads both.

#include "bench/YBenchSupport.h"
#include "bench/YLv2Peer.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginCallRecord.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

constexpr int kPeerBlock = 512;

constexpr int kPeerCalls = 2000;
constexpr int kPeerRatioBatches = 20;
constexpr int kPeerWarmUpCalls = 200;

// Our time per block over the peer's: the median ratio of short batches of
// ours and the peer's that alternate, so that a change of clock or load
// moves few of the ratios.
template <typename Ours, typename Theirs>
double YPeerRatio(Ours&& ours, Theirs&& theirs)
{
    return YMedianRatio(std::forward<Ours>(ours), std::forward<Theirs>(theirs), kPeerCalls / kPeerRatioBatches,
                        2 * kPeerRatioBatches + 1);
}

// The signals, the first argument of every peer benchmark.
enum class YPeerSignal { Noise, Tone, ToneAndNoise, Silence };
constexpr int kPeerSignals = 4;
inline const char* YPeerSignalName(YPeerSignal signal)
{
    constexpr const char* names[kPeerSignals] = {"noise", "tone", "tone+noise", "silence"};
    return names[static_cast<int>(signal)];
}
inline YPeerSignal YPeerSignalOf(const benchmark::State& state) { return static_cast<YPeerSignal>(state.range(0)); }

// A benchmark run once per signal.
#define Y_PEER_BENCHMARK(function) BENCHMARK(function)->DenseRange(0, kPeerSignals - 1)->ArgName("signal")

constexpr int kPeerSignalFrames = 3 * 48000;
constexpr double kPeerToneHz = 441.0;
// How much later each further pair of channels starts its signal.
constexpr int kPeerChannelShift = 12007;

// The signal's two input channels of kPeerSignalFrames each, read a block at
// a time from a position that moves on by a block after each call and wraps
// at the end, and one block of output per channel.
struct YPeerBuffers
{
    explicit YPeerBuffers(const benchmark::State& state, int frames = kPeerBlock)
        : YPeerBuffers(YPeerSignalOf(state), frames)
    {
    }
    explicit YPeerBuffers(YPeerSignal kind, int frames = kPeerBlock)
        : signal(kind), block(frames), outLeft(frames), outRight(frames)
    {
        std::mt19937 generator(7);
        std::uniform_real_distribution<float> d(-0.25f, 0.25f);
        const bool noise = kind == YPeerSignal::Noise || kind == YPeerSignal::ToneAndNoise;
        const bool tone = kind == YPeerSignal::Tone || kind == YPeerSignal::ToneAndNoise;
        const float toneLevel = kind == YPeerSignal::Tone ? 0.5f : 0.4f;
        const float noiseLevel = kind == YPeerSignal::Noise ? 1.0f : 0.4f;
        for (int i = 0; i < kPeerSignalFrames; ++i) {
            const double phase = 2.0 * std::numbers::pi * kPeerToneHz * i / 48000.0;
            float left = 0.0f, right = 0.0f;
            if (tone) {
                left = toneLevel * static_cast<float>(std::sin(phase));
                right = toneLevel * static_cast<float>(std::sin(phase + 0.5));
            }
            if (noise) {
                const float n = d(generator);
                left += noiseLevel * n;
                right += noiseLevel * (0.5f * n + d(generator));
            }
            inLeft[i] = left;
            inRight[i] = right;
        }
    }
    // Channels beyond the two, up to count: the left and the right signal
    // again, each further pair started later (no two channels alike), each
    // with a block of output.
    void AddChannels(int count)
    {
        for (int c = 2 + static_cast<int>(moreIn.size()); c < count; ++c) {
            const std::vector<float>& from = c % 2 == 0 ? inLeft : inRight;
            const auto shift = static_cast<std::ptrdiff_t>((c / 2) * kPeerChannelShift % kPeerSignalFrames);
            std::vector<float>& to = moreIn.emplace_back(kPeerSignalFrames);
            std::rotate_copy(from.begin(), from.begin() + shift, from.end(), to.begin());
            moreOut.emplace_back(static_cast<size_t>(block));
        }
    }
    const std::vector<float>& Input(int c) const { return c == 0 ? inLeft : c == 1 ? inRight : moreIn[c - 2]; }
    const std::vector<float>& Output(int c) const { return c == 0 ? outLeft : c == 1 ? outRight : moreOut[c - 2]; }
    float* In(int c) { return (c == 0 ? inLeft : c == 1 ? inRight : moreIn[c - 2]).data() + position; }
    float* Out(int c) { return (c == 0 ? outLeft : c == 1 ? outRight : moreOut[c - 2]).data(); }
    void Advance()
    {
        last = position;
        position = position + 2 * block > kPeerSignalFrames ? 0 : position + block;
    }

    YPeerSignal signal;
    int block;
    // The channels the check looks at: 1 for a mono effect.
    int channels = 2;
    // The effect hands its input on unchanged (a meter, a tuner): the check
    // asks only for finite output.
    bool passesAudio = false;
    // The first frame of the next block, and of the block before it.
    int position = 0, last = 0;
    std::vector<float> inLeft = std::vector<float>(kPeerSignalFrames),
                       inRight = std::vector<float>(kPeerSignalFrames);
    std::vector<float> outLeft, outRight;
    std::vector<std::vector<float>> moreIn, moreOut;  // AddChannels
};

// The last block was not processed when it came out not finite, or, on a
// signal that is not silence, unchanged or silent (unless the effect passes
// its audio on).
inline bool YPeerProcessed(const YPeerBuffers& io)
{
    double in = 0.0, difference = 0.0;
    for (int i = 0; i < io.block; ++i)
        for (int c = 0; c < io.channels; ++c) {
            const float x = io.Input(c)[io.last + i];
            const float y = io.Output(c)[i];
            if (!std::isfinite(y))
                return false;
            in += double(x) * x;
            difference += (double(y) - x) * (double(y) - x);
        }
    return io.signal == YPeerSignal::Silence || io.passesAudio || difference > 0.01 * in;
}

// Labels the result with its signal and, after a bar, why it has no ratio.
inline void YPeerLabel(benchmark::State& state, const YPeerBuffers& io, const std::string& missing = {})
{
    std::string label = YPeerSignalName(io.signal);
    if (!missing.empty())
        label += " | " + missing;
    state.SetLabel(label);
}

// Times ours (a callable on io) in the benchmark loop, then sets the counter
// named ratioName to ours / peer per block, where peer runs one block from
// position offset of its inputs; without a ready peer whose output passes
// the check, the label says why there is no ratio.
template <typename Ours, typename Peer>
void YBenchBesidePeerRun(benchmark::State& state, Ours&& ours, YPeerBuffers& io, const std::string& peerError,
                         Peer&& peer, YPeerBuffers& peerIo, const char* ratioName)
{
    auto oursStep = [&] {
        ours();
        io.Advance();
    };
    auto peerStep = [&] {
        peer(peerIo.position);
        peerIo.Advance();
    };
    // The same length of audio first at every block size.
    const int warmUpCalls = std::max(1, kPeerWarmUpCalls * kPeerBlock / io.block);
    for (int i = 0; i < warmUpCalls; ++i)
        oursStep();
    if (!YPeerProcessed(io)) {
        state.SkipWithError("our effect left the audio unprocessed");
        return;
    }
    for (auto _ : state) {
        oursStep();
        benchmark::DoNotOptimize(io.outLeft.data());
        benchmark::DoNotOptimize(io.outRight.data());
    }
    state.SetItemsProcessed(state.iterations() * io.channels * io.block);
    state.counters["frames"] = io.block;
    if (!peerError.empty()) {
        YPeerLabel(state, io, std::string("missing ") + ratioName + ": " + peerError);
        return;
    }
    for (int i = 0; i < warmUpCalls; ++i)
        peerStep();
    if (!YPeerProcessed(peerIo)) {
        YPeerLabel(state, io, std::string("failed ") + ratioName + ": the peer's output failed its check");
        return;
    }
    YPeerLabel(state, io);
    state.counters[ratioName] = YPeerRatio(oursStep, peerStep);
}

template <typename Ours>
void YBenchBesidePeer(benchmark::State& state, Ours&& ours, YPeerBuffers& io, YLv2Peer& peer, YPeerBuffers& peerIo,
                      const char* ratioName)
{
    const std::string error = peer.Ready() ? std::string() : peer.error.empty() ? "not ready" : peer.error;
    YBenchBesidePeerRun(state, std::forward<Ours>(ours), io, error,
                        [&](int offset) { peer.Run(peerIo.block, offset); }, peerIo, ratioName);
}

// Our effect prepared for stereo at the peer's rate; a runner of one block
// of io through it; the peer's audio ports on io.
constexpr double kPeerRate = 48000.0;

inline void YPeerPrepare(YAudioEffectPlugin& effect)
{
    YPluginCallRecord record(YPluginCallRecord::Plain, 2, YPluginCallRecord::Plain, static_cast<intptr_t>(kPeerRate),
                             YPluginCallRecord::Plain, 0, YPluginCallRecord::Plain, 0);
    effect.Dispatch(YPluginOperation::SetFormat, &record);
}

template <typename Effect>
auto YPeerRunner(Effect& effect, YPeerBuffers& io)
{
    return [&effect, &io] {
        float* in[2] = {io.In(0), io.In(1)};
        float* out[2] = {io.Out(0), io.Out(1)};
        effect.Process(nullptr, in, out, io.block);
    };
}

inline std::map<std::string, float*> YPeerPorts(YPeerBuffers& io, const char* inL, const char* inR, const char* outL,
                                    const char* outR)
{
    return {{inL, io.In(0)}, {inR, io.In(1)}, {outL, io.Out(0)}, {outR, io.Out(1)}};
}

