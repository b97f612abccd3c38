// The whole-block path against the general path: two instances of the test
// effect (with its modulators) through the same interface, one with the
// whole-block path switched off, get the same blocks and the same change at
// a chosen block; every output sample must be the same bits.
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"
#include "framework/plugin/vst3/YVST3Factory.h"
#include "tests/framework/plugin/effect/YTestEffect.h"
#include "tools/yhost/YHostVst3Objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace WholeBlockPathTesting {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Vst2;

// The change test starts at blocks 0, 3, 6 and 9, and its longest sequence reaches four blocks
// further, so block 13, the last one, is still used.
constexpr int32_t BlockCount = 14;
constexpr double Rate = 48000.0;
constexpr double ChangedRate = 44100.0;

// What arrives before a block.
enum class Change {
    None,
    Parameter,       // the gain set by the host
    Point,           // VST 3: a gain point inside the block; VST 2.4: the swap set
    Midi,            // a note on
    ModulatorOn,     // the first modulator switched on (its target is the gain)
    ModulatorOff,    // ... and off again
    BypassOn,
    BypassOff,
    Format,          // processing prepared again at another rate
    ChannelMode,     // mid/side processing (a settings load sets it)
    Latency,         // the steps parameter moved: 64 frames of latency
};

// Indexed by the enumerator's value, so the texts have to keep the order of Change.
const char* Name(Change c)
{
    constexpr const char* names[] = {"none",      "parameter",  "point",     "midi",   "modulator on", "modulator off",
                                     "bypass on", "bypass off", "format",    "mode",   "latency"};
    return names[static_cast<int>(c)];
}

// The factory both interfaces use. Modulators are enabled before Initialize runs. The caller owns
// the result; if Initialize throws, the plug-in is deleted here because nobody else holds it yet.
YAudioPlugin* MakeModulated()
{
    auto* plugin = new YTestEffect::YTestEffectPlugin;
    plugin->EnableModulators();
    try {
        plugin->Initialize(&YTestEffect::Entry, YString(YTestEffect::ProductName),
                           YString(YTestEffect::VendorName));
    } catch (...) {
        delete plugin;
        throw;
    }
    return plugin;
}

// One instance behind one interface.
class Instance
{
public:
    virtual ~Instance() = default;
    virtual YAudioPlugin& Plugin() = 0;
    // Applies what the host does for the change, then runs the block.
    virtual void Block(Change change, float** in, float** out, int32_t frames) = 0;

protected:
    // What the plug-in's own side does (no interface carries it).
    void Direct(Change change)
    {
        YAudioPlugin& plugin = Plugin();
        // Holds only because each instance is made by MakeModulated, whose plug-in is built on
        // this adapter.
        auto& adapter = static_cast<YAudioEffectPluginToAudioPluginAdapter&>(plugin);
        if (change == Change::ModulatorOn || change == Change::ModulatorOff) {
            YModulator* m = adapter.GetModulator(0);
            // A failed assertion leaves only this function; the caller still runs its block.
            ASSERT_NE(m, nullptr);
            m->frequency.real.value = 40.0;
            m->SetEnabled(change == Change::ModulatorOn);
        } else if (change == Change::ChannelMode) {
            // The mode is set first, so that preparing again works with the new value.
            plugin.channelMode = YChannelMode::MidSide;
            plugin.InitProcessing();
        }
    }
};

// Reports version 2400 and accepts MIDI; every other question gets 0.
VstIntPtr Y_VST2_CALL QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : opcode == audioMasterWantMidi ? 1 : 0;
}

// Drives the plug-in through the VST 2.4 structure. Changes go in as separate calls ahead of
// processReplacing, so they are already made when the block starts.
class Vst2Instance : public Instance
{
public:
    Vst2Instance()
    {
        effect = YCreateVSTPlugin(&QuietHost, &MakeModulated, YTestEffect::UniqueId);
        EXPECT_NE(effect, nullptr);
        Dispatch(effOpen);
        Start(Rate);
    }
    // In VST 2 closing ends the life of the effect structure, so this has to be the last call on
    // it.
    ~Vst2Instance() override { Dispatch(effClose); }
    // The structure keeps its adapter as an untyped pointer, so the cast has to name the exact
    // class that was stored.
    YAudioPlugin& Plugin() override { return *static_cast<Vst2::YAudioPluginVSTAdapter*>(effect->object)->GetPlugin(); }
    void Block(Change change, float** in, float** out, int32_t frames) override
    {
        switch (change) {
        case Change::Parameter:
            effect->setParameter(effect, YTestEffect::GainIndex, 0.8f);
            break;
        case Change::Point:
            effect->setParameter(effect, YTestEffect::SwapIndex, 1.0f);
            break;
        // A note on for key 60 with velocity 100, at frame 3. The shortest block has 7 frames, so
        // the event falls inside each block size.
        case Change::Midi: {
            VstMidiEvent note{};
            note.type = kVstMidiType;
            note.byteSize = sizeof(VstMidiEvent);
            note.deltaFrames = 3;
            note.midiData[0] = static_cast<char>(0x90);
            note.midiData[1] = 60;
            note.midiData[2] = 100;
            // Laid out like the interface's own event list, with room for one pointer.
            struct {
                VstInt32 numEvents;
                VstIntPtr reserved;
                VstEvent* events[1];
            } list{1, 0, {reinterpret_cast<VstEvent*>(&note)}};
            Dispatch(effProcessEvents, 0, 0, &list);
            break;
        }
        case Change::BypassOn:
        case Change::BypassOff:
            Dispatch(effSetBypass, 0, change == Change::BypassOn ? 1 : 0);
            break;
        case Change::Format:
            // Processing is switched off before the rate changes; Start sets the rate and switches
            // it on again.
            Dispatch(effMainsChanged, 0, 0);
            Start(ChangedRate);
            break;
        case Change::Latency:
            effect->setParameter(effect, YTestEffect::StepsIndex, 1.0f);
            break;
        // Takes no change, the modulator switches and the channel mode. Direct does nothing for
        // the first.
        default:
            Direct(change);
            break;
        }
        effect->processReplacing(effect, in, out, frames);
    }

private:
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    // Rate and block size have to be known before processing is switched on. The 512 is an upper
    // limit; the longest block in these tests has 64 frames.
    void Start(double rate)
    {
        Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
        Dispatch(effSetBlockSize, 0, 512);
        Dispatch(effMainsChanged, 0, 1);
    }
    AEffect* effect = nullptr;
};

// Drives the plug-in through the VST 3 interfaces. Host changes and notes travel in the same
// process call as the audio, with a frame offset each, instead of in calls before it.
class Vst3Instance : public Instance
{
public:
    Vst3Instance()
    {
        FUnknown* made = YCreateVST3Plugin(&MakeModulated);
        EXPECT_NE(made, nullptr);
        // The query adds a reference of its own, so the one that came with creation is given back
        // right after it.
        made->queryInterface(IComponent::iid.data(), reinterpret_cast<void**>(&component));
        made->release();
        component->queryInterface(IAudioProcessor::iid.data(), reinterpret_cast<void**>(&processor));
        component->initialize(&application);
        Start(Rate);
    }
    // Reverses the constructor: stop processing, end the component, then release each of the two
    // references it holds.
    ~Vst3Instance() override
    {
        component->setActive(0);
        component->terminate();
        processor->release();
        component->release();
    }
    YAudioPlugin& Plugin() override { return *static_cast<YAudioPluginVST3Adapter*>(processor)->GetPlugin(); }
    void Block(Change change, float** in, float** out, int32_t frames) override
    {
        YHostVst3::YHostParameterChanges changes;
        YHostVst3::YHostEventList events;
        int32 index = 0, point = 0;
        switch (change) {
        case Change::Parameter:
            changes.addParameterData(YTestEffect::GainIndex, index)->addPoint(0, 0.8, point);
            break;
        case Change::Point:
            // Lands in the middle: frame 8 of 16 or frame 32 of 64. The gain therefore changes
            // within the block, which a path that treats the block as one piece must still get
            // right.
            changes.addParameterData(YTestEffect::GainIndex, index)->addPoint(frames / 2, 0.3, point);
            break;
        case Change::Midi: {
            Steinberg::Vst::Event note{};
            note.type = Steinberg::Vst::Event::kNoteOnEvent;
            note.sampleOffset = 3;
            note.noteOn.pitch = 60;
            note.noteOn.velocity = 0.8f;
            events.addEvent(note);
            break;
        }
        case Change::BypassOn:
        case Change::BypassOff:
            changes.addParameterData(YAudioPluginVST3Adapter::BypassId, index)
                ->addPoint(0, change == Change::BypassOn ? 1.0 : 0.0, point);
            break;
        case Change::Format:
            // The setup may only change while the component is inactive; Start makes it active
            // again.
            component->setActive(0);
            Start(ChangedRate);
            break;
        case Change::Latency:
            changes.addParameterData(YTestEffect::StepsIndex, index)->addPoint(0, 1.0, point);
            break;
        default:
            Direct(change);
            break;
        }
        // Two channels, no silence flags, and the caller's channel pointers.
        AudioBusBuffers inBus{2, 0, {in}};
        AudioBusBuffers outBus{2, 0, {out}};
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        // The lists are locals, which is enough because they are used during this process call.
        data.inputParameterChanges = &changes;
        data.inputEvents = &events;
        processor->process(data);
    }

private:
    // Expects an inactive component. The setup comes first, since activation prepares for the rate
    // and largest block given there.
    void Start(double rate)
    {
        ProcessSetup setup{kRealtime, kSample32, 512, rate};
        processor->setupProcessing(setup);
        component->setActive(1);
    }
    // Handed to the component at initialization. As a member it outlives the destructor's body,
    // where the component is terminated.
    YHostVst3::YHostApplication application;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
};

std::unique_ptr<Instance> Make(bool vst3)
{
    if (vst3)
        return std::make_unique<Vst3Instance>();
    return std::make_unique<Vst2Instance>();
}

// A stereo signal that differs in every block and channel.
float Sample(int32_t channel, int64_t frame)
{
    // The frame counts from the start of the run, so the wave continues across blocks. The channel
    // alters both pitch and phase, which makes swapped or mixed channels visible.
    return static_cast<float>(0.6 * std::sin(0.037 * static_cast<double>(frame) * (channel + 1) + channel));
}

// One setup to compare: the interface, the block length, and whether the output overwrites the
// input.
struct PathRun
{
    bool vst3;
    int32_t frames;
    bool inPlace;
};

// Runs both instances over BlockCount blocks with the changes at their
// blocks; fails at the first block whose bits differ. Answers the blocks
// the whole-block path ran in the instance that has it.
uint64_t CompareBlocks(const PathRun& run, const std::vector<std::pair<int32_t, Change>>& changes, std::string& failure)
{
    auto whole = Make(run.vst3);
    auto general = Make(run.vst3);
    // Set before the first block, so this instance takes the general path throughout.
    general->Plugin().wholeBlockPath = false;
    // Not the unity gain, so that a bypassed block differs from a processed one.
    for (Instance* instance : {whole.get(), general.get()})
        instance->Plugin().SetParameter(YTestEffect::GainIndex, 0.35, true);
    const auto frames = static_cast<size_t>(run.frames);
    for (int32_t b = 0; b < BlockCount; ++b) {
        Change change = Change::None;
        // Should two changes name the same block, the later one in the list wins.
        for (const auto& [at, what] : changes)
            if (at == b)
                change = what;
        // Entries 0 and 1 are the inputs, 2 and 3 the outputs. Each side has its own set, because
        // processing in place overwrites the input and would otherwise feed one instance's result
        // to the other.
        std::vector<float> buffers[2][4];
        float* in[2][2];
        float* out[2][2];
        for (int side = 0; side < 2; ++side) {
            for (int32_t c = 0; c < 2; ++c) {
                auto& input = buffers[side][c];
                auto& output = buffers[side][2 + c];
                input.resize(frames);
                // A fill value that the processing should replace, so a sample that only one path
                // leaves unwritten shows as a difference.
                output.assign(frames, 7.0f);
                for (size_t i = 0; i < frames; ++i)
                    input[i] = Sample(c, static_cast<int64_t>(b) * run.frames + static_cast<int64_t>(i));
                in[side][c] = input.data();
                out[side][c] = run.inPlace ? input.data() : output.data();
            }
        }
        whole->Block(change, in[0], out[0], run.frames);
        general->Block(change, in[1], out[1], run.frames);
        // Bytes are compared rather than values, so even 0.0 against -0.0 counts as a difference.
        for (int32_t c = 0; c < 2; ++c)
            if (std::memcmp(out[0][c], out[1][c], frames * sizeof(float)) != 0) {
                size_t i = 0;
                // Finds the first differing frame for the message; the comparison above guarantees
                // there is one.
                while (i < frames && std::memcmp(&out[0][c][i], &out[1][c][i], sizeof(float)) == 0)
                    ++i;
                failure = "block " + std::to_string(b) + " channel " + std::to_string(c) + " frame " +
                          std::to_string(i) + ": " + std::to_string(out[0][c][i]) + " against " +
                          std::to_string(out[1][c][i]);
                // Stops at the first difference, so the count then covers only the blocks run so
                // far.
                return whole->Plugin().wholeBlocks;
            }
    }
    // Confirms that the reference really went the general way; otherwise equal output would prove
    // nothing.
    EXPECT_EQ(general->Plugin().wholeBlocks, 0u);
    return whole->Plugin().wholeBlocks;
}

// Both interfaces with separate and shared buffers, then an odd length of 7 frames and a longer
// one of 64.
const PathRun Runs[] = {{false, 16, false}, {false, 16, true}, {true, 16, false}, {true, 16, true},
                    {false, 7, false},  {true, 64, false}};

// Without changes, 13 of the 14 blocks must take the whole-block path; the first one goes the
// general way. The count matters because equal output alone would also result if the path never
// ran.
TEST(WholeBlockPath, TakesEveryPlainBlockAfterTheFirst)
{
    for (const PathRun& run : Runs) {
        std::string failure;
        const uint64_t taken = CompareBlocks(run, {}, failure);
        EXPECT_EQ(failure, "") << "vst3 " << run.vst3 << " frames " << run.frames;
        // A block longer than the modulators' sub-block goes the general way.
        const uint64_t expected = run.frames > YAudioEffectPluginToAudioPluginAdapter::InitialMaxLFOBlockSize
                                      ? 0u
                                      : static_cast<uint64_t>(BlockCount - 1);
        EXPECT_EQ(taken, expected) << "vst3 " << run.vst3 << " frames " << run.frames;
    }
}

// Six runs, eight kinds of change and four starting blocks give 192 comparisons, each with fresh
// instances.
TEST(WholeBlockPath, GivesTheGeneralPathsBitsAcrossAChangeAtAnyBlock)
{
    // A change that stays (a modulator, bypass, mode) is undone a few blocks
    // later where it has an opposite.
    const std::vector<std::vector<std::pair<int32_t, Change>>> kinds = {
        {{0, Change::Parameter}},
        {{0, Change::Point}},
        {{0, Change::Midi}},
        {{0, Change::ModulatorOn}, {3, Change::ModulatorOff}},
        {{0, Change::BypassOn}, {2, Change::BypassOff}},
        {{0, Change::Format}},
        {{0, Change::ChannelMode}},
        {{0, Change::Latency}, {2, Change::BypassOn}, {4, Change::BypassOff}},
    };
    for (const PathRun& run : Runs)
        for (const auto& kind : kinds)
            for (int32_t at = 0; at < BlockCount - 4; at += 3) {
                std::vector<std::pair<int32_t, Change>> changes;
                // Offsets are relative to the start. For the latency kind at block 9 the change
                // comes at 9, bypass goes on at 11 and off at 13.
                for (const auto& [offset, what] : kind)
                    changes.push_back({at + offset, what});
                std::string failure;
                // The number of whole blocks is not checked here, since a change may send blocks
                // the general way; only the samples have to agree.
                CompareBlocks(run, changes, failure);
                EXPECT_EQ(failure, "") << Name(kind[0].second) << " at block " << at << ", vst3 " << run.vst3
                                       << " frames " << run.frames << (run.inPlace ? " in place" : "");
            }
}

} // namespace WholeBlockPathTesting
