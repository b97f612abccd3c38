// The whole host-to-effect path: a host's processReplacing (VST 2.4) or
// process (VST 3) call through the adapter, the plug-in's block path and a
// pass-through effect, at stereo blocks of 32, 64 and 512 frames, printed as
// nanoseconds per sample frame. Beside it the audio path's own cost (the
// plug-in's ProcessAudio called directly) and a plain copy of the block.
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Stands at the end of the VST 2, VST 3 and direct paths. Its own work is at most one memcpy per
// channel, so the time those rows take beyond PlainCopy is the cost of the layers above it.
class PassThrough : public YAudioEffectPlugin
{
public:
    void Process(void*, float** inputs, float** outputs, int32_t frames) override
    {
        // A channel whose input and output are the same buffer is skipped, because memcpy on
        // overlapping memory is undefined and the samples are already in place. The channel count
        // is fixed at two, so both pointer arrays need at least two entries.
        for (int c = 0; c < 2; ++c)
            if (inputs[c] != outputs[c])
                std::memcpy(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(frames));
    }
};

// The lambda is the factory that YPluginEntry is given for making the effect. It captures nothing,
// so it can convert to a plain function pointer.
intptr_t Entry(YPlugin* object, int32_t operation, YPluginCallRecord* record)
{
    return YPluginEntry(object, operation, record, []() -> YPlugin* { return new PassThrough; });
}

// Returns a raw pointer that the caller takes over: AudioPath puts it in a unique_ptr, while the
// two host paths hand the function itself to the plug-in makers. Initialize runs first, so nobody
// receives an adapter without its entry function.
YAudioPlugin* Create()
{
    auto* plugin = new YAudioEffectPluginToAudioPluginAdapter;
    plugin->Initialize(&Entry, YString("Bench"), YString("Tarnwell"));
    return plugin;
}

// The smallest host that answers at all: 2400 for the version question, meaning VST 2.4, and 0 for
// all other opcodes.
Vst2::VstIntPtr Y_VST2_CALL Host(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

struct Buffers
{
    // The pointers are taken in the constructor body, after both vectors have their storage. A
    // copy of this struct would still point into the original's samples, so it is used where it
    // was built.
    explicit Buffers(int frames) : in(2, std::vector<float>(static_cast<size_t>(frames), 0.25f)),
                                   out(2, std::vector<float>(static_cast<size_t>(frames)))
    {
        inputs[0] = in[0].data();
        inputs[1] = in[1].data();
        outputs[0] = out[0].data();
        outputs[1] = out[1].data();
    }
    std::vector<std::vector<float>> in, out;
    // Only entries 0 and 1 are filled; the rest stay null.
    float* inputs[YAudioPlugin::MaxChannels] = {};
    float* outputs[YAudioPlugin::MaxChannels] = {};
};

void Vst2Path(benchmark::State& state)
{
    int frames = static_cast<int>(state.range(0));
    Vst2::AEffect* effect = Vst2::YCreateVSTPlugin(&Host, &Create, 0x42656E63);
    // Switches the effect on, which VST 2 expects before the first processReplacing.
    effect->dispatcher(effect, Vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
    Buffers b(frames);
    for (auto _ : state) {
        effect->processReplacing(effect, b.inputs, b.outputs, frames);
        benchmark::DoNotOptimize(b.out[1][0]);
    }
    // The rate is frames times iterations over seconds, and kInvert turns it into seconds per
    // frame. With 512 frames in 1.024 microseconds the value is 2e-9, printed as 2n.
    state.counters["ns/frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    // Closing ends the effect's life, so the pointer is not used after this.
    effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
}

void Vst3Path(benchmark::State& state)
{
    using namespace Steinberg;
    using namespace Steinberg::Vst;
    int frames = static_cast<int>(state.range(0));
    FUnknown* made = YCreateVST3Plugin(&Create);
    IComponent* component = nullptr;
    // queryInterface adds a reference of its own, so the one in made can be released straight away
    // while component keeps the object alive.
    made->queryInterface(IComponent::iid.data(), reinterpret_cast<void**>(&component));
    made->release();
    IAudioProcessor* processor = nullptr;
    component->queryInterface(IAudioProcessor::iid.data(), reinterpret_cast<void**>(&processor));
    component->initialize(nullptr);
    // The block size and rate are set while the component is still inactive, as VST 3 requires;
    // frames is the largest block it may then be given.
    ProcessSetup setup{kRealtime, kSample32, frames, 48000.0};
    processor->setupProcessing(setup);
    component->setActive(1);
    Buffers b(frames);
    AudioBusBuffers inBus{2, 0, {b.inputs}};
    AudioBusBuffers outBus{2, 0, {b.outputs}};
    // Zeroed first, so the fields not set below, such as parameter changes and events, are null.
    ProcessData data{};
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    for (auto _ : state) {
        processor->process(data);
        benchmark::DoNotOptimize(b.out[1][0]);
    }
    state.counters["ns/frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    // Teardown mirrors the start: deactivate, terminate, then give back the two references
    // obtained through queryInterface.
    component->setActive(0);
    component->terminate();
    processor->release();
    component->release();
}

// The block path alone: ProcessAudio on the plug-in object.
void AudioPath(benchmark::State& state)
{
    int frames = static_cast<int>(state.range(0));
    std::unique_ptr<YAudioPlugin> plugin(Create());
    // Has to come before the first ProcessAudio, since no host adapter prepares the plug-in here.
    plugin->InitProcessing();
    Buffers b(frames);
    for (auto _ : state) {
        plugin->ProcessAudio(b.inputs, b.outputs, frames, true);
        benchmark::DoNotOptimize(b.out[1][0]);
    }
    state.counters["ns/frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

// The reference: copying the block, what any pass-through costs at least.
void PlainCopy(benchmark::State& state)
{
    int frames = static_cast<int>(state.range(0));
    Buffers b(frames);
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c)
            std::memcpy(b.outputs[c], b.inputs[c], sizeof(float) * static_cast<size_t>(frames));
        benchmark::DoNotOptimize(b.out[1][0]);
    }
    state.counters["ns/frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

// Each Arg becomes state.range(0), the block length in frames.
BENCHMARK(Vst2Path)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(Vst3Path)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(AudioPath)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(PlainCopy)->Arg(32)->Arg(64)->Arg(512);

} // namespace
