// The VST 3 adapter over the test effect, driven through its interfaces by
// host-side objects: one reference count, initialisation, buses and
// arrangements, parameters and MIDI mapping, process with parameter changes
// and events (also without frames), MIDI output, automation echo, and the
// state with good and hostile documents, also across the two interfaces.
#include "framework/core/YAccentFolding.h"
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"
#include "framework/plugin/vst3/YVST3Factory.h"
#include "tests/framework/plugin/YPluginTestSupport.h"
#include "tests/framework/plugin/effect/YTestEffect.h"
#include "tools/yhost/YHostVst3Objects.h"

#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <limits>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace YHostVst3;

// Records every edit; optionally writes the value straight back into the
// controller, as some hosts do.
class RecordingHandler : public YHostComponentHandler {
public:
    // The edit is recorded before the echo, so a test sees it whatever the controller does with
    // the value coming back.
    tresult Y_VST3_API performEdit(ParamID id, ParamValue value) override
    {
        edits.push_back({id, value});
        // The echo is 1.0 - value, not the value itself, so a controller that took it would show
        // it: an edit of 0.75 would turn into 0.25. An edit of 0.5 echoes as 0.5 and could show
        // nothing.
        if (echoInto != nullptr)
            echoInto->setParamNormalized(id, 1.0 - value);
        return kResultOk;
    }
    tresult Y_VST3_API restartComponent(int32 flags) override
    {
        restarts.push_back(flags);
        return kResultOk;
    }
    std::vector<std::pair<ParamID, ParamValue>> edits;
    // Flags in the order of the calls; the size tells how often the plug-in asked, the entries
    // tell what for.
    std::vector<int32> restarts;
    // Not owned. While null, edits are recorded and nothing is written back.
    IEditController* echoInto = nullptr;
};

// A stream that takes only part of what is written.
class ShortStream : public YHostMemoryStream {
public:
    // Hands half of numBytes to the base class but still answers kResultOk, so a caller learns of
    // the loss only by comparing written with what it asked for. Asking again for the rest does
    // not help: a single byte halves to none.
    tresult Y_VST3_API write(void* buffer, int32 numBytes, int32* written) override
    {
        YHostMemoryStream::write(buffer, numBytes / 2, written);
        return kResultOk;
    }
};

// Holds one plug-in instance through four interface pointers, each with a reference of its own,
// and takes it through the host's life cycle around every test. Tests find it initialised, active,
// and set up for real-time 32-bit blocks at 48000 Hz.
class Vst3AdapterTest : public ::testing::Test {
protected:
    // The plug-in the instance is made of.
    virtual YAudioPlugin* (*Maker() const)() { return &YTestEffect::Create; }
    // The order is that of a host: create, query the interfaces, initialise, set the handler, set
    // up processing and activate last. The ASSERT macros leave this function at the first failure,
    // and the test body is then not run.
    void SetUp() override
    {
        FUnknown* made = YCreateVST3Plugin(Maker());
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->queryInterface(IComponent::iid.data(), reinterpret_cast<void**>(&component)), kResultOk);
        // The creation reference is given back once component holds its own. Released before that
        // query, the object would lose its last reference.
        made->release();
        ASSERT_EQ(component->queryInterface(IAudioProcessor::iid.data(), reinterpret_cast<void**>(&processor)),
                  kResultOk);
        ASSERT_EQ(component->queryInterface(IEditController::iid.data(), reinterpret_cast<void**>(&controller)),
                  kResultOk);
        ASSERT_EQ(component->queryInterface(IMidiMapping::iid.data(), reinterpret_cast<void**>(&mapping)), kResultOk);
        ASSERT_EQ(component->initialize(&application), kResultOk);
        controller->setComponentHandler(&handler);
        ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
        ASSERT_EQ(component->setActive(1), kResultOk);
    }
    // Undoes SetUp in reverse: deactivate, terminate, then release. googletest calls this even
    // when SetUp failed, so a null component, meaning no instance was obtained, ends it at once.
    void TearDown() override
    {
        if (component == nullptr)
            return;
        component->setActive(0);
        component->terminate();
        mapping->release();
        controller->release();
        processor->release();
        // The last of the fixture's four references. A result above zero means that a test, or the
        // adapter itself, took a reference and did not give it back.
        EXPECT_EQ(component->release(), 0u);
    }
    // Reaches past the interfaces to the effect's own state. Both casts are unchecked, so what
    // Maker() returns must create a YTestEffectPlugin.
    YTestEffect::YTestEffectPlugin& Plugin()
    {
        return *static_cast<YTestEffect::YTestEffectPlugin*>(
            static_cast<YAudioPluginVST3Adapter*>(processor)->GetPlugin());
    }
    // One stereo block with optional changes and events; in place when asked.
    // A real-time block of 32-bit samples over one input and one output bus.
    static ProcessData Block(int32 frames, AudioBusBuffers& inBus, AudioBusBuffers& outBus)
    {
        // Zeroed first, so parameter changes, events and context are null unless the caller sets
        // them afterwards. The bus structures are referred to by pointer and must outlive the
        // process call.
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        return data;
    }
    // Runs one block and leaves its samples in input and output for the test to compare. With
    // inPlace the effect writes over the input buffers, and both members then hold the result, so
    // the source signal has to be computed anew.
    tresult Process(int32 frames, bool inPlace = false, IParameterChanges* changes = nullptr,
                    IEventList* events = nullptr, IEventList* outEvents = nullptr, ProcessContext* context = nullptr)
    {
        // A call of zero frames still gets buffers of one sample, so the channel pointers are
        // real, while numSamples stays 0.
        std::size_t n = static_cast<std::size_t>(std::max(frames, 1));
        input.assign(2, std::vector<float>(n));
        // 9.0 lies far outside the test signal, whose samples stay below 0.5 in magnitude, so a
        // frame the effect did not write stands out.
        output.assign(2, std::vector<float>(n, 9.0f));
        for (std::size_t i = 0; i < n; ++i) {
            // The channels differ in sign and in period, 9 frames against 4, so swapped channels
            // or shifted frames do not pass for the right output.
            input[0][i] = 0.5f * static_cast<float>(i % 9) / 9.0f;
            input[1][i] = -0.25f * static_cast<float>(i % 4) / 4.0f;
        }
        float* in[2] = {input[0].data(), input[1].data()};
        float* out[2] = {output[0].data(), output[1].data()};
        AudioBusBuffers inBus{2, 0, {in}};
        AudioBusBuffers outBus{2, 0, {inPlace ? in : out}};
        ProcessData data = Block(frames, inBus, outBus);
        data.inputParameterChanges = changes;
        data.inputEvents = events;
        data.outputEvents = outEvents;
        data.processContext = context;
        tresult result = processor->process(data);
        // In place, the result was written into input and output still holds its fill value; the
        // copy lets tests read output in both cases.
        if (inPlace)
            output = input;
        return result;
    }
    // A failed getState is recorded as a test failure, yet the bytes written so far are still
    // returned.
    std::vector<unsigned char> State()
    {
        YHostMemoryStream stream;
        EXPECT_EQ(component->getState(&stream), kResultOk);
        return stream.Bytes();
    }
    // Returns the adapter's answer unchecked, because some tests expect a refusal.
    tresult SetState(std::vector<unsigned char> bytes)
    {
        YHostMemoryStream stream(std::move(bytes));
        return component->setState(&stream);
    }

    // The application and the handler are members so that they outlive the instance, which is
    // released in TearDown before they are destroyed.
    YHostApplication application;
    RecordingHandler handler;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    IMidiMapping* mapping = nullptr;
    std::vector<std::vector<float>> input, output;
};

TEST_F(Vst3AdapterTest, OneReferenceCountForEveryInterface)
{
    // Two additions and two releases, each through another interface, must move one shared number:
    // count, count + 1, count, count - 1. That ends where SetUp left it, which the final release
    // in TearDown relies on.
    uint32 count = component->addRef();
    EXPECT_EQ(controller->addRef(), count + 1);
    EXPECT_EQ(mapping->release(), count);
    EXPECT_EQ(processor->release(), count - 1);
    IUnitInfo* units = nullptr;
    // An interface the adapter does not offer is refused with kNoInterface rather than answered
    // with a pointer.
    EXPECT_EQ(component->queryInterface(IUnitInfo::iid.data(), reinterpret_cast<void**>(&units)), kNoInterface);
    // The name comes from the application object passed to initialize in SetUp.
    EXPECT_TRUE(YStringUtil::Equal(static_cast<YAudioPluginVST3Adapter*>(processor)->GetHostName(), YString("yhost")));
}

TEST_F(Vst3AdapterTest, BuildsBusesAndTheParameterList)
{
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kOutput), 1);
    BusInfo bus{};
    ASSERT_EQ(component->getBusInfo(kAudio, kInput, 0, bus), kResultTrue);
    EXPECT_EQ(YNarrow(bus.name, 128), "Stereo In");

    int32 count = controller->getParameterCount();
    int32 plugin = Plugin().GetNumberOfParameters();
    // The list is laid out in three parts: the effect's own parameters from index 0, then bypass
    // at index plugin, then the MIDI controllers, with pitch bend as the last entry.
    ASSERT_EQ(count, plugin + 1 + YAudioPluginVST3Adapter::ControllerCount);
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(YTestEffect::GainIndex, info), kResultTrue);
    EXPECT_EQ(YNarrow(info.title, 128), "Gain");
    EXPECT_EQ(info.stepCount, 0);
    // The gain factor is twice the normalised value, so the default 0.5 is a gain of 1.0.
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 0.5);
    // A host shows the defaults for a fresh instance: they are its values.
    for (int32 index : {YTestEffect::SwapIndex, YTestEffect::ToneIndex}) {
        ASSERT_EQ(controller->getParameterInfo(index, info), kResultTrue);
        EXPECT_EQ(info.stepCount, 1);
        EXPECT_EQ(info.defaultNormalizedValue, controller->getParamNormalized(static_cast<ParamID>(index))) << index;
    }
    // info still holds the loop's last entry, ToneIndex: a switch that is on by default. A default
    // wrongly reported as 0 would show here.
    EXPECT_EQ(info.defaultNormalizedValue, 1.0);
    ASSERT_EQ(controller->getParameterInfo(plugin, info), kResultTrue);
    EXPECT_EQ(info.id, YAudioPluginVST3Adapter::BypassId);
    EXPECT_NE(info.flags & ParameterInfo::kIsBypass, 0);
    ASSERT_EQ(controller->getParameterInfo(count - 1, info), kResultTrue);
    EXPECT_EQ(info.id, YAudioPluginVST3Adapter::PitchBendId);
    // Titles count from one while controller numbers count from zero, so the last one, number 129,
    // is called "Controller 130".
    EXPECT_EQ(YNarrow(info.title, 128), "Controller 130");
}

TEST_F(Vst3AdapterTest, MapsOnlyExistingControllers)
{
    ParamID id = 0;
    // The id is 10000 plus the controller number. Channel 3 in the next call leaves no trace in
    // it: controller 129 gives 10129.
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 7, id), kResultTrue);
    EXPECT_EQ(id, 10007u);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 3, 129, id), kResultTrue);
    EXPECT_EQ(id, 10129u);
    // 130 is the first number past the end; -1 and -32768 would give ids below the controller
    // range if they were simply added to its start.
    for (int16 bad : {130, 200, -1, -32768}) {
        // Set anew for each number, so that the check below shows that a refused call left the
        // caller's variable alone.
        id = 1234;
        EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, bad, id), kResultFalse) << bad;
        EXPECT_EQ(id, 1234u);
    }
}

TEST_F(Vst3AdapterTest, ParameterValuesAndTexts)
{
    EXPECT_EQ(controller->setParamNormalized(YTestEffect::GainIndex, 0.25), kResultTrue);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(YTestEffect::GainIndex), 0.25);
    String128 text{};
    // The text shows the gain factor, not the normalised value: 0.75 * 2 = 1.5. Parsing goes the
    // other way, so "0.5" becomes 0.25 below.
    ASSERT_EQ(controller->getParamStringByValue(YTestEffect::GainIndex, 0.75, text), kResultOk);
    EXPECT_EQ(YNarrow(text, 128), "1.500");
    // An array rather than a literal pointer, because the interface takes the text as a non-const
    // pointer.
    char16 typed[] = u"0.5";
    ParamValue parsed = -1;
    ASSERT_EQ(controller->getParamValueByString(YTestEffect::GainIndex, typed, parsed), kResultOk);
    EXPECT_DOUBLE_EQ(parsed, 0.25);

    // Bypass is kept as on or off: 0.6 is accepted but reads back as 1.0.
    EXPECT_EQ(controller->setParamNormalized(YAudioPluginVST3Adapter::BypassId, 0.6), kResultTrue);
    EXPECT_EQ(controller->getParamNormalized(YAudioPluginVST3Adapter::BypassId), 1.0);
    EXPECT_EQ(controller->getParamNormalized(10007), 0.0);
    // Out-of-range ids are refused and change nothing.
    std::vector<unsigned char> before = State();
    // 900 belongs to no parameter and 20000 lies past the last controller id, 10129. The third
    // call has a valid id and is refused for its value, since NaN is no position in the range.
    // Comparing the whole state afterwards catches a change to any saved value.
    EXPECT_EQ(controller->setParamNormalized(900, 0.3), kResultFalse);
    EXPECT_EQ(controller->setParamNormalized(20000, 0.3), kResultFalse);
    EXPECT_EQ(controller->setParamNormalized(YTestEffect::GainIndex, std::nan("")), kResultFalse);
    EXPECT_EQ(controller->getParamNormalized(900), 0.0);
    EXPECT_EQ(State(), before);
}

TEST_F(Vst3AdapterTest, PitchBendParameterBendsTheMidiState)
{
    // The range 0 to 1 maps onto a bend from -1 to 1 with the centre at 0.5, so 0.75 becomes 0.75
    // * 2 - 1 = 0.5.
    controller->setParamNormalized(YAudioPluginVST3Adapter::PitchBendId, 0.75);
    EXPECT_DOUBLE_EQ(Plugin().pitchBend, 0.5);
}

TEST_F(Vst3AdapterTest, ProcessesWithTheGainAlsoInPlace)
{
    controller->setParamNormalized(YTestEffect::GainIndex, 0.25);
    for (bool inPlace : {false, true}) {
        // 777 frames are more than the 512 announced in SetUp, and the block must still come out
        // whole.
        ASSERT_EQ(Process(777, inPlace), kResultOk);
        std::vector<std::vector<float>> expected = input;
        for (int c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < 777; ++i) {
                // The source is computed again with the formula from Process, because after the
                // in-place run input holds the processed samples.
                float source = c == 0 ? 0.5f * static_cast<float>(i % 9) / 9.0f
                                      : -0.25f * static_cast<float>(i % 4) / 4.0f;
                ASSERT_EQ(output[c][i], source * 0.5f) << "in place " << inPlace << " frame " << i;
            }
    }
}

// Blocks whose input bus changes from one to the next (both channels, one,
// none given) read only what each block gives: a missing right channel
// repeats the left, a bus without buffers reads as silence, and nothing of
// an earlier block's pointers is read again.
TEST_F(Vst3AdapterTest, EachBlockReadsOnlyTheChannelsItsBusGives)
{
    controller->setParamNormalized(YTestEffect::GainIndex, 0.25);  // gain 0.5
    constexpr int32 frames = 16;
    // The sequence passes through each of the six changes between 2, 1 and 0 channels once: 2-1,
    // 1-0, 0-2, 2-0, 0-1 and 1-2.
    for (const int32 given : {2, 1, 0, 2, 0, 1, 2}) {
        // The buffers last for one pass, so a pointer kept from an earlier block no longer refers
        // to live input.
        std::vector<float> inL(frames), inR(frames), outL(frames, 9.0f), outR(frames, 9.0f);
        for (int32 i = 0; i < frames; ++i) {
            // The left signal depends on given, so old data differs from new: frame 0 is 0.25 with
            // two channels and 0.125 with one.
            inL[static_cast<size_t>(i)] = 0.125f * static_cast<float>(i + given);
            inR[static_cast<size_t>(i)] = -0.25f * static_cast<float>(i + 1);
        }
        // With one channel the second pointer is null, and with none the bus gets no pointer array
        // at all, so reading more than the bus announces would go through a null pointer.
        float* in[2] = {inL.data(), given > 1 ? inR.data() : nullptr};
        float* out[2] = {outL.data(), outR.data()};
        AudioBusBuffers inBus{given, 0, {given > 0 ? in : nullptr}};
        AudioBusBuffers outBus{2, 0, {out}};
        ProcessData data = Block(frames, inBus, outBus);
        ASSERT_EQ(processor->process(data), kResultOk);
        for (size_t i = 0; i < static_cast<size_t>(frames); ++i) {
            const float left = given > 0 ? inL[i] * 0.5f : 0.0f;
            // The fallback is the processed left channel. With no channels given, left is already
            // 0, so both outputs must be silent.
            const float right = given > 1 ? inR[i] * 0.5f : left;
            ASSERT_EQ(outL[i], left) << "given " << given << " frame " << i;
            ASSERT_EQ(outR[i], right) << "given " << given << " frame " << i;
        }
    }
}

// A host's parameter flush without frames is applied; only the last point of
// a queue counts.
// The test effect's latency grows with its steps. A change applied in a
// block is reported from the next user-interface call, once, and the host
// then reads the new value.
TEST_F(Vst3AdapterTest, ALatencyMovedInABlockIsReportedOnceFromTheUserInterfaceThread)
{
    // The starting point: no steps and no latency, so the later value can come only from the
    // change sent in the block.
    EXPECT_EQ(processor->getLatencySamples(), 0u);
    YHostParameterChanges changes;
    int32 index = 0, point = 0;
    changes.addParameterData(YTestEffect::StepsIndex, index)->addPoint(0, 1.0, point);
    ASSERT_EQ(Process(64, false, &changes), kResultOk);
    // The audio thread must leave the host's restartComponent alone; the block only marks the
    // report as pending.
    EXPECT_TRUE(handler.restarts.empty());
    EXPECT_TRUE(Plugin().HasPendingLatencyReport());

    // The gain has nothing to do with the latency. Any change of the latency report seen here
    // comes from the call being made, not from its parameter.
    controller->setParamNormalized(YTestEffect::GainIndex, 0.5);
    EXPECT_EQ(handler.restarts, std::vector<int32>{kLatencyChanged});
    EXPECT_EQ(processor->getLatencySamples(), 4u * YTestEffect::LatencyPerStep);

    // One more block and one more controller call, with the latency unchanged, must not bring a
    // second report.
    ASSERT_EQ(Process(64), kResultOk);
    controller->setParamNormalized(YTestEffect::GainIndex, 0.25);
    EXPECT_EQ(handler.restarts.size(), 1u);
}

// Without an editor and without parameter changes from the host, the report
// comes with the host's next read of a value or of the state.
TEST_F(Vst3AdapterTest, ALatencyMovedInABlockIsReportedAtTheNextReadWithoutAnEditor)
{
    // The second case goes from four steps' latency down to two, so each pass brings a real change
    // and checks both directions, once through a value read and once through a state read.
    const struct {
        double steps;
        bool state;
        uint32 latency;
    } cases[] = {{1.0, false, 4u * YTestEffect::LatencyPerStep}, {0.75, true, 2u * YTestEffect::LatencyPerStep}};
    size_t restarts = 0;
    for (const auto& c : cases) {
        YHostParameterChanges changes;
        int32 index = 0, point = 0;
        changes.addParameterData(YTestEffect::StepsIndex, index)->addPoint(0, c.steps, point);
        ASSERT_EQ(Process(64, false, &changes), kResultOk);
        // Still the old count: process itself has not told the host anything.
        EXPECT_EQ(handler.restarts.size(), restarts);
        if (c.state) {
            YHostMemoryStream stream;
            EXPECT_EQ(component->getState(&stream), kResultOk);
        } else {
            // The result does not matter; the read is what delivers the pending report.
            controller->getParamNormalized(YTestEffect::GainIndex);
        }
        // The expected count grows by one per case, so a missing report and a doubled one both
        // fail.
        ASSERT_EQ(handler.restarts.size(), ++restarts) << c.steps;
        EXPECT_EQ(handler.restarts.back(), kLatencyChanged);
        EXPECT_EQ(processor->getLatencySamples(), c.latency);
    }
}

// A tempo counts only when the host marks it valid and it is a positive
// number; without one (or without a context) the effect is told there is none.
TEST_F(Vst3AdapterTest, TakesTheTempoOnlyWhenTheHostMarksItValid)
{
    // A checked cast: if the plug-in is not built on this adapter, the test stops here instead of
    // reading through a wrong type.
    auto* adapter = dynamic_cast<YAudioEffectPluginToAudioPluginAdapter*>(&Plugin());
    ASSERT_NE(adapter, nullptr);
    adapter->timeInfoWanted = true;
    const struct {
        uint32 state;
        double tempo;
        double effect;
    } cases[] = {
        {ProcessContext::kTempoValid, 90.0, 90.0},
        {0, 140.0, -1.0},
        {ProcessContext::kTempoValid, std::numeric_limits<double>::infinity(), -1.0},
        {ProcessContext::kTempoValid, 125.0, 125.0},
    };
    // All cases run on one instance, and an unusable tempo follows a usable one. A tempo carried
    // over would show: after 90 the unmarked 140 must give -1, not 90 or 140.
    for (const auto& c : cases) {
        ProcessContext context{};
        context.state = c.state;
        context.tempo = c.tempo;
        ASSERT_EQ(Process(16, false, nullptr, nullptr, nullptr, &context), kResultOk);
        EXPECT_EQ(adapter->timeInfo.tempo, c.effect) << c.tempo;
    }
    // The block before this one left 125. Without a context the tempo must fall back to -1 instead
    // of staying there.
    ASSERT_EQ(Process(16), kResultOk);
    EXPECT_EQ(adapter->timeInfo.tempo, -1.0);
}

// Hosts draw discrete parameters by their step count: one for a switch, the
// item count less one for a list, none for a continuous value.
TEST_F(Vst3AdapterTest, SwitchesAndListsReportTheirSteps)
{
    // Two steps for ModeIndex mean three items, which lie at 0, 0.5 and 1 in normalised values.
    const struct {
        int32 index;
        int32 steps;
    } cases[] = {{YTestEffect::GainIndex, 0}, {YTestEffect::ModeIndex, 2}, {YTestEffect::SwapIndex, 1}};
    for (const auto& c : cases) {
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(c.index, info), kResultTrue);
        EXPECT_EQ(info.stepCount, c.steps) << c.index;
    }
}

TEST_F(Vst3AdapterTest, ParameterChangesWithoutFramesAreApplied)
{
    YHostParameterChanges changes;
    int32 index = 0, point = 0;
    IParamValueQueue* queue = changes.addParameterData(YTestEffect::GainIndex, index);
    // Offsets 5 and 9 lie past the end of a call without frames, and the points still count; of
    // the three values 0.375 remains.
    queue->addPoint(0, 0.1, point);
    queue->addPoint(5, 0.2, point);
    queue->addPoint(9, 0.375, point);
    changes.addParameterData(YAudioPluginVST3Adapter::BypassId, index)->addPoint(0, 1.0, point);
    // An id that belongs to no parameter is passed over and does not make the call fail or hold
    // back the other changes.
    changes.addParameterData(5000, index)->addPoint(0, 1.0, point);
    ASSERT_EQ(Process(0, false, &changes), kResultOk);
    EXPECT_DOUBLE_EQ(Plugin().GetParameter(YTestEffect::GainIndex), 0.375);
    EXPECT_TRUE(Plugin().bypass);
}

TEST_F(Vst3AdapterTest, NotesComeBackAsNotesAndControllersAreNotTurnedIntoNoteOffs)
{
    YHostEventList in, out;
    Event on{};
    on.type = Event::kNoteOnEvent;
    on.sampleOffset = 3;
    // Channel 1, pitch 40 and full velocity; the last two fields, 0 and -1, give no length and no
    // note id.
    on.noteOn = NoteOnEvent{1, 40, 0.0f, 1.0f, 0, -1};
    in.addEvent(on);
    static const uint8 controlChange[3] = {0xB0, 7, 64};
    Event data{};
    data.type = Event::kDataEvent;
    // The event holds only a pointer to the three bytes, so the array has to last until process
    // returns.
    data.data = DataEvent{3, DataEvent::kMidiSysEx, controlChange};
    in.addEvent(data);
    Event hostile{};
    hostile.type = Event::kNoteOnEvent;
    // Channel 900, pitch -5 and velocity 3.0 are all outside their ranges. Such a note is dropped,
    // not clamped into range, so a single event comes out below.
    hostile.noteOn = NoteOnEvent{900, -5, 0.0f, 3.0f, 0, -1};
    in.addEvent(hostile);
    ASSERT_EQ(Process(64, false, nullptr, &in, &out), kResultOk);
    ASSERT_EQ(out.getEventCount(), 1);
    Event e{};
    ASSERT_EQ(out.getEvent(0, e), kResultOk);
    EXPECT_EQ(e.type, Event::kNoteOnEvent);
    EXPECT_EQ(e.sampleOffset, 3);
    EXPECT_EQ(e.noteOn.channel, 1);
    // The effect echoes the note twelve semitones higher, 40 + 12 = 52, and keeps channel, offset
    // and velocity.
    EXPECT_EQ(e.noteOn.pitch, 52);
    EXPECT_FLOAT_EQ(e.noteOn.velocity, 1.0f);
    // The out-of-range note was stopped before the effect: it counted one note, not two.
    EXPECT_EQ(Plugin().Effect()->midi.notesReceived.load(), 1);
}

// Events that arrive in a call without frames while a state load holds the
// processing lock are taken without waiting; the next block hands them to
// the effect in the order they came, before its own (the effect echoes
// notes, transposed).
TEST_F(Vst3AdapterTest, MidiArrivingDuringAStateLoadWaitsForNothingAndKeepsItsOrder)
{
    constexpr int Batches = 3;
    constexpr int PerBatch = 4;
    // Notes as note events and as raw messages, alternately.
    static uint8 messages[Batches + 1][PerBatch][3];
    // The last list is the one sent together with frames, so one more is needed than there are
    // batches under the lock.
    YHostEventList lists[Batches + 1];
    std::vector<int16> expectedPitches;
    std::vector<int32> expectedOffsets;
    for (int b = 0; b <= Batches; ++b)
        for (int i = 0; i < PerBatch; ++i) {
            // n numbers the events from 0 to 15 across all lists, so the pitches fall from 70 to
            // 55 without a repeat, and any swap, loss or doubling shows in the output.
            const int n = b * PerBatch + i;
            const auto pitch = static_cast<int16>(70 - n);
            // Offsets count only in the last list, which comes with frames.
            const int32 offset = 200 - b * 50 - i * 10;
            // Offsets fall within a list, 50, 40, 30, 20 in the last one. The output is expected
            // in order of arrival, so sorting by offset would fail here.
            Event event{};
            event.sampleOffset = offset;
            if (i % 2 == 0) {
                event.type = Event::kNoteOnEvent;
                event.noteOn = NoteOnEvent{0, pitch, 0.0f, 0.75f, 0, -1};
            } else {
                // 0x90 is a note-on for the first channel. The event stores only the address of
                // these bytes, so each raw message has its own place in the array, which outlasts
                // the calls.
                messages[b][i][0] = 0x90;
                messages[b][i][1] = static_cast<uint8>(pitch);
                messages[b][i][2] = 90;
                event.type = Event::kDataEvent;
                event.data = DataEvent{3, DataEvent::kMidiSysEx, messages[b][i]};
            }
            lists[b].addEvent(event);
            // The effect answers with the transposed note, so the expected pitch is that of the
            // echo, not of the event sent.
            expectedPitches.push_back(static_cast<int16>(pitch + YTestEffect::EchoTranspose));
            // A raw message plays one frame early.
            expectedOffsets.push_back(b < Batches ? 0 : (i % 2 == 0 ? offset : offset - 1));
        }

    // A wait on the lock would still be waiting when the limit ends.
    const bool returned = YReturnsWhileLockIsHeld(Plugin().GetProcessingLock(), [&] {
        // These calls have no frames and no buses, only events. With the lock held, they cannot
        // reach the effect yet and have to be kept by the adapter.
        for (int b = 0; b < Batches; ++b) {
            ProcessData flush{};
            flush.processMode = kRealtime;
            flush.symbolicSampleSize = kSample32;
            flush.inputEvents = &lists[b];
            EXPECT_EQ(processor->process(flush), kResultOk);
        }
    });
    ASSERT_TRUE(returned);

    YHostEventList out;
    // The first block with frames delivers the twelve events kept from the three batches, at
    // offset 0, and then the four of its own list. In that list the raw messages are expected at
    // 39 and 19.
    ASSERT_EQ(Process(256, false, nullptr, &lists[Batches], &out), kResultOk);
    ASSERT_EQ(out.getEventCount(), static_cast<int32>(expectedPitches.size()));
    for (int32 k = 0; k < out.getEventCount(); ++k) {
        Event e{};
        ASSERT_EQ(out.getEvent(k, e), kResultOk);
        ASSERT_EQ(e.type, Event::kNoteOnEvent) << k;
        EXPECT_EQ(e.noteOn.pitch, expectedPitches[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(e.sampleOffset, expectedOffsets[static_cast<std::size_t>(k)]) << k;
    }
    // A second block without input must be silent in MIDI, which shows that the kept events were
    // handed over and forgotten.
    YHostEventList again;
    ASSERT_EQ(Process(256, false, nullptr, nullptr, &again), kResultOk);
    EXPECT_EQ(again.getEventCount(), 0);
}

// The MIDI-mapped controller and pitch-bend parameters a host sets in the
// process call are MIDI too: taken without waiting while a state load holds
// the processing lock, every point handed over with its offset, and each
// before the first event after it (a point first at the same offset).
TEST_F(Vst3AdapterTest, ControllerParametersDuringAStateLoadWaitForNothingAndKeepTheirPlaceAmongNotes)
{
    // The id less ControllerFirstId is the number the effect receives, here 7 and 2.
    const ParamID modulation = YAudioPluginVST3Adapter::ControllerFirstId + 7;
    const ParamID breath = YAudioPluginVST3Adapter::ControllerFirstId + 2;
    const auto note = [](int32 offset, int16 pitch) {
        Event event{};
        event.type = Event::kNoteOnEvent;
        event.sampleOffset = offset;
        event.noteOn = NoteOnEvent{0, pitch, 0.0f, 0.5f, 0, -1};
        return event;
    };
    // A call without frames: its offsets count as 0.
    YHostParameterChanges flushChanges;
    int32 index = 0, point = 0;
    // Bend, note and controller are sent at 10, 20 and 30, but without frames all count as 0. The
    // note therefore comes after both points, though its offset lies before the controller's.
    flushChanges.addParameterData(modulation, index)->addPoint(30, 0.25, point);
    flushChanges.addParameterData(YAudioPluginVST3Adapter::PitchBendId, index)->addPoint(10, 0.75, point);
    YHostEventList flushEvents;
    Event early = note(20, 60);
    flushEvents.addEvent(early);
    const bool returned = YReturnsWhileLockIsHeld(Plugin().GetProcessingLock(), [&] {
        ProcessData flush{};
        flush.processMode = kRealtime;
        flush.symbolicSampleSize = kSample32;
        flush.inputParameterChanges = &flushChanges;
        flush.inputEvents = &flushEvents;
        EXPECT_EQ(processor->process(flush), kResultOk);
    });
    ASSERT_TRUE(returned);
    // The call returned while the lock was held, so nothing may have reached the effect; the three
    // entries are waiting for the next block.
    EXPECT_EQ(Plugin().receivedCount.load(), 0);

    YHostParameterChanges changes;
    // The later point is added first, and both must arrive, at 100 and at 200. This differs from
    // ordinary parameters, where the last value of a queue is enough.
    IParamValueQueue* queue = changes.addParameterData(breath, index);
    queue->addPoint(200, 0.5, point);
    queue->addPoint(100, 0.125, point);
    // The same offset as the second note, so this pair checks that a point goes before an event at
    // equal offsets.
    changes.addParameterData(YAudioPluginVST3Adapter::PitchBendId, index)->addPoint(150, 0.25, point);
    YHostEventList events;
    Event first = note(50, 62), second = note(150, 64);
    events.addEvent(first);
    events.addEvent(second);
    YHostEventList out;
    ASSERT_EQ(Process(256, false, &changes, &events, &out), kResultOk);

    struct Expected
    {
        char kind;
        int32_t offset;
        int32_t number;
        double value;
    };
    // The first three entries are those kept from the call without frames, all at 0. The rest are
    // the block's own points and notes merged by offset. Bends appear converted: 0.75 as 0.5 and
    // 0.25 as -0.5.
    const Expected expected[] = {
        {'b', 0, 0, 0.5},   {'c', 0, 7, 0.25},   {'n', 0, 60, 0.5},    {'n', 50, 62, 0.5},
        {'c', 100, 2, 0.125}, {'b', 150, 0, -0.5}, {'n', 150, 64, 0.5}, {'c', 200, 2, 0.5},
    };
    // The count is checked before the entries, so the loop below does not read past what was
    // received.
    ASSERT_EQ(Plugin().receivedCount.load(), static_cast<int32_t>(std::size(expected)));
    for (size_t k = 0; k < std::size(expected); ++k) {
        const auto& got = Plugin().received[k];
        EXPECT_EQ(got.kind, expected[k].kind) << k;
        EXPECT_EQ(got.offset, expected[k].offset) << k;
        EXPECT_EQ(got.number, expected[k].number) << k;
        EXPECT_DOUBLE_EQ(got.value, expected[k].value) << k;
    }
    // The bend state follows the last bend handed over, the one at 150.
    EXPECT_DOUBLE_EQ(Plugin().pitchBend, -0.5);
    // Nothing is handed over twice.
    ASSERT_EQ(Process(256), kResultOk);
    EXPECT_EQ(Plugin().receivedCount.load(), static_cast<int32_t>(std::size(expected)));
}

// Blocks that bring nothing skip the walks over changes and events: a
// controller point alone (no event list), a note alone (no changes), both,
// each after blocks of nothing, is handed over once, in its own block.
TEST_F(Vst3AdapterTest, PointsAndEventsArrivingAfterEmptyBlocksAreTakenInTheirBlock)
{
    const ParamID modulation = YAudioPluginVST3Adapter::ControllerFirstId + 7;
    // Within this test the name hides the fixture's Block function. emptyLists passes lists that
    // exist but hold nothing, which must behave like null pointers.
    struct Block
    {
        bool point, note, emptyLists;
    } blocks[] = {{false, false, false}, {true, false, false}, {false, false, true},
                  {false, true, false},  {true, true, true},   {false, false, false}};
    // The number of entries received so far and also the index of the next one. Over the six
    // blocks it goes 0, 1, 1, 2, 4, 4.
    int32_t expected = 0;
    for (size_t b = 0; b < std::size(blocks); ++b) {
        YHostParameterChanges changes;
        YHostEventList events;
        int32 index = 0, point = 0;
        if (blocks[b].point)
            changes.addParameterData(modulation, index)->addPoint(5, 0.375, point);
        if (blocks[b].note) {
            Event on{};
            on.type = Event::kNoteOnEvent;
            on.sampleOffset = 9;
            on.noteOn = NoteOnEvent{0, 61, 0.0f, 0.5f, 0, -1};
            events.addEvent(on);
        }
        const bool withChanges = blocks[b].point || blocks[b].emptyLists;
        const bool withEvents = blocks[b].note || blocks[b].emptyLists;
        ASSERT_EQ(Process(64, false, withChanges ? &changes : nullptr, withEvents ? &events : nullptr), kResultOk);
        if (blocks[b].point) {
            // Makes sure the entry exists before it is read. The point is looked at before the
            // note, as its offset 5 comes before 9.
            ASSERT_LT(expected, Plugin().receivedCount.load()) << "block " << b;
            const auto& got = Plugin().received[static_cast<size_t>(expected++)];
            EXPECT_EQ(got.kind, 'c') << "block " << b;
            EXPECT_EQ(got.offset, 5) << "block " << b;
            EXPECT_EQ(got.number, 7) << "block " << b;
            EXPECT_DOUBLE_EQ(got.value, 0.375) << "block " << b;
        }
        if (blocks[b].note) {
            ASSERT_LT(expected, Plugin().receivedCount.load()) << "block " << b;
            const auto& got = Plugin().received[static_cast<size_t>(expected++)];
            EXPECT_EQ(got.kind, 'n') << "block " << b;
            EXPECT_EQ(got.offset, 9) << "block " << b;
            EXPECT_EQ(got.number, 61) << "block " << b;
        }
        // Checked after every block, so an entry that arrives twice, or a block late, fails in the
        // block where it happens.
        EXPECT_EQ(Plugin().receivedCount.load(), expected) << "block " << b;
    }
}

TEST_F(Vst3AdapterTest, OutputEventsWithoutAListAreNotKept)
{
    YHostEventList in, out;
    Event on{};
    on.type = Event::kNoteOnEvent;
    on.noteOn = NoteOnEvent{0, 60, 0.0f, 0.5f, 0, -1};
    in.addEvent(on);
    // The effect echoes this note, but the host gave no list to put it in.
    ASSERT_EQ(Process(32, false, nullptr, &in, nullptr), kResultOk);
    // Had the echo been kept, it would appear in this block, which has a list but no input of its
    // own.
    ASSERT_EQ(Process(32, false, nullptr, nullptr, &out), kResultOk);
    EXPECT_EQ(out.getEventCount(), 0);
}

TEST_F(Vst3AdapterTest, IgnoresOnlyTheEchoOfItsOwnAutomation)
{
    // From here on each edit is answered, inside performEdit, with the opposite value.
    handler.echoInto = controller;
    Plugin().SetParameter(YTestEffect::GainIndex, 0.75, true);
    // The handler writes back 0.25 while this call is still running. The controller must drop it,
    // so the value read below stays 0.75.
    Plugin().SendAutomation(YTestEffect::GainIndex, 0.75);
    ASSERT_EQ(handler.edits.size(), 1u);
    EXPECT_EQ(handler.edits[0].first, static_cast<ParamID>(YTestEffect::GainIndex));
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(YTestEffect::GainIndex), 0.75);
    handler.echoInto = nullptr;
    // A change the host sends in the next block, on the audio thread, counts.
    YHostParameterChanges changes;
    int32 index = 0, point = 0;
    // The guard covers just the sending of the edit: a later change of the same parameter from the
    // host is taken.
    changes.addParameterData(YTestEffect::GainIndex, index)->addPoint(0, 0.125, point);
    Process(16, false, &changes);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(YTestEffect::GainIndex), 0.125);
    // One past the last parameter. No edit goes to the host, so the count stays at one.
    Plugin().SendAutomation(Plugin().GetNumberOfParameters(), 0.5);
    EXPECT_EQ(handler.edits.size(), 1u);
}

TEST_F(Vst3AdapterTest, ArrangementsAreAcceptedOnlyAsAsked)
{
    // An arrangement has one bit per speaker, so 0x3F stands for six channels.
    SpeakerArrangement stereo = SpeakerArr::kStereo, mono = SpeakerArr::kMono, six = 0x3F;
    EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
    // Six inputs cannot be taken: stereo stays, and the answer says so.
    EXPECT_EQ(processor->setBusArrangements(&six, 1, &stereo, 1), kResultFalse);
    SpeakerArrangement got = 0;
    ASSERT_EQ(processor->getBusArrangement(kInput, 0, got), kResultTrue);
    EXPECT_EQ(got, stereo);
    // Refused as a whole because of the input, yet the output moves to mono. After a refusal the
    // host has to ask for the arrangements, since part of its request may have been taken.
    EXPECT_EQ(processor->setBusArrangements(&six, 1, &mono, 1), kResultFalse);
    ASSERT_EQ(processor->getBusArrangement(kOutput, 0, got), kResultTrue);
    EXPECT_EQ(got, mono);
    EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &mono, 1), kResultTrue);
    // A null list with a count of one, and then a negative count, are refused before anything is
    // read from them.
    EXPECT_EQ(processor->setBusArrangements(nullptr, 1, &mono, 1), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(&stereo, -1, &mono, 1), kResultFalse);
}

// A plug-in with surround pins takes a bus of up to eight channels; a
// larger one is refused and the eight-channel arrangement proposed. In the
// "Surround" mode every channel of the bus is processed.
class Vst3SurroundAdapterTest : public Vst3AdapterTest {
protected:
    // SetUp calls this, so the inherited fixture runs unchanged on the surround plug-in.
    YAudioPlugin* (*Maker() const)() override { return &YTestEffect::CreateSurround; }
};

TEST_F(Vst3SurroundAdapterTest, TakesEightChannelBusesAndProcessesEveryChannel)
{
    ASSERT_EQ(Plugin().channelsPerGroup, 8);
    // 0x3FFF has fourteen bits set, so it asks for fourteen channels.
    SpeakerArrangement eight = SpeakerArr::k80Music, fourteen = 0x3FFF, got = 0;
    EXPECT_EQ(processor->setBusArrangements(&fourteen, 1, &fourteen, 1), kResultFalse);
    ASSERT_EQ(processor->getBusArrangement(kInput, 0, got), kResultTrue);
    EXPECT_EQ(got, SpeakerArr::k80Music);
    ASSERT_EQ(processor->getBusArrangement(kOutput, 0, got), kResultTrue);
    EXPECT_EQ(got, SpeakerArr::k80Music);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    // The refusal above already left eight channels as the proposal. Going back to stereo first
    // makes the next call a real change to eight.
    ASSERT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
    ASSERT_EQ(processor->setBusArrangements(&eight, 1, &eight, 1), kResultTrue);
    BusInfo bus{};
    ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, bus), kResultTrue);
    EXPECT_EQ(bus.channelCount, 8);

    Plugin().channelMode = YChannelMode::Surround;
    // The instance is activated again after the bus and the mode have been set, and the effect
    // must then work on all eight channels.
    ASSERT_EQ(component->setActive(1), kResultOk);
    EXPECT_EQ(Plugin().GetEffectOutputChannels(), 8);
    controller->setParamNormalized(YTestEffect::GainIndex, 0.25);  // gain 0.5
    constexpr int32 frames = 64;
    std::vector<std::vector<float>> in(8, std::vector<float>(frames)), out(8, std::vector<float>(frames, 9.0f));
    float* ins[8];
    float* outs[8];
    for (int32 c = 0; c < 8; ++c) {
        // Each channel has its own level, at frame 0 from 0.01 in the first to 0.08 in the eighth,
        // so a channel left out, doubled or swapped does not match.
        for (int32 i = 0; i < frames; ++i)
            in[c][i] = 0.01f * static_cast<float>((c + 1) * (i % 5 + 1));
        ins[c] = in[c].data();
        outs[c] = out[c].data();
    }
    AudioBusBuffers inBus{8, 0, {ins}};
    AudioBusBuffers outBus{8, 0, {outs}};
    ProcessData data = Block(frames, inBus, outBus);
    ASSERT_EQ(processor->process(data), kResultOk);
    for (int32 c = 0; c < 8; ++c)
        for (int32 i = 0; i < frames; ++i)
            ASSERT_EQ(out[c][i], in[c][i] * 0.5f) << "channel " << c << " frame " << i;
}

TEST_F(Vst3AdapterTest, SetupRoundsTheRateAndRefusesOtherSampleSizes)
{
    // The rate is kept as a whole number and rounded to the nearest: 44100.5 becomes 44101 and
    // 44100.4 becomes 44100.
    ProcessSetup setup{kRealtime, kSample32, 256, 44100.5};
    EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
    EXPECT_EQ(Plugin().hostSampleRate, 44101);
    setup.sampleRate = 44100.4;
    processor->setupProcessing(setup);
    EXPECT_EQ(Plugin().hostSampleRate, 44100);
    // A rate this low is not taken over; the last usable one stays in force.
    setup.sampleRate = 90.0;
    processor->setupProcessing(setup);
    EXPECT_EQ(Plugin().hostSampleRate, 44100);
    setup.symbolicSampleSize = kSample64;
    // Back to an ordinary rate, so the refusal is due to the 64-bit samples alone.
    setup.sampleRate = 96000.0;
    EXPECT_EQ(processor->setupProcessing(setup), kResultFalse);
}

TEST_F(Vst3AdapterTest, StateRoundTrip)
{
    controller->setParamNormalized(YTestEffect::GainIndex, 0.25);
    controller->setParamNormalized(YTestEffect::ModeIndex, 1.0);
    std::vector<unsigned char> saved = State();
    // Both values are moved away from the saved ones, so the checks below can pass only if the
    // load brought them back.
    controller->setParamNormalized(YTestEffect::GainIndex, 0.9);
    controller->setParamNormalized(YTestEffect::ModeIndex, 0.0);
    EXPECT_EQ(SetState(saved), kResultOk);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(YTestEffect::GainIndex), 0.25);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(YTestEffect::ModeIndex), 1.0);
}

TEST_F(Vst3AdapterTest, BadStatesAreRefusedAndChangeNothing)
{
    // A value other than the default, so a refused load that reset the effect would show in the
    // comparison.
    controller->setParamNormalized(YTestEffect::GainIndex, 0.3);
    std::vector<unsigned char> good = State();
    std::vector<unsigned char> truncated(good.begin(), good.begin() + 20);
    std::vector<unsigned char> garbage(3000, 0xA7);
    // Begins like a settings document and breaks off after an attribute's equals sign, so a check
    // of the opening alone would let it through.
    std::string notSettings = "<?xml version=\"1.0\"?><settings parameterGain=";
    for (auto bytes : {std::vector<unsigned char>{}, truncated, garbage,
                       std::vector<unsigned char>(notSettings.begin(), notSettings.end())}) {
        EXPECT_EQ(SetState(bytes), kResultFalse);
        // Compares the complete saved state byte for byte, which also catches a document that was
        // applied in part before it was refused.
        EXPECT_EQ(State(), good);
    }
    EXPECT_EQ(component->setState(nullptr), kInvalidArgument);
}

TEST_F(Vst3AdapterTest, AStateTheHostCannotTakeWhollyIsAFailure)
{
    ShortStream stream;
    // The stream answers kResultOk, so the adapter has to compare the number of bytes taken.
    // Otherwise the host would keep half a state and believe it complete.
    EXPECT_EQ(component->getState(&stream), kResultFalse);
    EXPECT_EQ(component->getState(nullptr), kInvalidArgument);
}

TEST_F(Vst3AdapterTest, StatesCrossBetweenTheTwoInterfaces)
{
    controller->setParamNormalized(YTestEffect::GainIndex, 0.125);
    controller->setParamNormalized(YTestEffect::SwapIndex, 1.0);
    std::vector<unsigned char> state = State();

    // The second plug-in instance lives behind the VST 2 interface. Its host callback is a lambda
    // that reports version 2400, which is VST 2.4, and answers 0 to everything else.
    Vst2::AEffect* effect =
        Vst2::YCreateVSTPlugin([](Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*,
                                  float) -> Vst2::VstIntPtr { return opcode == Vst2::audioMasterVersion ? 2400 : 0; },
                               &YTestEffect::Create, YTestEffect::UniqueId);
    ASSERT_NE(effect, nullptr);
    // The value argument carries the size and the pointer the bytes; the same document that VST 3
    // saved is passed on unchanged.
    EXPECT_EQ(effect->dispatcher(effect, Vst2::effSetChunk, 0, static_cast<Vst2::VstIntPtr>(state.size()),
                                 state.data(), 0.0f),
              1);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, YTestEffect::GainIndex), 0.125f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, YTestEffect::SwapIndex), 1.0f);
    // 0.625, like 0.125 above, is exact in a float, so it can be compared as a double after the
    // way back.
    effect->setParameter(effect, YTestEffect::GainIndex, 0.625f);
    void* chunk = nullptr;
    Vst2::VstIntPtr size = effect->dispatcher(effect, Vst2::effGetChunk, 0, 0, &chunk, 0.0f);
    ASSERT_GT(size, 0);
    auto* bytes = static_cast<unsigned char*>(chunk);
    // The chunk is the effect's memory, so it is copied into a vector while the effect is still
    // open.
    EXPECT_EQ(SetState(std::vector<unsigned char>(bytes, bytes + size)), kResultOk);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(YTestEffect::GainIndex), 0.625);
    effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
}

TEST(Vst3Factory, DescribesTheClassAndMakesInstances)
{
    IPluginFactory* factory = YGetVST3PluginFactory(
        YVST3ClassDescription{YTestEffect::ClassId, "YTestEffect", "Tarnwell", "", "", "Fx"}, &YTestEffect::Create);
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->countClasses(), 1);
    PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "YTestEffect");
    IComponent* component = nullptr;
    // Uses the class id that the factory reported, as a host would, so the description and the
    // creation have to agree.
    EXPECT_EQ(factory->createInstance(info.cid, IComponent::iid.data(), reinterpret_cast<void**>(&component)),
              kResultOk);
    ASSERT_NE(component, nullptr);
    // Zero shows that the caller held the only reference; the factory keeps none to what it makes.
    EXPECT_EQ(component->release(), 0u);
    factory->release();
}

} // namespace

namespace {

// The host's user-interface thread sets parameters and reads and writes the
// state while its audio thread processes: every block is whole (the gain of
// one block applies to all its frames) and every state read is loadable.
TEST_F(Vst3AdapterTest, UserInterfaceThreadAndAudioThreadTogether)
{
    std::atomic<bool> stop{false};
    // Counts single frames, not blocks; a block with several wrong frames adds several.
    std::atomic<int> badBlocks{0};
    std::thread audio([&] {
        std::vector<float> left(256), right(256), outL(256), outR(256);
        while (!stop.load()) {
            std::fill(left.begin(), left.end(), 0.5f);
            std::fill(right.begin(), right.end(), 0.5f);
            float* in[2] = {left.data(), right.data()};
            float* out[2] = {outL.data(), outR.data()};
            AudioBusBuffers inBus{2, 0, {in}};
            AudioBusBuffers outBus{2, 0, {out}};
            // Mode and sample size stay at zero, which are the values of kRealtime and kSample32.
            ProcessData data{};
            data.numSamples = 256;
            data.numInputs = 1;
            data.numOutputs = 1;
            data.inputs = &inBus;
            data.outputs = &outBus;
            processor->process(data);
            // The input is constant, so the output must be too. A gain that changed within the
            // block would make a later frame differ from the first. The finite check is needed as
            // well, because a block of equal infinities would pass the comparison.
            for (float v : outL)
                if (v != outL[0] || !std::isfinite(v))
                    ++badBlocks;
        }
    });
    for (int i = 0; i < 200; ++i) {
        controller->setParamNormalized(YTestEffect::GainIndex, (i % 10) / 10.0);
        // Ten times during the run, the state is saved and loaded again while blocks are being
        // processed.
        if (i % 20 == 0) {
            std::vector<unsigned char> state = State();
            EXPECT_EQ(SetState(state), kResultOk);
        }
    }
    // The thread uses local variables by reference and the fixture's processor, so it has to end
    // before the count is read and before the test leaves.
    stop = true;
    audio.join();
    EXPECT_EQ(badBlocks.load(), 0);
}

} // namespace

// A host that reopens a session loads the saved state, reads every value
// back, sends all of them again in the first block and writes them into the
// controller: the audio keeps the loaded values.
TEST_F(Vst3AdapterTest, AHostResendingTheLoadedValuesKeepsTheLoadedSound)
{
    controller->setParamNormalized(YTestEffect::GainIndex, 0.25);
    controller->setParamNormalized(YTestEffect::ModeIndex, 0.5);
    std::vector<unsigned char> saved = State();
    TearDown();
    // Should SetUp fail to create an instance, the TearDown that googletest runs at the end would
    // otherwise work on the released one.
    component = nullptr;
    SetUp();

    ASSERT_EQ(SetState(saved), kResultOk);
    // Loading the same state a second time over itself must change nothing.
    ASSERT_EQ(SetState(saved), kResultOk);
    int32 count = Plugin().GetNumberOfParameters();
    std::vector<ParamValue> values;
    for (int32 id = 0; id < count; ++id)
        values.push_back(controller->getParamNormalized(static_cast<ParamID>(id)));
    EXPECT_DOUBLE_EQ(values[YTestEffect::GainIndex], 0.25);
    YHostParameterChanges changes;
    int32 index = 0, point = 0;
    // Every parameter is sent back at offset 0 with exactly the value that was read, so a rounding
    // error between reading and setting would alter the sound.
    for (int32 id = 0; id < count; ++id)
        changes.addParameterData(static_cast<ParamID>(id), index)->addPoint(0, values[static_cast<std::size_t>(id)], point);
    changes.addParameterData(YAudioPluginVST3Adapter::BypassId, index)->addPoint(0, 0.0, point);
    ASSERT_EQ(Process(64, false, &changes), kResultOk);
    // The same values come once more, this time through the controller, after the block has
    // already applied them.
    for (int32 id = 0; id < count; ++id)
        controller->setParamNormalized(static_cast<ParamID>(id), values[static_cast<std::size_t>(id)]);
    ASSERT_EQ(Process(64), kResultOk);
    // Judges the second block; the next Process call replaced the samples of the first. Gain 0.25
    // gives the factor 0.5, and mode 0.5, the middle of three items, turns the sign. A lost mode
    // would give +0.5, as in the gain test.
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < 64; ++i)
            ASSERT_EQ(output[c][i], input[c][i] * -0.5f) << "channel " << c << " frame " << i;
}
