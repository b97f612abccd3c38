// Every deliverable through its VST 2.4 entry and through its VST 3 entry
// under a host that runs two threads at once: the audio thread processes
// blocks with automation and MIDI (notes, controllers, program changes; over
// VST 3 also the bypass and the controller parameters), the user-interface
// thread sets parameters, reads their names and texts, saves and loads the
// state, and opens, idles and closes
// the editor (headless window system). The product must stay clean under
// ThreadSanitizer, which reports any race.
#include "plugins/brovask/BrovaskDeliverable.h"
#include "plugins/cadrune/CadruneDeliverable.h"
#include "plugins/dranvik/DranvikDeliverable.h"
#include "plugins/gorveth/GorvethDeliverable.h"
#include "plugins/halvorn/HalvornDeliverable.h"
#include "plugins/istrevo/IstrevoDeliverable.h"
#include "plugins/kelvora/KelvoraDeliverable.h"
#include "plugins/lorvish/LorvishDeliverable.h"
#include "plugins/nustrel/NustrelDeliverable.h"
#include "plugins/orvaine/OrvaineDeliverable.h"
#include "plugins/pennick/PennickDeliverable.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "plugins/sulvane/SulvaneDeliverable.h"
#include "plugins/tessari/TessariDeliverable.h"
#include "plugins/wibbock/WibbockDeliverable.h"
#include "plugins/xandril/XandrilDeliverable.h"
#include "plugins/zentrel/ZentrelDeliverable.h"

#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "framework/plugin/YPluginEditorWindow.h"
#include "framework/plugin/vst2/AEffect.h"
#include "framework/plugin/vst2/VstEvents.h"
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"
#include "framework/plugin/vst3/YAudioPluginVST3Editor.h"
#include "tools/yhost/YHostVst3Objects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Vst2;

// One row of the product table. It holds functions rather than objects, so a plug-in is built only
// when a test asks for it.
struct Deliverable
{
    const char* name;
    const YEffectIdentity& (*identity)();
    YAudioPlugin* (*create)();
};

// Takes the name of a product's namespace, which supplies both functions and, as text, the name
// shown in the test list.
#define Y_DELIVERABLE(P) {#P, &P::Identity, &P::YCreatePluginObject}
// The test parameter is an index into this table, so a product added here runs through both the
// VST 2.4 and the VST 3 test.
const Deliverable Deliverables[] = {
    Y_DELIVERABLE(Quindle), Y_DELIVERABLE(Nustrel), Y_DELIVERABLE(Cadrune), Y_DELIVERABLE(Orvaine),
    Y_DELIVERABLE(Brovask), Y_DELIVERABLE(Istrevo), Y_DELIVERABLE(Wibbock), Y_DELIVERABLE(Kelvora),
    Y_DELIVERABLE(Gorveth), Y_DELIVERABLE(Xandril), Y_DELIVERABLE(Dranvik), Y_DELIVERABLE(Tessari),
    Y_DELIVERABLE(Zentrel), Y_DELIVERABLE(Lorvish), Y_DELIVERABLE(Pennick), Y_DELIVERABLE(Sulvane),
    Y_DELIVERABLE(Halvorn),
};
#undef Y_DELIVERABLE

// Also the largest block announced to the plug-in. The event offsets are fractions of it, so they
// stay inside the block.
constexpr int32_t Frames = 256;
constexpr double Rate = 48000.0;
// Rounds of the user-interface thread; the audio thread runs until they end.
constexpr int32_t Rounds = 3;

// The audio thread's stereo buffers: a sine on each input channel per block.
struct HostBuffers
{
    std::vector<std::vector<float>> in = std::vector<std::vector<float>>(2, std::vector<float>(Frames));
    std::vector<std::vector<float>> out = std::vector<std::vector<float>>(2, std::vector<float>(Frames));
    // These pointers refer to the vectors above, which must be declared first because members are
    // initialised in order. A copy of the struct would still point at the original's samples, so
    // it is used in place.
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};

    // The phase counts on from block to block, so the sine has no jump at the borders: block 1
    // starts at 0.03 * 256 = 7.68, where block 0 ended. The second channel runs one radian ahead.
    void Fill(int32_t block)
    {
        for (size_t c = 0; c < in.size(); ++c)
            for (int32_t i = 0; i < Frames; ++i)
                in[c][static_cast<size_t>(i)] =
                    0.25f * std::sin(0.03f * static_cast<float>(block * Frames + i) + static_cast<float>(c));
    }
    // False as soon as one sample is infinite or not a number.
    bool OutputFinite() const
    {
        for (const std::vector<float>& channel : out)
            for (float v : channel)
                if (!std::isfinite(v))
                    return false;
        return true;
    }
};

// The host: the same answers to both threads, counters that both may bump.
struct Host
{
    // Filled in before the plug-in is created and not changed by the host afterwards, so both
    // threads can be given its address.
    VstTimeInfo time{};
    std::atomic<int32_t> automated{0};
    std::atomic<int32_t> midiOut{0};
};
// The callback has no argument that leads to the test object, so it finds the host here. The
// pointer must be set for as long as the plug-in may call back.
Host* host = nullptr;

VstIntPtr Y_VST2_CALL HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    switch (opcode) {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterWantMidi:
        return 1;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&host->time);
    case audioMasterAutomate:
        // Relaxed order is enough: the counter publishes no other data.
        host->automated.fetch_add(1, std::memory_order_relaxed);
        return 1;
    case audioMasterProcessEvents:
        if (ptr != nullptr)
            host->midiOut.fetch_add(static_cast<VstEvents*>(ptr)->numEvents, std::memory_order_relaxed);
        return 1;
    case audioMasterIOChanged:
    case audioMasterSizeWindow:
        return 1;
    // Returning 0 tells the plug-in that the host does not support the request.
    default:
        return 0;
    }
}

// Stands for the host's window: the headless back end keeps it as a token.
int hostWindowToken = 0;

// Holds one open effect per test: SetUp brings it to the processing state before a second thread
// exists, and TearDown takes it down after the test body.
class HostThreads : public ::testing::TestWithParam<int32_t>
{
protected:
    void SetUp() override
    {
        // Must come before the effect is created, as the plug-in can already call the host from
        // its entry function.
        host = &fake;
        fake.time.sampleRate = Rate;
        fake.time.tempo = 120.0;
        fake.time.timeSigNumerator = 4;
        fake.time.timeSigDenominator = 4;
        // The flags declare the tempo, time signature and position fields valid. The position
        // itself is not advanced, so the plug-in sees a playing transport that stays at 0.
        fake.time.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid;
        const Deliverable& d = Deliverables[GetParam()];
        effect = YEffectVSTPluginMain(&HostCallback, d.identity(), d.create);
        ASSERT_NE(effect, nullptr);
        // The order follows VST 2.4: open, then rate and block size while the effect is suspended,
        // then switch it on and start processing. The rate travels in the float argument, the
        // block size in the value.
        Dispatch(effOpen);
        Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(Rate));
        Dispatch(effSetBlockSize, 0, Frames);
        Dispatch(effMainsChanged, 0, 1);
        Dispatch(effStartProcess);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed assertion, and then there may be no
        // effect.
        if (effect != nullptr) {
            Dispatch(effStopProcess);
            Dispatch(effMainsChanged, 0, 0);
            // The effect frees itself on effClose, so the pointer must not be used after this.
            Dispatch(effClose);
        }
        // Cleared last, since the plug-in may still call the host while it shuts down.
        host = nullptr;
    }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::string Text(VstInt32 opcode, VstInt32 index)
    {
        // The buffer is zeroed, so an opcode that writes nothing yields an empty string, which the
        // name check at the end of the test detects.
        char text[256] = {};
        Dispatch(opcode, index, 0, text);
        return text;
    }

    Host fake;
    AEffect* effect = nullptr;
};

// One block's events: a note on and off, a controller, a program change.
struct Events
{
    VstMidiEvent midi[4]{};
    // Has the leading layout of VstEvents but room for four pointers. These point into midi, so
    // the object must not be copied and must live until the block has been processed.
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[4];
    } list{};

    explicit Events(int32_t block)
    {
        // Each block starts one note and ends the one begun a block earlier, since (block + 23) %
        // 24 is block - 1 wrapped: block 1 starts 49 and ends 48. A note thus sounds from frame 0
        // of its block to frame 128 of the next.
        const unsigned char bytes[4][3] = {
            {0x90, static_cast<unsigned char>(48 + block % 24), 100},
            {0xB0, static_cast<unsigned char>(1 + block % 8), static_cast<unsigned char>(block * 13 % 128)},
            {0x80, static_cast<unsigned char>(48 + (block + 23) % 24), 0},
            {0xC0, static_cast<unsigned char>(block % 4), 0},
        };
        // The program change is the fourth event and goes out in every sixteenth block only, first
        // in block 15.
        const int32_t count = block % 16 == 15 ? 4 : 3;
        for (int32_t i = 0; i < count; ++i) {
            midi[i].type = kVstMidiType;
            midi[i].byteSize = sizeof(VstMidiEvent);
            // The offsets rise with the index, 0, 64, 128 and 192, so the list is in time order.
            midi[i].deltaFrames = i * Frames / 4;
            for (int32_t b = 0; b < 3; ++b)
                midi[i].midiData[b] = static_cast<char>(bytes[i][b]);
            list.events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        }
        list.numEvents = count;
    }
};

// Both threads at once, then the product still answers and plays finite
// samples: a race shows as a ThreadSanitizer report.
TEST_P(HostThreads, AudioAndUserInterfaceThreadsTogether)
{
    // Read once, before the second thread starts; both loops use this constant.
    const VstInt32 count = effect->numParams;
    ASSERT_GT(count, 0);
    ASSERT_NE(effect->flags & effFlagsHasEditor, 0);
    // The threads share these atomics: the audio thread only records what it sees, and the test
    // judges it after the join.
    std::atomic<bool> running{true};
    std::atomic<int32_t> blocks{0};
    std::atomic<bool> finite{true};

    std::thread audio([&] {
        HostBuffers buffers;
        // Runs at least 8 blocks even if the other thread finishes first, so the check on the
        // block count does not depend on scheduling.
        for (int32_t block = 0; running.load() || block < 8; ++block) {
            buffers.Fill(block);
            // Lives to the end of the pass, because the plug-in may read the events until
            // processReplacing returns.
            Events events(block);
            Dispatch(effProcessEvents, 0, 0, &events.list);
            // Automation read from the host's track: one parameter a block.
            const VstInt32 p = block % count;
            // Stays between 0.1 and 0.9 and goes through all parameters in turn, so it meets the
            // other thread's writes to the same ones.
            effect->setParameter(effect, p, 0.5f + 0.4f * std::sin(0.1f * static_cast<float>(block)));
            effect->processReplacing(effect, buffers.inputs, buffers.outputs, Frames);
            if (!buffers.OutputFinite())
                finite.store(false);
            blocks.fetch_add(1);
        }
    });

    std::vector<std::string> names(static_cast<size_t>(count));
    for (int32_t round = 0; round < Rounds; ++round) {
        for (VstInt32 p = 0; p < count; ++p) {
            // Gives tenths from 0 to 0.9 that change with each round: parameter 3 in round 1 gets
            // (21 + 3) % 10 = 4, thus 0.4.
            effect->setParameter(effect, p, static_cast<float>((p * 7 + round * 3) % 10) / 10.0f);
            const float value = effect->getParameter(effect, p);
            // Only the range can be checked, as the audio thread may have set the same parameter
            // in between.
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << p;
            names[static_cast<size_t>(p)] = Text(effGetParamName, p);
            Text(effGetParamDisplay, p);
            Text(effGetParamLabel, p);
        }
        void* data = nullptr;
        // Index 0 asks for the whole bank. The memory belongs to the plug-in, so the bytes are
        // copied before any further call.
        const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
        ASSERT_GT(size, 0);
        ASSERT_NE(data, nullptr);
        const std::vector<unsigned char> chunk(static_cast<unsigned char*>(data),
                                               static_cast<unsigned char*>(data) + size);
        // The load gets a copy through a writable pointer, and the chunk stays intact for the
        // second load below.
        std::vector<unsigned char> copy = chunk;
        EXPECT_EQ(Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data()), 1);

        ERect* rect = nullptr;
        EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
        EXPECT_EQ(Dispatch(effEditOpen, 0, 0, &hostWindowToken), 1);
        // Several idle calls with a yield between them give audio blocks the chance to fall
        // between the editor's updates.
        for (int32_t i = 0; i < 4; ++i) {
            Dispatch(effEditIdle);
            std::this_thread::yield();
        }
        // A state load while the editor shows.
        copy = chunk;
        EXPECT_EQ(Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data()), 1);
        // Lets the open editor react to the loaded state before it closes.
        Dispatch(effEditIdle);
        Dispatch(effEditClose);
    }
    running.store(false);
    // After the join the audio thread's results are final, and the effect is used by one thread
    // only, also in TearDown.
    audio.join();
    EXPECT_GE(blocks.load(), 8);
    EXPECT_TRUE(finite.load());
    for (VstInt32 p = 0; p < count; ++p)
        EXPECT_FALSE(names[static_cast<size_t>(p)].empty()) << p;
}

INSTANTIATE_TEST_SUITE_P(Deliverables, HostThreads, ::testing::Range(0, static_cast<int32_t>(std::size(Deliverables))),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             // Names the test after the product instead of its index. The names
                             // must be unique within the suite.
                             return std::string(Deliverables[info.param].name);
                         });


// The same host over the VST 3 entry: one object is component, processor and
// controller; the host's component handler counts the plug-in's edits.
namespace Sv = Steinberg::Vst;
using Adapter3 = YAudioPluginVST3Adapter;

class CountingHandler : public YHostVst3::YHostComponentHandler
{
public:
    Steinberg::tresult Y_VST3_API performEdit(Sv::ParamID, Sv::ParamValue) override
    {
        // Edits may be reported while both threads run, hence the atomic counter.
        edits.fetch_add(1, std::memory_order_relaxed);
        return Steinberg::kResultOk;
    }
    std::atomic<int32_t> edits{0};
};

// Holds one plug-in object through three interface pointers, each with its own reference, and the
// list of parameter ids that both threads walk through.
class HostThreadsVst3 : public ::testing::TestWithParam<int32_t>
{
protected:
    void SetUp() override
    {
        Steinberg::FUnknown* made = YCreateVST3Plugin(Deliverables[GetParam()].create);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->queryInterface(Sv::IComponent::iid.data(), reinterpret_cast<void**>(&component)),
                  Steinberg::kResultOk);
        // The query above added a reference for component, so the one from the factory is given
        // back. The object now lives through the interface pointers alone.
        made->release();
        ASSERT_EQ(component->queryInterface(Sv::IAudioProcessor::iid.data(), reinterpret_cast<void**>(&processor)),
                  Steinberg::kResultOk);
        ASSERT_EQ(component->queryInterface(Sv::IEditController::iid.data(), reinterpret_cast<void**>(&controller)),
                  Steinberg::kResultOk);
        // VST 3 fixes this order: initialise first, describe the processing setup while the
        // component is inactive, then activate it and switch processing on.
        ASSERT_EQ(component->initialize(&application), Steinberg::kResultOk);
        controller->setComponentHandler(&handler);
        Sv::ProcessSetup setup{Sv::kRealtime, Sv::kSample32, Frames, Rate};
        ASSERT_EQ(processor->setupProcessing(setup), Steinberg::kResultOk);
        ASSERT_EQ(component->setActive(1), Steinberg::kResultOk);
        processor->setProcessing(1);
        for (Steinberg::int32 i = 0; i < controller->getParameterCount(); ++i) {
            Sv::ParameterInfo info{};
            ASSERT_EQ(controller->getParameterInfo(i, info), Steinberg::kResultTrue);
            // Keeps the ids below BypassId. The audio thread sends the bypass and a controller
            // parameter by their own ids.
            if (info.id < Adapter3::BypassId)
                ids.push_back(info.id);
        }
    }
    void TearDown() override
    {
        // Without a component there is nothing to undo: SetUp failed before the first query
        // succeeded.
        if (component == nullptr)
            return;
        processor->setProcessing(0);
        component->setActive(0);
        component->terminate();
        controller->release();
        processor->release();
        // The other two references are gone by now, so a count of 0 shows that nobody else still
        // holds the object.
        EXPECT_EQ(component->release(), 0u);
    }
    std::vector<unsigned char> State()
    {
        // The stream lives only for this call; the caller receives its bytes.
        YHostVst3::YHostMemoryStream stream;
        EXPECT_EQ(component->getState(&stream), Steinberg::kResultOk);
        return stream.Bytes();
    }
    // A host's load (component and controller are one object: one load).
    void Load(const std::vector<unsigned char>& state)
    {
        YHostVst3::YHostMemoryStream stream(state);
        EXPECT_EQ(component->setState(&stream), Steinberg::kResultOk);
    }
    // The host's message loop for a while: the editor's timer comes due.
    static void Idle()
    {
        YWindows* windows = YWindows::Get();
        ASSERT_NE(windows, nullptr);
        auto* system = dynamic_cast<YWindowSystemHeadless*>(windows->WindowSystem());
        ASSERT_NE(system, nullptr);
        // Moves the clock by exactly one timer period and then delivers the messages, so the
        // editor's timer comes due without real waiting. The test switches the clock to manual for
        // this.
        system->AdvanceClock(YPluginEditorWindow::TimerPeriod);
        system->ProcessMessages(nullptr);
    }

    // The plug-in is given the addresses of these two objects. They outlive it, because TearDown
    // releases it before the members are destroyed.
    YHostVst3::YHostApplication application;
    CountingHandler handler;
    Sv::IComponent* component = nullptr;
    Sv::IAudioProcessor* processor = nullptr;
    Sv::IEditController* controller = nullptr;
    std::vector<Sv::ParamID> ids;
};

// One block's events over VST 3: a note on and off, a controller and now and
// then a program change as raw messages.
struct Events3
{
    // The data events hold only pointers to these bytes, so they must stay in place as long as the
    // list is in use.
    uint8_t messages[2][3]{};
    YHostVst3::YHostEventList list;

    explicit Events3(int32_t block)
    {
        Sv::Event on{};
        on.type = Sv::Event::kNoteOnEvent;
        // The note id of -1 means none is given, so the note-off has to be matched by channel and
        // pitch.
        on.noteOn = Sv::NoteOnEvent{0, static_cast<Steinberg::int16>(48 + block % 24), 0.0f, 0.8f, 0, -1};
        list.addEvent(on);
        const int32_t raw = block % 16 == 15 ? 2 : 1;
        const uint8_t bytes[2][3] = {
            {0xB0, static_cast<uint8_t>(1 + block % 8), static_cast<uint8_t>(block * 13 % 128)},
            {0xC0, static_cast<uint8_t>(block % 4), 0},
        };
        for (int32_t i = 0; i < raw; ++i) {
            std::memcpy(messages[i], bytes[i], 3);
            Sv::Event data{};
            data.type = Sv::Event::kDataEvent;
            // The raw messages fall at frames 64 and 128, between the note-on at 0 and the
            // note-off at 192, which is added last to keep the list in time order.
            data.sampleOffset = (i + 1) * Frames / 4;
            data.data = Sv::DataEvent{3, Sv::DataEvent::kMidiSysEx, messages[i]};
            list.addEvent(data);
        }
        Sv::Event off{};
        off.type = Sv::Event::kNoteOffEvent;
        off.sampleOffset = 3 * Frames / 4;
        // Ends the note that the previous block started: block 1 starts 49 and ends 48.
        off.noteOff = Sv::NoteOffEvent{0, static_cast<Steinberg::int16>(48 + (block + 23) % 24), 0.0f, -1, 0.0f};
        list.addEvent(off);
    }
};

TEST_P(HostThreadsVst3, AudioAndUserInterfaceThreadsTogether)
{
    const auto count = static_cast<int32_t>(ids.size());
    ASSERT_GT(count, 0);
    std::atomic<bool> running{true};
    std::atomic<int32_t> blocks{0};
    std::atomic<bool> finite{true};

    std::thread audio([&] {
        HostBuffers buffers;
        // Two channels with no silence flag set. The buses are built once, since the buffers stay
        // where they are and only their contents change.
        Sv::AudioBusBuffers inBus{2, 0, {buffers.inputs}};
        Sv::AudioBusBuffers outBus{2, 0, {buffers.outputs}};
        Sv::ProcessContext context{};
        // The plug-in may rely only on the context fields that these flags declare valid; tempo,
        // meter and both positions are filled in to match.
        context.state = Sv::ProcessContext::kPlaying | Sv::ProcessContext::kTempoValid |
                        Sv::ProcessContext::kProjectTimeMusicValid | Sv::ProcessContext::kBarPositionValid |
                        Sv::ProcessContext::kTimeSigValid;
        context.sampleRate = Rate;
        context.tempo = 120.0;
        context.timeSigNumerator = 4;
        context.timeSigDenominator = 4;
        for (int32_t block = 0; running.load() || block < 8; ++block) {
            buffers.Fill(block);
            Events3 events(block);
            // Automation from the host's track: one parameter a block with
            // two points, a controller parameter, and now and then the bypass.
            YHostVst3::YHostParameterChanges changes;
            // These only receive the positions that the calls report back, which the test does not
            // need.
            Steinberg::int32 index = 0, point = 0;
            Sv::IParamValueQueue* queue = changes.addParameterData(ids[static_cast<size_t>(block % count)], index);
            queue->addPoint(0, 0.5 + 0.4 * std::sin(0.1 * block), point);
            // A second point in the middle of the block, slightly further along the same sine,
            // makes the value change within the block as well as between blocks.
            queue->addPoint(Frames / 2, 0.5 + 0.4 * std::sin(0.1 * block + 0.05), point);
            changes.addParameterData(Adapter3::ControllerFirstId + 7, index)->addPoint(0, (block % 10) / 10.0, point);
            // Switches the bypass on in blocks 0, 32 and so on, and off four blocks later, so most
            // blocks run unbypassed. The others send no bypass change.
            if (block % 32 == 0 || block % 32 == 4)
                changes.addParameterData(Adapter3::BypassId, index)->addPoint(0, block % 32 == 0 ? 1.0 : 0.0, point);
            YHostVst3::YHostEventList outEvents;
            // Samples turned into quarter notes: 375 blocks are 96000 samples or 2 seconds, which
            // is 4 quarters at 120 beats a minute.
            context.projectTimeMusic = block * Frames * context.tempo / (60.0 * Rate);
            // Rounds down to the start of the current bar of four quarters: position 5.5 lies in
            // the bar that begins at 4.
            context.barPositionMusic = 4.0 * std::floor(context.projectTimeMusic / 4.0);
            // Holds pointers to objects of this pass and of the thread, valid for this one process
            // call.
            Sv::ProcessData data{};
            data.processMode = Sv::kRealtime;
            data.symbolicSampleSize = Sv::kSample32;
            data.numSamples = Frames;
            data.numInputs = 1;
            data.numOutputs = 1;
            data.inputs = &inBus;
            data.outputs = &outBus;
            data.inputParameterChanges = &changes;
            data.inputEvents = &events.list;
            data.outputEvents = &outEvents;
            data.processContext = &context;
            processor->process(data);
            if (!buffers.OutputFinite())
                finite.store(false);
            blocks.fetch_add(1);
        }
    });

    std::vector<std::string> names(static_cast<size_t>(count));
    for (int32_t round = 0; round < Rounds; ++round) {
        for (int32_t p = 0; p < count; ++p) {
            const Sv::ParamID id = ids[static_cast<size_t>(p)];
            controller->setParamNormalized(id, static_cast<double>((p * 7 + round * 3) % 10) / 10.0);
            // The audio thread automates the same ids, so the value read back may not be the one
            // just set, and only its range is checked.
            const Sv::ParamValue value = controller->getParamNormalized(id);
            EXPECT_TRUE(value >= 0.0 && value <= 1.0) << p;
            Sv::ParameterInfo info{};
            // Here p is a position in the plug-in's parameter list, while ids skips some entries.
            // The two agree as long as the skipped ones come last.
            ASSERT_EQ(controller->getParameterInfo(p, info), Steinberg::kResultTrue);
            names[static_cast<size_t>(p)] = YHostVst3::YNarrow(info.title, 128);
            Sv::String128 text{};
            // The text is not compared; the call is here to run the conversion while audio is
            // processed.
            controller->getParamStringByValue(id, value, text);
        }
        // Taken while audio runs, then loaded twice: at once, and again below with the editor
        // open.
        const std::vector<unsigned char> state = State();
        ASSERT_FALSE(state.empty());
        Load(state);

        Steinberg::IPlugView* view = controller->createView("editor");
        ASSERT_NE(view, nullptr);
        Steinberg::ViewRect size{};
        EXPECT_EQ(view->getSize(&size), Steinberg::kResultTrue);
        ASSERT_EQ(view->attached(&hostWindowToken, "HWND"), Steinberg::kResultTrue);
        // From here on the editor's time moves only when Idle advances it, so the number of timer
        // ticks does not depend on the machine's speed.
        if (auto* system = dynamic_cast<YWindowSystemHeadless*>(YWindows::GetWindowSystem()))
            system->SetManualClock(true);
        for (int32_t i = 0; i < 4; ++i) {
            Idle();
            std::this_thread::yield();
        }
        // A state load while the editor shows.
        Load(state);
        // One more timer tick after the load, so that the open editor handles the new state before
        // it is removed.
        Idle();
        view->removed();
        // The view must be detached before its last reference goes, and the count of 0 shows that
        // the plug-in keeps none.
        EXPECT_EQ(view->release(), 0u);
    }
    running.store(false);
    // The checks below and the release of the interfaces in TearDown must not overlap with a block
    // still in process.
    audio.join();
    EXPECT_GE(blocks.load(), 8);
    EXPECT_TRUE(finite.load());
    for (int32_t p = 0; p < count; ++p)
        EXPECT_FALSE(names[static_cast<size_t>(p)].empty()) << p;
}

INSTANTIATE_TEST_SUITE_P(Deliverables, HostThreadsVst3,
                         ::testing::Range(0, static_cast<int32_t>(std::size(Deliverables))),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             // Uses the same table and naming as the VST 2.4 suite, so a product's
                             // two results can be found by its name.
                             return std::string(Deliverables[info.param].name);
                         });

}  // namespace
