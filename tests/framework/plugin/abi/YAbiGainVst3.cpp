// The test plug-in through the VST 3 bases: one object that is component,
// processor and controller, as the framework's adapter is, and the module's
// factory and entry points.
#include "framework/plugin/YPluginExport.h"
#include "framework/plugin/vst3/AudioEffect.h"
#include "framework/plugin/vst3/CPluginFactory.h"
#include "framework/plugin/vst3/EditController.h"
#include "tests/framework/plugin/abi/YAbiGain.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// 'YAbg' four times; fixed for good, hosts store it.
constexpr FUID kClassId{0x59416267, 0x59416267, 0x59416267, 0x59416267};
// Ties together the registered parameter, the host's change queues and the overrides below; hosts
// keep it with automation, so it must not change.
constexpr ParamID kGainId = 0;
// A state larger than this is not ours; reading stops there.
constexpr int32 kStateReadLimit = 64;

// Joins the component and controller bases around one YAbiGain. process works on it directly, and
// the state and parameter calls keep the controller's copy of the value in step. Where both bases
// offer the same method, an override here picks the one that answers.
class YAbiGainVst3 : public AudioEffect, public EditControllerEx1 {
public:
    // FUnknown is reachable through several bases, so a direct conversion would be ambiguous;
    // going through IAudioProcessor picks one path.
    static FUnknown* Create(void*) { return static_cast<IAudioProcessor*>(new YAbiGainVst3); }

    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        // These two interfaces belong to the controller base. Everything else, FUnknown included,
        // is answered by the component base, so a host asking for FUnknown here gets the same
        // identity each time.
        if (iidEqual(iid, IEditController::iid.data()) || iidEqual(iid, IUnitInfo::iid.data()))
            return EditControllerEx1::queryInterface(iid, obj);
        return AudioEffect::queryInterface(iid, obj);
    }
    // Both counting methods go to the component base, so the object has one reference count
    // whichever interface the host holds.
    uint32 Y_VST3_API addRef() override { return AudioEffect::addRef(); }
    uint32 Y_VST3_API release() override { return AudioEffect::release(); }

    tresult Y_VST3_API initialize(FUnknown* context) override
    {
        // A host may initialize component and controller separately although they are one object
        // here. Once a context is set, a second call returns early, so the buses and the parameter
        // are not added twice.
        if (AudioEffect::getHostContext() != nullptr)
            return kResultOk;
        tresult result = AudioEffect::initialize(context);
        if (result != kResultOk)
            return result;
        EditControllerEx1::initialize(context);
        addAudioInput(u"Stereo In", SpeakerArr::kStereo);
        addAudioOutput(u"Stereo Out", SpeakerArr::kStereo);
        addEventInput(u"Midi In", 1);
        addEventOutput(u"Midi Out", 1);
        parameters.addParameter(u"Gain", u"x", 0, YAbiTest::kDefaultGain, ParameterInfo::kCanAutomate, kGainId);
        return kResultOk;
    }
    tresult Y_VST3_API terminate() override
    {
        // Takes the two bases down in the reverse order of initialize.
        EditControllerEx1::terminate();
        return AudioEffect::terminate();
    }

    // Connection calls likewise go to the component base alone.
    tresult Y_VST3_API connect(IConnectionPoint* other) override { return AudioEffect::connect(other); }
    tresult Y_VST3_API disconnect(IConnectionPoint* other) override { return AudioEffect::disconnect(other); }
    tresult Y_VST3_API notify(IMessage* message) override { return AudioEffect::notify(message); }

    // Component and controller share one state: the gain chunk.
    tresult Y_VST3_API setState(IBStream* state) override
    {
        if (state == nullptr)
            return kInvalidArgument;
        std::uint8_t bytes[kStateReadLimit];
        int32 total = 0;
        // A stream may deliver fewer bytes than asked for, so the loop gathers pieces until a read
        // fails or brings nothing: reads of 5, 3 and 0 bytes end with total = 8.
        for (;;) {
            int32 got = 0;
            // A full buffer means at least 64 bytes, far more than the 8 of a chunk, so the state
            // is refused without reading on.
            if (total == kStateReadLimit)
                return kResultFalse;
            if (state->read(bytes + total, kStateReadLimit - total, &got) != kResultOk || got <= 0)
                break;
            total += got;
        }
        // Shorter or longer states that fit the buffer are refused here, with the gain unchanged.
        if (!gain.DecodeChunk(bytes, static_cast<std::size_t>(total)))
            return kResultFalse;
        // Brings the controller's parameter in line with the loaded gain. The base version is
        // named because the override would only store the same gain again.
        EditControllerEx1::setParamNormalized(kGainId, gain.GetGain());
        return kResultOk;
    }
    tresult Y_VST3_API getState(IBStream* state) override
    {
        if (state == nullptr)
            return kInvalidArgument;
        std::uint8_t bytes[YAbiTest::kChunkSize];
        gain.EncodeChunk(bytes);
        int32 written = 0;
        // A short write counts as a failure, since a cut chunk could not be loaded again.
        if (state->write(bytes, sizeof(bytes), &written) != kResultOk || written != static_cast<int32>(sizeof(bytes)))
            return kResultFalse;
        return kResultOk;
    }

    tresult Y_VST3_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                          int32 numOuts) override
    {
        // One stereo bus each way is the sole layout accepted, matching the two channels YAbiGain
        // handles.
        if (numIns == 1 && numOuts == 1 && inputs != nullptr && outputs != nullptr &&
            inputs[0] == SpeakerArr::kStereo && outputs[0] == SpeakerArr::kStereo)
            return kResultTrue;
        return kResultFalse;
    }
    tresult Y_VST3_API setProcessing(TBool state) override { return kResultOk; }

    tresult Y_VST3_API process(ProcessData& data) override
    {
        if (data.inputParameterChanges != nullptr) {
            int32 count = data.inputParameterChanges->getParameterCount();
            for (int32 i = 0; i < count; ++i) {
                IParamValueQueue* queue = data.inputParameterChanges->getParameterData(i);
                if (queue == nullptr || queue->getParameterId() != kGainId || queue->getPointCount() <= 0)
                    continue;
                int32 offset = 0;
                ParamValue value = 0.0;
                // The last point of a queue wins and holds for the whole block: 0.2 at offset 0
                // and 0.8 at offset 100 give a factor of 1.6 from the first frame.
                if (queue->getPoint(queue->getPointCount() - 1, offset, value) == kResultOk)
                    gain.SetGain(value);
            }
        }
        if (data.inputEvents != nullptr) {
            int32 count = data.inputEvents->getEventCount();
            for (int32 i = 0; i < count; ++i) {
                Event event{};
                if (data.inputEvents->getEvent(i, event) != kResultOk)
                    continue;
                if (event.type == Event::kNoteOnEvent || event.type == Event::kNoteOffEvent) {
                    // A note on with velocity 0 counts as a note off, as in the VST 2 wrapper.
                    bool on = event.type == Event::kNoteOnEvent && event.noteOn.velocity > 0.0f;
                    int16 channel = on ? event.noteOn.channel : event.noteOff.channel;
                    int16 pitch = on ? event.noteOn.pitch : event.noteOff.pitch;
                    // Chosen by event type and not by on, because velocity sits at different
                    // places in the two event structs.
                    float velocity = event.type == Event::kNoteOnEvent ? event.noteOn.velocity : event.noteOff.velocity;
                    // Scales velocity to 0..127 with rounding: 0.5 gives 63.5 + 0.5 = 64, and 1.0
                    // gives 127.5, cut to 127.
                    gain.AddNote({event.sampleOffset, on, static_cast<std::uint8_t>(channel & 0x0F),
                                  static_cast<std::uint8_t>(pitch & 0x7F),
                                  static_cast<std::uint8_t>(std::clamp(velocity, 0.0f, 1.0f) * 127.0f + 0.5f)});
                }
            }
        }
        // The echo comes before gain.Process, which empties the queue.
        if (data.outputEvents != nullptr)
            for (int i = 0; i < gain.GetNoteCount(); ++i) {
                const YAbiTest::YAbiNote& note = gain.GetNote(i);
                Event event{};
                event.sampleOffset = note.frame;
                if (note.on) {
                    event.type = Event::kNoteOnEvent;
                    // Velocity goes back to 0..1, so 64 becomes about 0.504. The -1 stands for a
                    // note without an id.
                    event.noteOn = NoteOnEvent{note.channel, note.pitch, 0.0f, note.velocity / 127.0f, 0, -1};
                } else {
                    event.type = Event::kNoteOffEvent;
                    event.noteOff = NoteOffEvent{note.channel, note.pitch, note.velocity / 127.0f, -1, 0.0f};
                }
                data.outputEvents->addEvent(event);
            }
        // Hosts may call without samples just to pass parameter changes, and those have been
        // applied by now. Process writes two channels, so a narrower output must not reach it.
        if (data.numSamples <= 0 || data.numOutputs < 1 || data.outputs == nullptr ||
            data.outputs[0].numChannels < YAbiTest::kChannels || data.outputs[0].channelBuffers32 == nullptr)
            return kResultOk;
        // Stays null when there is no stereo input, which Process takes as silence.
        const float* const* in = nullptr;
        if (data.numInputs >= 1 && data.inputs != nullptr && data.inputs[0].numChannels >= YAbiTest::kChannels)
            in = data.inputs[0].channelBuffers32;
        gain.Process(in, data.outputs[0].channelBuffers32, data.numSamples);
        return kResultOk;
    }

    ParamValue Y_VST3_API getParamNormalized(ParamID id) override
    {
        // Automation in process changes the gain without touching the controller's parameter, so
        // the gain itself is the current value.
        return id == kGainId ? gain.GetGain() : EditControllerEx1::getParamNormalized(id);
    }
    tresult Y_VST3_API setParamNormalized(ParamID id, ParamValue value) override
    {
        // The base goes first, and the audio side follows only if it accepts the value.
        tresult result = EditControllerEx1::setParamNormalized(id, value);
        if (result == kResultTrue && id == kGainId)
            gain.SetGain(value);
        return result;
    }

private:
    // Private, so that instances come from Create, the function given to the factory.
    YAbiGainVst3() = default;

    // The gain inside is atomic and may be set while audio runs; the note queue is touched from
    // process alone.
    YAbiTest::YAbiGain gain;
};

}  // namespace

extern "C" {

Y_PLUGIN_EXPORT IPluginFactory* Y_VST3_API GetPluginFactory()
{
    // Built on the first call and kept in a static, whose initialization C++ makes safe against
    // simultaneous callers.
    static CPluginFactory* factory = [] {
        CPluginFactory* made = new CPluginFactory(PFactoryInfo(YAbiTest::kVendorName, "", "", PFactoryInfo::kNoFlags));
        TUID cid;
        kClassId.toTUID(cid);
        made->registerClass(PClassInfo2(cid, PClassInfo::kManyInstances, kVstAudioEffectClass, YAbiTest::kProductName,
                                        0, "Fx", YAbiTest::kVendorName, "1.0.0", "VST 3.0.2"),
                            &YAbiGainVst3::Create);
        return made;
    }();
    // Gives each caller a reference of its own to release, while the static pointer stays valid
    // for later calls.
    factory->addRef();
    return factory;
}

// Module hooks: Windows hosts call InitDll/ExitDll, Linux hosts
// ModuleEntry/ModuleExit; nothing to set up here.
Y_PLUGIN_EXPORT bool Y_VST3_API InitDll() { return true; }
Y_PLUGIN_EXPORT bool Y_VST3_API ExitDll() { return true; }
Y_PLUGIN_EXPORT bool Y_VST3_API ModuleEntry(void*) { return true; }
Y_PLUGIN_EXPORT bool Y_VST3_API ModuleExit() { return true; }
}
